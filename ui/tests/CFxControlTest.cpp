/*
 * Tests how a chain of CFxControl objects routes dialog messages. Spy controls write each hook
 * call into one shared log, and OwnerPage logs what the controls forward to their owner. The
 * fixture builds the chain on a dialog made from a test resource and sends every message through
 * the head. The routing cases compare both the returned value and the log order. Further tests
 * check window enabling by condition and by page, quiet failure with no window, settings or owner,
 * and deletion of a whole chain from its head.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/CFxCondition.h"
#include "ui/CFxPageBase.h"
#include "ui/CFxParamControl.h"
#include "platform/res/Resources.h"
#include "ui/tests/UiTestIds.h"

namespace {

// Function-local static, so spies and owner append to one ordered log; each case clears it before
// sending.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Entries read "id what", for example "202 command", matching the expected logs.
void Note(WORD id, const std::string& what) { Log().push_back(std::to_string(id) + " " + what); }

struct SpyConfig {
    WORD id;
    // Returned from OnInitDialog; the table shows that 0 stops WM_INITDIALOG at this control.
    int init_result = 1;
    // Returned from OnChanged; 1 stops FX_CMD_CHANGED at this control.
    int changed_result = 0;
    // Becomes the chain's answer when this control takes a WM_COMMAND by its id.
    LRESULT command_result = 5;
    // Enabled while settings byte (id - 201) is 1.
    bool conditional = false;
    // Passed to SetRefreshOnShow; nonzero makes the control refresh when its page is shown.
    UINT refresh_on_show = 0;
};

// Records every operation the routing calls.
class Spy : public CFxParamControl {
public:
    // Empty name, offset 0. For kA (201) the condition reads settings byte 0, and for kB byte 1.
    Spy(const SpyConfig& config, CFxPageBase* owner) : CFxParamControl("", owner, config.id, 0), m_config(config) {
        SetRefreshOnShow(config.refresh_on_show);
        if (config.conditional)
            SetCondition(new CFxByteCondition(config.id - IDC_TEST_NAME, 1, FX_COND_EQ));
    }
    int OnInitDialog(FxSettingsView*, HWND) override {
        Note(m_id, "init");
        return m_config.init_result;
    }
    // A click tells the owner, as a kind does after writing its field.
    LRESULT OnCommand(FxSettingsView* view, HWND dialog, WPARAM, LPARAM) override {
        Note(m_id, "command");
        // The owner gets WM_COMMAND (273) with 3004 in the low word, logged as "owner 1 273 3004/0
        // 0".
        NotifyOwner(view, dialog, 0);
        return m_config.command_result;
    }
    LRESULT OnNotify(FxSettingsView*, HWND, WPARAM, NMHDR* header) override {
        Note(m_id, "notify " + std::to_string(header->code));
        return 7;
    }
    int OnChanged(FxSettingsView*, HWND) override {
        Note(m_id, "changed");
        return m_config.changed_result;
    }
    void Refresh(FxSettingsView*, HWND) override { Note(m_id, "refresh"); }
    void OnPreviewState(HWND, LPARAM lparam) override { Note(m_id, "preview " + std::to_string(lparam)); }
    void Enable(HWND dialog, BOOL on) override {
        Note(m_id, on ? "enable" : "disable");
        // Calls the base as well, so the control's window really changes state.
        CFxParamControl::Enable(dialog, on);
    }
    int OnEnterKey(FxSettingsView*, HWND) override {
        Note(m_id, "enter");
        return 9;
    }
    void LoadValue(CFxIniFile*, void*) override {}
    void SaveValue(CFxIniFile*, void*) override {}

private:
    SpyConfig m_config;
};

// The page the controls tell of their changes.
class OwnerPage : public CFxPageBase {
public:
    // Logs whether the window is the page's own dialog, then the message, wparam's two words and
    // lparam. Its answer of 3 never replaces the control's 5 in the expected results.
    LRESULT DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override {
        Log().push_back("owner " + std::to_string(dialog == m_dialog) + " " + std::to_string(message) + " " +
                        std::to_string(LOWORD(wparam)) + "/" + std::to_string(HIWORD(wparam)) + " " +
                        std::to_string(lparam));
        return 3;
    }
    void SetDialog(HWND dialog) { m_dialog = dialog; }
};

class CFxControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A null dialog procedure is enough: the tests only need child windows with ids 201 to 203
        // for GetDlgItem.
        m_dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_TEST_NEWER), nullptr, nullptr, 0);
        ASSERT_TRUE(m_dialog);
        m_owner.SetDialog(m_dialog);
        // Conditional spies read byte (id - 201), so only the first two bytes matter.
        m_view.base = m_settings;
    }
    void TearDown() override {
        // Deleting the head frees the whole chain, as ChainDeletesItselfFromTheHead shows.
        if (m_head)
            m_head->DeleteThis();
        DestroyWindow(m_dialog);
    }
    // Append keeps insertion order, so the logs run 201, 202, 203.
    void Build(const std::vector<SpyConfig>& configs) {
        if (m_head)
            m_head->DeleteThis();
        m_head = nullptr;
        for (const auto& config : configs) {
            auto* spy = new Spy(config, &m_owner);
            if (m_head)
                m_head->Append(spy);
            else
                m_head = spy;
        }
    }
    LRESULT Send(UINT message, WPARAM wparam, LPARAM lparam = 0) {
        // Every message enters at the head, which passes it down the chain.
        return m_head->OnDialogMessage(&m_view, m_dialog, message, wparam, lparam);
    }
    // index must be less than the chain's length; no end is checked.
    Spy* At(int index) {
        CFxControl* c = m_head;
        while (index-- > 0)
            c = c->GetNext();
        return static_cast<Spy*>(c);
    }

    HWND m_dialog = nullptr;
    OwnerPage m_owner;
    std::uint8_t m_settings[8] = {};
    FxSettingsView m_view;
    CFxControl* m_head = nullptr;
};

constexpr WORD kA = IDC_TEST_NAME, kB = IDC_TEST_NOTE, kC = IDC_TEST_CHECK;

TEST_F(CFxControlTest, Routing) {
    // The code 55 is what the spy logs as "notify 55".
    NMHDR header{nullptr, kB, 55};
    struct Case {
        const char* name;
        std::vector<SpyConfig> chain;
        std::function<void()> before;  // runs after the chain is built, before the log is cleared
        UINT message;
        WPARAM wparam;
        std::function<LPARAM()> lparam;
        LRESULT result;
        std::vector<std::string> log;
    };
    auto none = [] {};
    auto zero = [] { return LPARAM{0}; };
    // WM_INITDIALOG gives each conditional control its first enabled state.
    auto init = [this] { Send(WM_INITDIALOG, 0); };
    const std::vector<SpyConfig> plain = {{kA}, {kB}, {kC}};
    const Case cases[] = {
        {"an id match runs OnCommand and stops the chain", plain, none, WM_COMMAND, MAKEWPARAM(kB, BN_CLICKED), zero,
         5, {"202 command", "owner 1 273 3004/0 0"}},
        {"3008 puts the partner into the notification once",
         plain,
         [this] {
             // After two partners in a row the expected log carries 77, so the first one sent is
             // the one the next notification uses.
             Send(WM_COMMAND, FX_CMD_PARTNER, 77);
             Send(WM_COMMAND, FX_CMD_PARTNER, 88);
         },
         WM_COMMAND, kC, zero, 5, {"203 command", "owner 1 273 3004/77 0"}},
        {"3004 reaches every control", plain, none, WM_COMMAND, FX_CMD_CHANGED, zero, 0,
         {"201 changed", "202 changed", "203 changed"}},
        {"an OnChanged of 1 stops 3004", {{kA}, {.id = kB, .changed_result = 1}, {kC}}, none, WM_COMMAND,
         FX_CMD_CHANGED, zero, 1, {"201 changed", "202 changed"}},
        {"3005 refreshes every control", plain, none, WM_COMMAND, FX_CMD_RELOAD, zero, 0,
         {"201 refresh", "202 refresh", "203 refresh"}},
        {"3135 tells every control of the preview", plain, none, WM_COMMAND, FX_CMD_PREVIEW_STATE,
         [] { return LPARAM{1}; }, 0, {"201 preview 1", "202 preview 1", "203 preview 1"}},
        {"WM_INITDIALOG runs to the end and answers 1", plain, none, WM_INITDIALOG, 0, zero, 1,
         {"201 init", "202 init", "203 init"}},
        {"a 0 from OnInitDialog stops WM_INITDIALOG", {{kA}, {.id = kB, .init_result = 0}, {kC}}, none,
         WM_INITDIALOG, 0, zero, 0, {"201 init", "202 init"}},
        {"WM_NOTIFY goes only to its id", plain, none, WM_NOTIFY, kB, [&] { return reinterpret_cast<LPARAM>(&header); },
         7, {"202 notify 55"}},
        {"WM_NOTIFY for another id passes through", plain, none, WM_NOTIFY, 999,
         [&] { return reinterpret_cast<LPARAM>(&header); }, 0, {}},
        {"WM_INITDIALOG sets every condition once, changed or not",
         {{.id = kA, .conditional = true}, {.id = kB, .conditional = true}, {kC}},
         [this] { m_settings[1] = 1; }, WM_INITDIALOG, 0, zero, 1,
         {"201 disable", "201 init", "202 enable", "202 init", "203 init"}},
        {"on 3004 only changed results flip, refreshed before the change goes on",
         {{.id = kA, .conditional = true}, {.id = kB, .conditional = true}, {kC}},
         [&] {
             // Init leaves kA disabled because byte 0 is 0; byte 0 then becomes 1, so 3004 flips
             // only kA. The flip runs enable and refresh before kA's OnChanged. kB's result is
             // unchanged and logs no enable.
             init();
             m_settings[0] = 1;
         },
         WM_COMMAND, FX_CMD_CHANGED, zero, 0, {"201 enable", "201 refresh", "201 changed", "202 changed", "203 changed"}},
        {"3005 re-evaluates without a refresh of its own",
         {{.id = kA, .conditional = true}, {kB}},
         [&] {
             // The reload refreshes each control once; kA's enable does not add a second refresh.
             init();
             m_settings[0] = 1;
         },
         WM_COMMAND, FX_CMD_RELOAD, zero, 0, {"201 enable", "201 refresh", "202 refresh"}},
        {"WM_ENABLE reaches the controls whose state differs", {{.id = kA, .conditional = true}, {kB}}, init,
         WM_ENABLE, 0, zero, 0, {"202 disable"}},
        {"Enter reaches OnEnterKey of the focused control only", plain, init, WM_COMMAND, FX_CMD_DEFAULT,
         [this] { return reinterpret_cast<LPARAM>(GetDlgItem(m_dialog, kB)); }, 9, {"202 enter"}},
        {"Enter without a focused control of the chain passes through", plain, init, WM_COMMAND, FX_CMD_DEFAULT,
         [this] { return reinterpret_cast<LPARAM>(m_dialog); }, 0, {}},
        {"a page shown refreshes the controls that ask for it", {{kA}, {.id = kB, .refresh_on_show = 1}}, none,
         WM_SHOWWINDOW, 1, zero, 0, {"202 refresh"}},
        {"a page hidden refreshes nothing", {{kA}, {.id = kB, .refresh_on_show = 1}}, none, WM_SHOWWINDOW, 0, zero, 0,
         {}},
        {"an id inside the framework's commands takes them for its own", {{kA}, {FX_CMD_CHANGED}, {kC}}, none,
         WM_COMMAND, FX_CMD_CHANGED, zero, 5, {"201 changed", "3004 command", "owner 1 273 3004/0 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears bytes left by the previous case's before step.
        std::fill(std::begin(m_settings), std::end(m_settings), 0);
        Build(c.chain);
        // Runs before the log is cleared, so setup calls such as init stay out of the expected
        // log.
        c.before();
        Log().clear();
        EXPECT_EQ(Send(c.message, c.wparam, c.lparam()), c.result);
        EXPECT_EQ(Log(), c.log);
    }
}

TEST_F(CFxControlTest, EnableFollowsConditionAndPageOnTheWindow) {
    Build({{.id = kA, .conditional = true}, {kB}});
    HWND a = GetDlgItem(m_dialog, kA);
    Send(WM_INITDIALOG, 0);
    // After init the control holds the dialog item that has its id.
    EXPECT_EQ(At(0)->GetControlWindow(), a);
    EXPECT_FALSE(IsWindowEnabled(a));
    // IsEnabled follows the condition, which is false while byte 0 is 0.
    EXPECT_EQ(At(0)->IsEnabled(), 0u);
    m_settings[0] = 1;
    Send(WM_COMMAND, FX_CMD_CHANGED);
    EXPECT_TRUE(IsWindowEnabled(a));
    EXPECT_EQ(At(0)->IsEnabled(), 1u);
    // WM_ENABLE 0 disables every control window, whatever the conditions say.
    Send(WM_ENABLE, 0);
    EXPECT_FALSE(IsWindowEnabled(a));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_dialog, kB)));
    Send(WM_ENABLE, 1);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_dialog, kB)));
}

TEST_F(CFxControlTest, WithoutWindowsEveryCallFailsQuietly) {
    // A control with id 0 joins the chain to show that a zero id also passes without error.
    Build({{.id = kA, .conditional = true}, {kB}, {0}});
    // With FX_VIEW_NO_DIALOG and a null window, every message below must run without touching a
    // window.
    m_view.flags = FX_VIEW_NO_DIALOG;
    const std::pair<UINT, WPARAM> messages[] = {
        {WM_INITDIALOG, 0}, {WM_COMMAND, FX_CMD_CHANGED}, {WM_COMMAND, FX_CMD_RELOAD}, {WM_ENABLE, 0},
        {WM_COMMAND, FX_CMD_DEFAULT}, {WM_SHOWWINDOW, 1}, {WM_COMMAND, kA}};
    for (auto [message, wparam] : messages)
        m_head->OnDialogMessage(&m_view, nullptr, message, wparam, 0);
    EXPECT_EQ(At(0)->GetControlWindow(), nullptr);
    // Without settings the conditions are left as they are.
    m_view.base = nullptr;
    Send(WM_COMMAND, FX_CMD_CHANGED);
    EXPECT_EQ(At(0)->IsEnabled(), 0u);
    // Without an owner nothing is told.
    Spy lone({kA}, nullptr);
    // Returns 0 rather than an owner's answer.
    EXPECT_EQ(lone.NotifyOwner(&m_view, nullptr, 1), 0);
}

TEST_F(CFxControlTest, ChainDeletesItselfFromTheHead) {
    // Static so the capture-less local struct can reach the counter.
    static int alive = 0;
    struct Counted : CFxControl {
        Counted() : CFxControl(0) { ++alive; }
        ~Counted() override { --alive; }
    };
    auto* head = new Counted;
    for (int i = 0; i < 4; ++i)
        head->Append(new Counted);
    EXPECT_EQ(alive, 5);
    // Five objects were created and all five are freed through the head.
    head->DeleteThis();
    EXPECT_EQ(alive, 0);
}

}  // namespace
