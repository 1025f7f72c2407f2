#pragma once

// A picture view ("KELBmpView") of the bitmap file named at a settings offset; it loads
// the file again whenever the name changes. With a linked file control, files dropped on
// the view go to that control.

#include "ui/CFxControl.h"

class CFxFileControl;

class CFxImagePreview : public CFxControl {
public:
    explicit CFxImagePreview(WORD id) : CFxControl(id) {}
    ~CFxImagePreview() override;

    // option non-zero: the whole picture with its aspect kept.
    void Init(std::uint32_t offset, std::uint32_t option);
    void SetFileControl(CFxFileControl* control) { m_file_control = control; }

    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    int OnChanged(FxSettingsView* view, HWND dialog) override;
    void Refresh(FxSettingsView* view, HWND dialog) override;
    // The subclassed view: dropped files.
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

    HBITMAP GetBitmap() const { return m_bitmap; }

private:
    void Release();

    std::uint32_t m_offset = 0;
    std::uint32_t m_option = 0;
    CFxFileControl* m_file_control = nullptr;  // not owned
    HBITMAP m_bitmap = nullptr;
    char m_loaded[256] = {};
    FxSettingsView* m_view = nullptr;
    HWND m_dialog = nullptr;
};
