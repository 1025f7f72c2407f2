#pragma once

// A mouse and keyboard tool that a view window (the preview) hands its input to while
// the tool is attached: the handle of an XY control, for one. Actions are counted
// references; an action embedded in another object holds one reference of its own so
// that no release ever deletes it.

#include <cstdint>
#include <string>

#include "fxcore/FxElementRef.h"
#include "ui/CFxCondition.h"
#include "fxcore/FxRef.h"
#include "fxcore/FxSettingsView.h"
#include "platform/user/User.h"

class CFxPageBase;
class CFxViewWindow;

enum FX_ACTION_OPTION : std::uint32_t {
    FX_ACTION_ALWAYS_INPUT = 0x1,  // takes input even when the view does not accept it
    FX_ACTION_DRAWS = 0x2,         // draws over the view
};

// The owner hears of attaching and detaching as WM_COMMAND (id << 16) + this, with 1 or 0.
inline constexpr WORD FX_CMD_ACTION_ATTACHED = 3010;
// To the owner: attach (3127) or detach (3128) the action in lParam.
inline constexpr WORD FX_CMD_ATTACH_ACTION = 3127;
inline constexpr WORD FX_CMD_DETACH_ACTION = 3128;

class CFxAction : public CFxRefObject {
public:
    CFxAction() = default;
    ~CFxAction() override;
    CFxAction(const CFxAction&) = delete;
    CFxAction& operator=(const CFxAction&) = delete;

    virtual int IsAction() { return 1; }
    // owner's page hears of attaching; the icon and cursor are loaded when their ids are
    // non-zero.
    virtual void Setup(CFxPageBase* owner, WORD command_id, WORD cursor_id, const char* name, WORD icon_id);
    virtual void SetContext(FxSettingsView* view) { m_context = view; }
    // Attached: 1. Else asks the owner's dialog to attach it (3127) and answers that.
    virtual int RequestAttach();
    virtual int RequestDetach();
    virtual const char* GetName() const { return m_name.c_str(); }
    virtual HICON GetIcon() const { return m_icon; }
    virtual HCURSOR GetCursor() const { return m_cursor; }
    virtual std::uint32_t GetOptions() const { return m_options; }
    // Called by the view; 0 refuses.
    virtual int Attach(CFxViewWindow* view);
    virtual void Detach();
    virtual LRESULT OnDialogMessage(UINT message, WPARAM wparam, LPARAM lparam);
    virtual void Draw(HDC dc);
    // Mouse handlers get the message's packed position and key state.
    virtual void OnMouseMove(LPARAM position, WPARAM keys);
    virtual void OnLeftDown(LPARAM position, WPARAM keys);
    virtual void OnLeftDoubleClick(LPARAM position, WPARAM keys);
    virtual void OnLeftUp(LPARAM position, WPARAM keys);
    virtual void OnRightDown(LPARAM position, WPARAM keys);
    virtual void OnRightDoubleClick(LPARAM position, WPARAM keys);
    virtual void OnRightUp(LPARAM position, WPARAM keys);
    virtual void OnKeyDown(WPARAM key, LPARAM flags);
    virtual void OnKeyUp(WPARAM key, LPARAM flags);

    // With a condition: its result over the context view, a false one detaching the
    // action; without one 1.
    int UpdateEnabled(FxSettingsView* view);
    void SetCondition(CFxCondition* condition);
    // The action lives inside another object: it keeps a reference of its own.
    void SetEmbedded();
    CFxViewWindow* GetView() const { return m_view; }
    int IsAttached() const { return m_view != nullptr; }
    int IsEnabled() const { return m_enabled != 0; }
    WORD GetCommandId() const { return m_command_id; }
    void SetNotifyCode(DWORD code) { m_notify_code = code; }

protected:
    // Sends the owner WM_COMMAND with code (wParam) and lparam, when notifying is on.
    void Notify(WPARAM code, LPARAM lparam);

    std::uint32_t m_notify = 1;
    CFxPageBase* m_owner = nullptr;
    HCURSOR m_cursor = nullptr;
    WORD m_command_id = 0;
    std::string m_name;
    HICON m_icon = nullptr;
    std::uint32_t m_options = 0;
    std::uint32_t m_embedded = 0;
    FxElementRef<CFxCondition> m_condition;
    UINT m_notify_message = WM_COMMAND;
    DWORD m_notify_code = 0;
    FxSettingsView* m_context = nullptr;
    CFxViewWindow* m_view = nullptr;
    WORD m_view_width = 0;
    WORD m_view_height = 0;
    std::uint32_t m_enabled = 1;
};
