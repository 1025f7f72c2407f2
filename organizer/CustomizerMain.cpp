// The customizer program.

#include "organizer/FxOrganizerRun.h"
#include "platform/base/LeakCheck.h"

int main() {
    const int status = FxCustomizerMain();
    zn::base::CheckLeaksNow();
    return status;
}
