#pragma once

// What a preset store talks to: the configuration dialog that owns the parameter
// controls. The dialog passes a persist request down its chain of controls (each control
// loads or saves its own key through the CFxIniFile in lParam) and takes the reload
// command in its own window procedure.

#include "platform/base/WinTypes.h"

// The preset request of the control chain (the dialog's WM_APP): wParam FX_PERSIST_LOAD
// or FX_PERSIST_SAVE, lParam the CFxIniFile* with the preset's section selected.
inline constexpr UINT FX_MSG_PERSIST = 0x8000;
inline constexpr WPARAM FX_PERSIST_LOAD = 0;
inline constexpr WPARAM FX_PERSIST_SAVE = 1;
// WM_COMMAND code that makes every control show the settings again.
inline constexpr WORD FX_CMD_RELOAD = 3005;

class CFxControlChain {
public:
    // A message down the owner dialog's chain of controls; the chain's answer.
    virtual LRESULT SendToControls(UINT message, WPARAM wparam, LPARAM lparam) = 0;
    // WM_COMMAND with this code to the owner dialog.
    virtual void SendCommandToOwner(WORD code) = 0;

protected:
    ~CFxControlChain() = default;
};
