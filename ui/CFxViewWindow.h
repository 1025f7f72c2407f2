#pragma once

// A control window that can hand its mouse and keyboard input to an attached action
// (CFxAction): the preview is one. While an action that takes input is attached, the
// view's own window procedure passes keys and mouse messages to it, holds the capture
// while a button is down and, when the capture is taken away, makes up the button-up.

#include "ui/CFxAction.h"
#include "ui/CFxControl.h"

class CFxViewWindow : public CFxControl {
public:
    explicit CFxViewWindow(WORD id);
    ~CFxViewWindow() override;

    // Detaches the current action first. Null: 1. The action refuses: 0.
    virtual int AttachAction(CFxAction* action);
    // Nothing attached or another action named: 0.
    virtual int DetachAction(CFxAction* action);
    virtual float GetPosition() = 0;
    virtual SIZE GetFrameSize() = 0;
    // Null: the arrow cursor.
    virtual void SetCursor(HCURSOR cursor);
    virtual HDC GetDC();
    virtual void ReleaseDC(HDC dc);
    virtual void Redraw(const RECT* rect);
    virtual int AcceptsInput() { return 1; }

    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

    CFxAction* GetAction() const { return m_action; }
    DWORD GetCaptureFlags() const { return m_capture; }

protected:
    // Ends a drag the view still holds: flags cleared, the action gets its button-ups.
    void EndDrag();

    CFxAction* m_action = nullptr;
    DWORD m_capture = 0;  // 1 left, 2 right button held
    std::uint32_t m_action_options = 0;
};
