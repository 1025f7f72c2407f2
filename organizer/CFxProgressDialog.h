#pragma once

// The modeless progress dialog of the preset generation (template 221): a text, the
// current item and a bar from 0 to 100. Every update repaints and then handles at most
// 30 pending messages, so the program stays responsive while it works.

#include "organizer/CFxPresetLibrary.h"
#include "ui/CFxPage.h"

inline constexpr int kFxProgressPumpLimit = 30;

class CFxProgressDialog : public CFxPage, public CFxProgressSink {
public:
    CFxProgressDialog();
    ~CFxProgressDialog() override;

    // The page's Show(command) beside the sink's Show(parent, text).
    using CFxPage::Show;
    // CFxProgressSink: Show without a Cancel button.
    void Show(HWND parent, const char* text) override;
    void SetItemText(const char* text) override;
    void SetProgress(float fraction) override;
    void Pump() override;
    void Close() override;

    // Shown only once until closed; text_id: a string; flags bit 0 shows Cancel.
    void ShowText(HWND parent, const char* text, UINT flags);
    // Whether Cancel was pressed.
    int IsCancelled() const { return m_cancelled; }
    // How many messages the last pump handled.
    int GetLastPumpCount() const { return m_last_pump; }

    LRESULT DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(HWND dialog) override;
    LRESULT OnOk(HWND dialog) override;
    LRESULT OnCancel(HWND dialog) override;

private:
    void Repaint(int id);

    std::string m_text;
    UINT m_flags = 0;
    int m_cancelled = 0;
    int m_last_pump = 0;
};
