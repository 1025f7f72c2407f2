#pragma once

// The base of configuration pages: a dialog from a template whose messages go to
// DialogProc. Controls name a page as the owner they tell of their changes.

#include "ui/CFxWindow.h"

class CFxPageBase : public CFxWindow {
public:
    explicit CFxPageBase(UINT template_id = 0) : m_template_id(template_id) {}

    // Forwards to DialogProc.
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
    // The dialog's result; -1 when the template is missing.
    virtual INT_PTR RunModal(HWND parent);
    // The page as a modeless child at (x, y) of parent in pixels ((0, 0): where the
    // template puts it); null when the template is missing.
    virtual HWND CreateModeless(HWND parent, int x, int y);
    // DestroyWindow when the window still exists; the window is forgotten.
    virtual void Destroy();
    // The window's size; without a window the template's in pixels of the dialog base
    // units; (0, 0) without template.
    virtual SIZE GetSize();
    virtual HWND GetWindow() const { return m_dialog; }
    virtual int IsOpen() const { return m_dialog && IsWindow(m_dialog); }
    virtual int IsVisible() const { return IsOpen() && IsWindowVisible(m_dialog); }
    virtual BOOL Show(int command) { return ShowWindow(m_dialog, command); }
    virtual LRESULT DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) = 0;

    UINT GetTemplateId() const { return m_template_id; }
    void SetTemplateId(UINT id) { m_template_id = id; }
    int IsModal() const { return m_modal != 0; }

protected:
    UINT m_template_id;
    short m_x = 0;  // position in the parent in pixels; (0, 0): where the template puts it
    short m_y = 0;
    HWND m_dialog = nullptr;
    UINT m_modal = 0;
};
