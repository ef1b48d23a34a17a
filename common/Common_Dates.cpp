/*
 * Formats a date-time in the user's locale, with an empty format before Settings exists.
 */
#include "common/Common.h"
#include "data/DateFormat.h"
#include "platform/LocaleData.h"

std::string FormatItemDate(double dateTime) {
    return FormatDateTime(Settings ? Settings->DateTimeFormat : std::string(), dateTime,
                          SystemDateLocaleData());
}
