#pragma once

// The WM_COMMAND codes (the low word of wParam) with which pages, controls and the main
// dialog tell each other of changes, and the preset request FX_MSG_PERSIST (WM_APP).

#include "fxcore/CFxControlChain.h"
#include "platform/base/WinTypes.h"

// Enter in a page (its default button); lParam is the focus window.
inline constexpr WORD FX_CMD_DEFAULT = 3000;
// A settings field changed; the high word may carry a partner id.
inline constexpr WORD FX_CMD_CHANGED = 3004;
// FX_CMD_RELOAD (3005): show the settings again without a notification.
// A partner id in lParam for the controls' change notifications.
inline constexpr WORD FX_CMD_PARTNER = 3008;
// The preview started or stopped (lParam).
inline constexpr WORD FX_CMD_PREVIEW_STATE = 3135;

// Whether id lies in the framework's command ranges. A control with such an id would
// take these commands for its own, since an id match stops the chain.
constexpr bool FxIsFrameworkCommand(UINT id) {
    return (id >= 3000 && id <= 3011) || (id >= 3120 && id <= 3142) || id == 4000 || id == 4001;
}
