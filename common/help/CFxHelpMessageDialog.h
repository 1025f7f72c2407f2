#pragma once

// A help topic shown once in a small modal dialog (template 322) with the library's picture
// 380 tinted by the toolkit (without it the information icon), the text, a sound (wave 900)
// and the check box "不再显示此消息": ticked, the topic is never shown
// again (HKCU "GUI\Messages", value "%04x" of the topic = 1).

#include <string>

#include "platform/base/WinTypes.h"

class CFxHelpMessageDialog {
public:
    // 1 when the topic was shown (or, headless with no script to answer it, written to
    // standard error), 0 when the user suppressed it before. body: the topic's RTF.
    static int Run(HINSTANCE module, HWND owner, int topic, const std::string& body);

    // The registry value name of a topic: four lower-case hexadecimal digits.
    static std::string ValueName(int topic);
    static bool IsSuppressed(int topic);

    static INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

private:
    CFxHelpMessageDialog(HINSTANCE module, HBITMAP picture, SIZE size)
        : m_module(module), m_picture(picture), m_size(size) {}
    ~CFxHelpMessageDialog();
    void ShowIcon(HWND dialog);
    void Layout(HWND dialog);

    HINSTANCE m_module;
    HBITMAP m_picture;
    HBITMAP m_icon = nullptr;
    SIZE m_size;
    bool m_suppress = false;
};

// Greys (or enables) the Close item of the window's system menu.
void FxEnableCloseMenu(HWND window, BOOL enable);
