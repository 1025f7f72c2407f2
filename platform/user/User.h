#pragma once

// The window system: classes, windows, messages and queues, hooks, timers, focus and
// capture, painting, dialogs from templates with the dialog manager, the standard and
// common controls, message boxes, the open-file and colour dialogs and dropped files.
// Win32 shapes without the A/W suffix; every text is UTF-8.
//
// Windows belong to the thread that creates them; SendMessage to a window of another
// thread waits until that thread takes the message (in GetMessage, PeekMessage or its own
// SendMessage). Scripted runs drive it through Automation.h.

#include "platform/base/Export.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/CommonDialogTypes.h"
#include "platform/user/ControlTypes.h"
#include "platform/user/MenuTypes.h"
#include "platform/user/Automation.h"
#include "platform/user/UserTypes.h"

extern "C" {
ZN_PLATFORM_API_BEGIN

// Classes. Classes of a module are found for windows created with that module; classes
// with CS_GLOBALCLASS and the system's controls for every module.
ATOM RegisterClass(const WNDCLASS* wc);
ATOM RegisterClassEx(const WNDCLASSEX* wc);
BOOL UnregisterClass(LPCSTR class_name, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR class_name, WNDCLASS* out);
BOOL GetClassInfoEx(HINSTANCE instance, LPCSTR class_name, WNDCLASSEX* out);
int GetClassName(HWND hwnd, LPSTR buf, int size);
LONG_PTR GetClassLongPtr(HWND hwnd, int index);
LONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetClassLong(HWND hwnd, int index);
LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value);

// Windows.
HWND CreateWindowEx(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu_or_id, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetParent(HWND hwnd);
HWND SetParent(HWND hwnd, HWND new_parent);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetTopWindow(HWND hwnd);
HWND GetDesktopWindow();
HWND FindWindow(LPCSTR class_name, LPCSTR window_name);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lparam);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lparam);
BOOL EnumThreadWindows(DWORD thread_id, WNDENUMPROC proc, LPARAM lparam);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id);
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetWindowLong(HWND hwnd, int index);
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value);
int GetWindowText(HWND hwnd, LPSTR buf, int size);
int GetWindowTextLength(HWND hwnd);
BOOL SetWindowText(HWND hwnd, LPCSTR text);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmd);
// Shows (or with AW_HIDE hides) a window; AW_ACTIVATE activates it, otherwise the active
// window and the focus stay where they are. On a display a top-level window slides open
// over time_ms (AW_SLIDE, the direction flags or AW_CENTER); headless, under the test
// clock, for a fade and for hiding it is shown at once.
BOOL AnimateWindow(HWND hwnd, DWORD time_ms, DWORD flags);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
HWND WindowFromPoint(POINT pt);
HWND ChildWindowFromPoint(HWND parent, POINT pt);
int GetSystemMetrics(int index);
// SPI_GETWORKAREA only: the usable part of the primary display into the RECT at `param`.
BOOL SystemParametersInfo(UINT action, UINT ui_param, void* param, UINT win_ini);
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
BOOL BringWindowToTop(HWND hwnd);

// Messages.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL PostThreadMessage(DWORD thread_id, UINT msg, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exit_code);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL InSendMessage();
DWORD GetMessageTime();
DWORD GetMessagePos();
DWORD GetQueueStatus(UINT flags);
HHOOK SetWindowsHookEx(int id, HOOKPROC proc, HINSTANCE module, DWORD thread_id);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam);
UINT RegisterWindowMessage(LPCSTR name);

// Timers (driven by the window system's clock; see zn::user::Automation).
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
UINT GetDoubleClickTime();

// Focus, activation, capture, keys and the cursor.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
short GetKeyState(int vk);
short GetAsyncKeyState(int vk);
BOOL GetCursorPos(POINT* pt);
BOOL SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
BOOL MessageBeep(UINT type);

// Sound: a wave (SND_RESOURCE of type "WAVE" in `module`, SND_MEMORY, SND_FILENAME) played
// through SDL2 audio, SND_SYNC (until it ends) or SND_ASYNC. A new sound stops the playing
// one; SND_PURGE or a null sound only stops. FALSE when there is no audio device or the
// wave is missing or malformed. There is no default sound: SND_NODEFAULT changes nothing.
BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags);

// Painting. Every window draws into the 32-bit surface of its top-level window; children
// are painted after their parent.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A push button, check box or radio button, a scroll arrow or a caption close box drawn
// like the system's own; FALSE for other kinds (menus, the other caption boxes).
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);
// GetDC and ReleaseDC are platform/gdi's; a window DC (frame included) ends with ReleaseDC.
HDC GetWindowDC(HWND hwnd);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);

// Scroll bars of windows (SB_HORZ, SB_VERT) and of scroll bar controls (SB_CTL).
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int min_pos, int max_pos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* min_pos, int* max_pos);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);

// Dialogs. Templates are the compiled ones of platform/res; a named template is looked up
// in `instance`. Control windows are created with `instance` as their module.
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR template_name, HWND parent, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc, LPARAM param);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR template_name, HWND parent, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL IsDialogMessage(HWND dialog, MSG* msg);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buf, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id);
BOOL MapDialogRect(HWND dialog, RECT* rect);
LONG GetDialogBaseUnits();

// Common controls.
void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc);

// Message box and common dialogs (real dialogs of this layer; modal).
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL ChooseColor(CHOOSECOLOR* cc);
DWORD CommDlgExtendedError();

// Dropped files (WM_DROPFILES reaches windows with WS_EX_ACCEPTFILES).
void DragAcceptFiles(HWND hwnd, BOOL accept);
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buf, UINT size);
BOOL DragQueryPoint(HDROP drop, POINT* pt);
void DragFinish(HDROP drop);

// Menus. LoadMenu builds a menu from a module's MENU resource. Items are named by command
// id (MF_BYCOMMAND, searched through popups) or by position (MF_BYPOSITION).
// EnableMenuItem and CheckMenuItem return the previous state bits, or -1 without such an
// item. TrackPopupMenu shows the menu at a screen point (turned to the other side where it
// would leave the screen), without activating it, and runs it until an item is chosen or
// it is dismissed (Escape, a click outside, capture taken away); with TPM_RETURNCMD it
// returns the chosen id or 0, else it posts WM_COMMAND to `owner`. A window's system menu
// is made on first use; greying its SC_CLOSE disables the close box and Alt+F4.
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuString(HMENU menu, UINT item, LPSTR buf, int size, UINT flags);
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT* rect);

ZN_PLATFORM_API_END
}  // extern "C"

inline HWND CreateWindow(LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width, int height,
                         HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, class_name, window_name, style, x, y, width, height, parent, menu, instance, param);
}
inline INT_PTR DialogBox(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc) {
    return DialogBoxParam(instance, name, parent, proc, 0);
}
inline INT_PTR DialogBoxIndirect(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc) {
    return DialogBoxIndirectParam(instance, tmpl, parent, proc, 0);
}
inline HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc) {
    return CreateDialogParam(instance, name, parent, proc, 0);
}
inline HWND CreateDialogIndirect(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc) {
    return CreateDialogIndirectParam(instance, tmpl, parent, proc, 0);
}
