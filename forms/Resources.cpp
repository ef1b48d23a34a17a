/*
 * Registers the compiled-in resources once; a static flag makes later calls do nothing.
 */
#include "forms/Resources.h"

#include <QtGlobal>

static void RegisterTickwellResources() {
    Q_INIT_RESOURCE(tickwell);
}

void InitResources() {
    static bool done = false;
    if (!done) {
        RegisterTickwellResources();
        done = true;
    }
}
