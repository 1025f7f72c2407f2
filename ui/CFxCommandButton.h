#pragma once

// A button that starts a program of the installation folder (the customizer), or a check
// button that attaches an action to the preview and shows whether it is attached. The
// program is started directly with an argument vector, never through a shell; the button
// is hidden when the program is missing or cannot be run.

#include <sys/types.h>

#include <string>

#include "fxcore/FxElementRef.h"
#include "ui/CFxAction.h"
#include "ui/CFxControl.h"

class CFxCommandButton : public CFxControl {
public:
    // path: ".\" or "./" names a file in the installation folder.
    CFxCommandButton(WORD id, const char* path, WORD icon_id = 0);
    // A click toggles the action (held by the button).
    CFxCommandButton(WORD id, CFxAction* action, WORD icon_id = 0);

    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    LRESULT OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) override;
    // WM_COMMAND 3010 for the action's id sets the check state.
    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;

    // Starts the program; its pid, 0 when it did not start.
    pid_t Run();
    int IsHidden() const { return m_hidden; }
    const std::string& GetPath() const { return m_path; }

private:
    FxElementRef<CFxAction> m_action;
    std::string m_path;
    WORD m_icon_id;
    HICON m_icon = nullptr;
    UINT m_hidden = 0;
};
