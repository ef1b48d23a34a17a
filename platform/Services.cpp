/*
 * Builds one TServices on the first call and hands out that same object.
 */
#include "platform/Services.h"

TServices& Services() {
    static TServices services;
    return services;
}
