// The customizer program.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "organizer/FxOrganizerRun.h"
#include "platform/base/LeakCheck.h"
#include "platform/user/Automation.h"

namespace {

// Whether the user asked for windows without a screen (ZANTROP_HEADLESS=1).
bool HeadlessOnPurpose() {
    const char* headless = std::getenv("ZANTROP_HEADLESS");
    return headless && std::strcmp(headless, "1") == 0;
}

}  // namespace

int main() {
    // Without a screen the organizer would wait for ever behind windows nobody sees.
    if (!zn::user::HasDisplay() && !HeadlessOnPurpose()) {
        std::fputs("customizer: no display to show the organizer on (DISPLAY or WAYLAND_DISPLAY unset or "
                   "unreachable); set ZANTROP_HEADLESS=1 to run without one\n",
                   stderr);
        return 1;
    }
    const int status = FxCustomizerMain();
    zn::base::CheckLeaksNow();
    return status;
}
