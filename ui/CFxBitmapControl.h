#pragma once

// A picture in an owner-drawn control (the logo): a bitmap drawn through its mask, or a
// 32-bit bitmap with its own alpha, or a plain copy. A bitmap without mask may be tinted
// with the toolkit's colour (without the toolkit it stays as it is).

#include "ui/CFxControl.h"

class CFxBitmapControl : public CFxControl {
public:
    CFxBitmapControl(WORD id, WORD bitmap_id, WORD mask_id, UINT tint);
    ~CFxBitmapControl() override;

    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;

private:
    void Load();
    void Free();
    void Draw(const DRAWITEMSTRUCT& item);

    WORD m_bitmap_id;
    WORD m_mask_id;
    HBITMAP m_bitmap = nullptr;
    HBITMAP m_mask = nullptr;
    UINT m_tint;
};
