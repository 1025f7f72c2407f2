/*
 * Runs the customizer program. FxCustomizerMain lets only the first start go on and stops early
 * when the common library did not bind. It then builds a host and hands it to FxOrganizerRun,
 * which shows the welcome help, loads the state, warns about a damaged state or a folder that
 * takes no files, runs the organizer window and saves. Errors shown along the way decide the exit
 * status.
 */
#include "organizer/FxOrganizerRun.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "fxcore/FxPaths.h"
#include "organizer/CFxOrganizerHost.h"
#include "organizer/CFxOrganizerModule.h"
#include "organizer/CFxSingleInstance.h"
#include "organizer/FxOrganizerIds.h"
#include "organizer/FxOrganizerRoutines.h"
#include "platform/kernel/Files.h"

namespace {

// The first folder among those the program writes that takes no files; "" when all do.
std::string UnwritableFolder() {
    // An empty state path means nothing is checked, and no folder is named.
    const std::filesystem::path state = CFxOrganizerHost::StatePath();
    if (state.empty())
        return {};
    // The state file is tried first; when it cannot be replaced, its folder is named rather than
    // the file.
    if (!zn::kernel::MayReplaceFile(state))
        return state.parent_path().string();
    const std::filesystem::path effects = state.parent_path() / "Effects";
    std::error_code error;
    // Effects is checked only when it exists, with a probe file name inside it.
    if (std::filesystem::is_directory(effects, error) && !zn::kernel::MayReplaceFile(effects / "Organizer.tmp"))
        return effects.string();
    return {};
}

}  // namespace

int FxOrganizerRun(CFxOrganizerHost& host) {
    FxShowHelpTopic(nullptr, FX_TOPIC_WELCOME, kFxLauncherHelp);
    host.LoadState();
    if (!host.GetStateProblem().empty())
        host.ShowMessageText(nullptr, FX_STR_STATE_DAMAGED, host.GetStateProblem().c_str());
    const std::string unwritable = UnwritableFolder();
    if (!unwritable.empty())
        host.ShowMessageText(nullptr, FX_STR_FOLDER_READONLY, unwritable.c_str());
    host.Run(host.GetRecord(), nullptr, 0.0f, 0);
    // A failed save is reported only when no folder message came before, so one read-only folder
    // is not named twice.
    if (!host.SaveState() && unwritable.empty())
        host.ShowMessageText(nullptr, FX_STR_FOLDER_READONLY, FxGetDestDir().c_str());
    return 1;
}

int FxCustomizerMain(const FxCustomizerOptions& options) {
    CFxOrganizerModule module;
    char title[100] = {};
    module.GetTitle(title, sizeof(title));
    CFxSingleInstance instance(options.instance_name, title);
    // A later start returns 0 without building a host or running anything.
    if (!instance.IsFirst()) {
        std::fputs(instance.RaiseRunning() ? "customizer: already running; brought the running one to the front\n"
                                           : "customizer: already running; the running one did not answer\n",
                   stderr);
        return 0;
    }
    if (module.GetBindingError()) {
        module.ShowError(nullptr, TRUE);
        return 1;
    }
    int shown = 0;
    {
        CFxOrganizerHost host;
        FxOrganizerRun(host);
        // Messages already shown plus any error still recorded; any non-zero count gives exit
        // status 1.
        shown = host.GetErrorsShown() + host.ShowRecordedError(nullptr);
    }
    return shown ? 1 : 0;
}
