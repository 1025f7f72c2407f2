#pragma once

// Small helpers shared by the window-system tests: a recording window class and a
// dialog template builder.

#include <string>
#include <vector>

#include "platform/res/DialogTemplate.h"
#include "platform/user/User.h"

namespace zn::user::testing {

// Every message a window of the "Recorder" class receives, in order.
struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM wparam;
    LPARAM lparam;
    void* create_param;  // lpCreateParams of WM_NCCREATE and WM_CREATE
};
std::vector<Seen>& Log();
std::vector<UINT> Messages(HWND hwnd);
// Registers the class once; the procedure records and then answers with DefWindowProc.
const char* RecorderClass();

// Builds templates in dialog units.
class TemplateBuilder {
public:
    TemplateBuilder(const std::string& caption, short cx, short cy,
                    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    TemplateBuilder& Add(const std::string& cls, const std::string& text, int id, DWORD style, short x, short y,
                         short cx, short cy, DWORD exstyle = 0);
    const zn::res::DialogTemplate& Get() const { return m_t; }

private:
    zn::res::DialogTemplate m_t;
};

// Collects WM_COMMAND and WM_NOTIFY/WM_HSCROLL notifications a dialog receives.
struct Note {
    UINT msg;
    int id;
    int code;
};
std::vector<Note>& Notes();
INT_PTR RecordingDialogProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam);

}  // namespace zn::user::testing
