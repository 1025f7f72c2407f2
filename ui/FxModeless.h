#pragma once

// Keyboard navigation for modeless dialogs in a message loop that knows nothing of them:
// while at least one dialog of this library is registered, a WH_GETMESSAGE hook on the
// thread of the first registration runs IsDialogMessage for the key messages that loop
// removes from its queue. Each library that carries the framework keeps its own list,
// lock and hook.

#include "platform/user/User.h"

// Registers a modeless dialog (newest last); installs the hook when none is. Non-zero
// when the hook is installed; a dialog added while the hook cannot be installed stays in
// the list without keyboard navigation.
int FxAddModelessDialog(HWND dialog);
// Removes the newest entry equal to dialog; 1 when found, 0 (nothing changes) when not.
// Removing the last dialog removes the hook (at the end of the hook's own walk when the
// removal happens inside it).
int FxRemoveModelessDialog(HWND dialog);
// The WH_GETMESSAGE filter: a key message (WM_KEYDOWN to WM_KEYLAST) that is being
// removed goes to IsDialogMessage of each registered dialog, newest first; the first
// dialog that takes it leaves WM_NULL in its place (FX_MSG_DIALOG_GONE when that dialog
// no longer exists), so the host's loop dispatches nothing. WM_CHAR to an "Edit" or
// "KELEdit" passes untouched.
LRESULT FxModelessHookProc(int code, WPARAM wparam, LPARAM lparam);

// What a key message taken by a dialog that it destroyed is turned into.
inline constexpr UINT FX_MSG_DIALOG_GONE = 0x036A;

// The library's hook (null when none is installed) and the number of registered dialogs.
HHOOK FxGetModelessHook();
UINT FxGetModelessCount();
