// The angle dial, range slider, 3D dial, enable link and slider constructors on a headless
// page driven by injected input and the window system's settable clock, with an owner that
// counts change notifications; their presets without any window.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "effects/shared/CFxAngleControl.h"
#include "effects/shared/CFxAngleTriple.h"
#include "effects/shared/CFxEnableLink.h"
#include "effects/shared/CFxRangeSlider.h"
#include "effects/shared/FxGroupParams.h"
#include "fxcore/CFxIniFile.h"
#include "platform/testing/TestEnv.h"
#include "platform/user/ControlTypes.h"
#include "platform/user/User.h"
#include "platform/testing/UserTest.h"
#include "ui/CFxCheckBox.h"
#include "ui/CFxPage.h"
#include "ui/CFxSlider.h"

namespace {

// Dialog item ids. Second and third edits are addressed as kRangeEdit + 1 and kCardEdit + 1 / + 2,
// so those neighbouring ids are taken too.
constexpr WORD kPage = 900;
constexpr WORD kDial = 901, kDialEdit = 902;
constexpr WORD kRangeParamControlsTest = 910, kRangeEdit = 911;
constexpr WORD kCard = 920, kCardEdit = 921;
constexpr WORD kSwitch = 930, kLabel = 931;
constexpr WORD kLevel = 941, kLevelEdit = 942;

// Settings record the page edits. Each control addresses its field through m_view.base plus the
// offsetof given at construction.
struct Params {
    float angle;
    float range[2];
    float triple[3];
    float level;
    float low, high;  // the range's partners
    std::uint8_t flag;
};

// One dial step of 15 degrees, in the unit kFxDegree converts to.
constexpr float kStep15 = 15 * kFxDegree;

// The owner a main dialog would be: counts changes and passes them back to the page, so
// that conditions follow.
class SpyOwner : public CFxPageBase {
public:
    // Counts only FX_CMD_CHANGED commands. It forwards them to the page while the page is open, so
    // enable conditions are re-evaluated as a main dialog would. Every message returns 0.
    LRESULT DialogProc(HWND, UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message == WM_COMMAND && LOWORD(wparam) == FX_CMD_CHANGED) {
            ++m_changes;
            if (m_page && m_page->IsOpen())
                m_page->DialogProc(m_page->GetWindow(), message, wparam, lparam);
        }
        return 0;
    }
    HWND GetWindow() const override { return m_host; }

    HWND m_host = nullptr;
    CFxPage* m_page = nullptr;
    int m_changes = 0;
};

// Reads at most 63 characters; longer text is cut.
std::string Text(HWND window) {
    char text[64] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

class ParamControlsTest : public ::testing::Test {
protected:
    // Points the view at m_params so control offsets land in its fields. Fixes the clock at 1000,
    // so timed notifications fire only when Rest advances it.
    ParamControlsTest() {
        m_view.base = reinterpret_cast<std::uint8_t*>(&m_params);
        zn::user::SetTestClock(1000);
    }
    // The page is destroyed before its host window. Pending messages are pumped so the destruction
    // completes before the real clock is restored for later tests.
    ~ParamControlsTest() override {
        if (m_page) {
            m_page->Destroy();
            delete m_page;
        }
        if (m_owner.m_host)
            DestroyWindow(m_owner.m_host);
        zn::user::PumpMessages();
        zn::user::UseRealClock();
    }

    // The page with the controls in the order given, shown in a host window.
    HWND Open(std::initializer_list<CFxControl*> controls) {
        // A visible 480x300 popup stands in for the main dialog's window.
        m_owner.m_host = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 480, 300, nullptr, nullptr,
                                        nullptr, nullptr);
        m_page = new CFxPage(kPage, 0, &m_view);
        for (CFxControl* control : controls)
            m_page->AddControl(control);
        // Set before the window is created, so change notifications sent while the page opens
        // already find it.
        m_owner.m_page = m_page;
        HWND window = m_page->CreateModeless(m_owner.m_host, 0, 0);
        EXPECT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        zn::user::PumpMessages();
        return window;
    }
    // Types into an edit and moves the focus to the check box.
    void TypeAndLeave(HWND page, int id, const char* text) {
        // Focus leaving the edit is the commit step the expectations after each TypeAndLeave rely
        // on.
        zn::user::TypeIntoDlgItem(page, id, text);
        zn::user::PumpMessages();
        SetFocus(GetDlgItem(page, kSwitch));
        zn::user::PumpMessages();
    }
    void Rest(DWORD ms) {
        // Advances the settable clock, then pumps so timers due by the new time fire.
        zn::user::AdvanceTestClock(ms);
        zn::user::PumpMessages();
    }
    // A preset section holding key = the floats, loaded through control into field.
    void LoadFloats(CFxParamControl* control, const std::vector<float>& stored, float* field) {
        // Section "P" of a file in the fixture's temp directory. The writer's scope ends before
        // the reader opens the same file.
        const std::string file = (m_dir.Path() / "p.ini").string();
        {
            CFxIniFile out(file.c_str(), "P");
            // Size in bytes, 4 per float.
            out.Put(FX_INI_FLOATS, control->GetKey(), stored.data(), static_cast<DWORD>(stored.size() * 4));
        }
        CFxIniFile in(file.c_str(), "P");
        control->LoadValue(&in, field);
    }

    Params m_params{};
    FxSettingsView m_view;
    SpyOwner m_owner;
    CFxPage* m_page = nullptr;
    zn::testing::ScopedTempDir m_dir;
};

// Range 0..π with the given step; the edit shows 3 digits with no decimals. immediate is passed
// through to SetImmediate.
CFxAngleControl* Dial(CFxPageBase* owner, float step, std::uint32_t immediate = 0) {
    auto* dial = new CFxAngleControl("Angle", owner, kDial, offsetof(Params, angle));
    dial->SetRange(0.0f, static_cast<float>(std::numbers::pi), step);
    dial->SetEdit(kDialEdit, 3, 0);
    dial->SetImmediate(immediate);
    return dial;
}

TEST_F(ParamControlsTest, AngleLoadSnapsToTheStepAndClamps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        // Worked: 52.5 / 15 + 0.5 = 4 steps gives 60. 400 clamps to the 180 maximum and -20 to 0.
        // Step 0 or negative snaps 50.4 to whole degrees, giving 50. NaN loads as the 0 minimum.
        float step, stored, expected;  // degrees (step 0 counts as one degree)
    } cases[] = {
        {15, 50, 45},  // floor(50 / 15 + 0.5) = 3
        {15, 52.5f, 60},
        {15, 45, 45},
        {15, 400, 180},
        {15, -20, 0},
        {0, 50.4f, 50},
        {-5, 50.4f, 50},
        {15, nan, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step << " " << c.stored);
        std::unique_ptr<CFxAngleControl> dial(Dial(nullptr, c.step * kFxDegree));
        // Starts at 1, so a load that left the field alone fails every case.
        float field = 1.0f;
        LoadFloats(dial.get(), {c.stored * kFxDegree}, &field);
        EXPECT_NEAR(field, c.expected * kFxDegree, 1e-6f);
    }
}

TEST_F(ParamControlsTest, AngleEditAndKeysSnapAndCommit) {
    m_params.angle = 3 * kStep15;
    HWND page = Open({Dial(&m_owner, kStep15)});
    HWND dial = GetDlgItem(page, kDial), edit = GetDlgItem(page, kDialEdit);
    EXPECT_TRUE(IsWindowVisible(edit));
    // The dial position counts steps: 45 / 15 = 3. The edit shows the value right-aligned in 3
    // characters.
    EXPECT_EQ(SendMessage(dial, KELA_GETPOS, 0, 0), 3);
    EXPECT_EQ(Text(edit), " 45");

    const struct {
        const char* typed;
        float degrees;
        int changes;
    } typed[] = {
        {"47", 45, 0},  // snaps back to the setting: nothing to tell
        {"100", 105, 1},
        {"999", 180, 2},
        {"abc", 0, 3},
    };
    for (const auto& t : typed) {
        SCOPED_TRACE(t.typed);
        TypeAndLeave(page, kDialEdit, t.typed);
        EXPECT_NEAR(m_params.angle, t.degrees * kFxDegree, 1e-6f);
        EXPECT_EQ(SendMessage(dial, KELA_GETPOS, 0, 0), std::lround(t.degrees / 15));
        EXPECT_EQ(m_owner.m_changes, t.changes);
    }
    EXPECT_EQ(Text(edit), "  0");

    // Up in the edit turns the dial a step; the owner hears of it after 500 ms of rest.
    SetFocus(edit);
    // One key press in the edit turns the dial one step, 0 to 15. The change is stored at once but
    // reported only after 500 ms without input, and once only.
    zn::user::InjectKey(VK_UP);
    zn::user::PumpMessages();
    EXPECT_NEAR(m_params.angle, kStep15, 1e-6f);
    EXPECT_EQ(Text(edit), " 15");
    Rest(499);
    EXPECT_EQ(m_owner.m_changes, 3);
    Rest(1);
    EXPECT_EQ(m_owner.m_changes, 4);
    Rest(2000);
    EXPECT_EQ(m_owner.m_changes, 4) << "the timer runs once";
}

TEST_F(ParamControlsTest, AngleDragNotifiesAfterRestUnlessImmediate) {
    // Runs deferred and immediate modes in turn, each on its own freshly opened page with the
    // count reset.
    for (std::uint32_t immediate : {0u, 1u}) {
        SCOPED_TRACE(immediate);
        m_params.angle = 3 * kStep15;
        m_owner.m_changes = 0;
        HWND page = Open({Dial(&m_owner, kStep15, immediate)});
        HWND dial = GetDlgItem(page, kDial);
        RECT r;
        GetClientRect(dial, &r);
        // Pressed at 3 o'clock (0°), dragged to 12 o'clock (90°) and held there.
        zn::user::InjectMouseDown(VK_LBUTTON, zn::user::ScreenPoint(dial, POINT{r.right - 3, r.bottom / 2}));
        zn::user::PumpMessages();
        zn::user::InjectMouseMove(zn::user::ScreenPoint(dial, POINT{r.right / 2, 3}));
        zn::user::PumpMessages();
        EXPECT_NEAR(m_params.angle, 6 * kStep15, 1e-6f);
        EXPECT_EQ(Text(GetDlgItem(page, kDialEdit)), " 90");
        // In immediate mode the move itself reports 2 changes. In deferred mode nothing is
        // reported until 500 ms of rest.
        EXPECT_EQ(m_owner.m_changes, immediate ? 2 : 0);
        Rest(499);
        EXPECT_EQ(m_owner.m_changes, immediate ? 2 : 0);
        Rest(1);
        EXPECT_EQ(m_owner.m_changes, immediate ? 2 : 1);
        zn::user::InjectMouseUp(VK_LBUTTON, zn::user::ScreenPoint(dial, POINT{r.right / 2, 3}));
        zn::user::PumpMessages();
        EXPECT_EQ(m_owner.m_changes, immediate ? 2 : 1) << "nothing left to tell at release";

        // A release before the timer tells the owner at once.
        m_owner.m_changes = 0;
        // Press and release at 0° with no rest between: the angle is stored as 0 and reported once
        // at the release, and the timer adds nothing afterwards.
        zn::user::InjectMouseDown(VK_LBUTTON, zn::user::ScreenPoint(dial, POINT{r.right - 3, r.bottom / 2}));
        zn::user::InjectMouseUp(VK_LBUTTON, zn::user::ScreenPoint(dial, POINT{r.right - 3, r.bottom / 2}));
        zn::user::PumpMessages();
        EXPECT_EQ(m_params.angle, 0.0f);
        EXPECT_EQ(m_owner.m_changes, 1);
        Rest(1000);
        EXPECT_EQ(m_owner.m_changes, 1);

        // Torn down by hand so the next iteration opens a new page. The nulls leave nothing for
        // the fixture's destructor.
        m_page->Destroy();
        delete m_page;
        m_page = nullptr;
        DestroyWindow(m_owner.m_host);
        m_owner.m_host = nullptr;
    }
}

// Range 10..90 with step 1. SetGap sets the least distance kept between start and end. The start
// edit is kRangeEdit and the end edit kRangeEdit + 1.
CFxRangeSlider* Range(CFxPageBase* owner, float gap) {
    auto* range = new CFxRangeSlider("Range", owner, kRangeParamControlsTest, offsetof(Params, range));
    range->Init(10.0f, 90.0f, 1.0f);
    range->SetGap(gap);
    range->SetEdit(kRangeEdit, 3, 0);
    return range;
}

TEST_F(ParamControlsTest, RangeEditsKeepOrderAndGap) {
    m_params.range[0] = 30.0f;
    m_params.range[1] = 60.0f;
    m_params.low = 100.0f;  // above the start: comes down to it
    m_params.high = 0.0f;   // below the end: goes up to it
    CFxRangeSlider* range = Range(&m_owner, 20.0f);
    // Partner fields follow the band: low is held no higher than start and high no lower than end,
    // as the values after opening show.
    range->SetLinks(FX_SLIDER_LOWER_PARTNER | FX_SLIDER_UPPER_PARTNER, offsetof(Params, low), offsetof(Params, high));
    HWND page = Open({range});
    HWND control = GetDlgItem(page, kRangeParamControlsTest);
    EXPECT_EQ(m_params.low, 30.0f);
    EXPECT_EQ(m_params.high, 60.0f);
    EXPECT_EQ(m_owner.m_changes, 1) << "the partners moved";

    const struct {
        int edit;
        const char* typed;
        float start, end;
    } cases[] = {
        {kRangeEdit, "75", 70, 90},      // end 95 passes max: both move back
        {kRangeEdit, "20", 20, 90},
        {kRangeEdit + 1, "15", 20, 40},  // the gap pushes the end up
        {kRangeEdit, "3", 10, 40},
        {kRangeEdit + 1, "33.4", 10, 33},
    };
    int changes = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeAndLeave(page, c.edit, c.typed);
        EXPECT_EQ(m_params.range[0], c.start);
        EXPECT_EQ(m_params.range[1], c.end);
        // The control counts in steps from the minimum: position is start - 10, length is end -
        // start.
        EXPECT_EQ(SendMessage(control, KELR_GETSTART, 0, 0), std::lround(c.start - 10));
        EXPECT_EQ(SendMessage(control, KELR_GETLENGTH, 0, 0), std::lround(c.end - c.start));
        EXPECT_EQ(std::atof(Text(GetDlgItem(page, kRangeEdit)).c_str()), c.start);
        EXPECT_EQ(std::atof(Text(GetDlgItem(page, kRangeEdit + 1)).c_str()), c.end);
        EXPECT_EQ(m_owner.m_changes, ++changes);
    }
    EXPECT_EQ(m_params.low, 10.0f);
    EXPECT_EQ(m_params.high, 90.0f);

    // The band moved by a key: stored and told at once.
    SetFocus(control);
    // The right key shifts the whole band one step, 10..33 to 11..34, and reports it without
    // waiting for a timer.
    zn::user::InjectKey(VK_RIGHT);
    zn::user::PumpMessages();
    EXPECT_EQ(m_params.range[0], 11.0f);
    EXPECT_EQ(m_params.range[1], 34.0f);
    EXPECT_EQ(Text(GetDlgItem(page, kRangeEdit + 1)), " 34");
    EXPECT_EQ(m_owner.m_changes, ++changes);
}

TEST_F(ParamControlsTest, RangeLoadOrdersAndGapsThatLeaveNoRoomAreDropped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float gap, start, end;
        float expected_gap, expected_start, expected_end;
    } cases[] = {
        {20, 95, 5, 20, 70, 90},
        {20, 20, 15, 20, 20, 40},
        {20, nan, nan, 20, 10, 90},
        {20, inf, -inf, 20, 10, 90},
        {80, 95, 5, 0, 90, 90},   // a gap of max - min
        {100, 5, 95, 0, 10, 90},
        {79.5f, 50, 50, 79.5f, 10.5f, 90},  // half a step of room is room
        {-3, 50, 40, 0, 50, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gap << " " << c.start << " " << c.end);
        std::unique_ptr<CFxRangeSlider> range(Range(nullptr, c.gap));
        // Decl().gap is the gap as kept after SetGap's checks, before any load.
        EXPECT_EQ(range->Decl().gap, c.expected_gap);
        float field[2] = {0, 0};
        LoadFloats(range.get(), {c.start, c.end}, field);
        EXPECT_EQ(field[0], c.expected_start);
        EXPECT_EQ(field[1], c.expected_end);
    }
}

// Three angles limited to -90..90 in 1-degree steps, each with its own edit.
CFxAngleTriple* Triple(CFxPageBase* owner) {
    auto* triple = new CFxAngleTriple("Turn", owner, kCard, offsetof(Params, triple));
    triple->Init(-90, 90, 1);
    triple->SetEdits(kCardEdit, kCardEdit + 1, kCardEdit + 2, 3, 0);
    return triple;
}

TEST_F(ParamControlsTest, TripleTakesDegreesAsFarAsTheDialAccepts) {
    HWND page = Open({Triple(&m_owner)});
    for (int i = 0; i < 3; ++i)
        TypeAndLeave(page, kCardEdit + i, "30");
    for (float angle : m_params.triple)
        EXPECT_NEAR(angle, 0.5235988f, 1e-7f);
    EXPECT_EQ(m_owner.m_changes, 3);

    // 120 clamps to 90° (π/2), and the edit shows the clamped value.
    TypeAndLeave(page, kCardEdit, "120");  // the dial stops at 90°
    EXPECT_FLOAT_EQ(m_params.triple[0], static_cast<float>(std::numbers::pi / 2));
    EXPECT_EQ(Text(GetDlgItem(page, kCardEdit)), " 90");
    EXPECT_EQ(m_owner.m_changes, 4);
    TypeAndLeave(page, kCardEdit + 1, "30");  // unchanged: nothing told
    EXPECT_EQ(m_owner.m_changes, 4);

    // A key step on the dial is a finished move: stored and told.
    SetFocus(GetDlgItem(page, kCard));
    zn::user::InjectKey(VK_RIGHT);
    zn::user::PumpMessages();
    // The test expects the key on the dial to move the second angle one degree, 30 to 31.
    EXPECT_NEAR(m_params.triple[1], 31 * std::numbers::pi / 180, 1e-6);
    EXPECT_EQ(Text(GetDlgItem(page, kCardEdit + 1)), " 31");
    EXPECT_EQ(m_owner.m_changes, 5);
}

TEST_F(ParamControlsTest, TripleLoadClampsToTheDialRange) {
    std::unique_ptr<CFxAngleTriple> triple(Triple(nullptr));
    float field[3] = {};
    // NaN loads as the -90 minimum and 200° clamps to 90. -30° is inside the range and kept.
    LoadFloats(triple.get(), {std::numeric_limits<float>::quiet_NaN(), 200 * kFxDegree, -30 * kFxDegree}, field);
    EXPECT_EQ(field[0], -90 * kFxDegree);
    EXPECT_EQ(field[1], 90 * kFxDegree);
    EXPECT_NEAR(field[2], -30 * kFxDegree, 1e-6f);  // presets keep six digits
}

TEST_F(ParamControlsTest, EnableLinkFollowsItsConditionAndThePage) {
    auto* check = new CFxCheckBox("Switch", &m_owner, kSwitch, offsetof(Params, flag));
    check->Init(1, 0);
    // A link on the check box's own item must leave its commands to the check box.
    HWND page = Open({new CFxEnableLink(kLabel, new CFxByteCondition(offsetof(Params, flag), 1)),
                      new CFxEnableLink(kSwitch, nullptr), check});
    HWND label = GetDlgItem(page, kLabel), box = GetDlgItem(page, kSwitch);
    EXPECT_FALSE(IsWindowEnabled(label));
    zn::user::InjectClick(zn::user::ScreenPoint(box));
    zn::user::PumpMessages();
    EXPECT_EQ(m_params.flag, 1);
    EXPECT_TRUE(IsWindowEnabled(label));

    // WM_ENABLE FALSE disables every linked item. TRUE re-enables each whose condition holds, as
    // the last check shows for the label.
    m_page->DialogProc(page, WM_ENABLE, FALSE, 0);
    EXPECT_FALSE(IsWindowEnabled(label));
    EXPECT_FALSE(IsWindowEnabled(box));
    m_page->DialogProc(page, WM_ENABLE, TRUE, 0);
    EXPECT_TRUE(IsWindowEnabled(label));
    EXPECT_TRUE(IsWindowEnabled(box));

    zn::user::InjectClick(zn::user::ScreenPoint(box));
    zn::user::PumpMessages();
    EXPECT_EQ(m_params.flag, 0);
    EXPECT_FALSE(IsWindowEnabled(label));
    m_page->DialogProc(page, WM_ENABLE, TRUE, 0);
    EXPECT_FALSE(IsWindowEnabled(label)) << "the page's enabling does not override the condition";
}

TEST_F(ParamControlsTest, PageOfEveryControlWithASliderByItsConstructor) {
    m_params.angle = 2 * kStep15;
    m_params.range[0] = 25.0f;
    m_params.range[1] = 70.0f;
    m_params.triple[0] = 20 * kFxDegree;
    m_params.triple[1] = 35 * kFxDegree;
    // Range 0..10 in steps of 0.5; the edit shows 4 characters with 1 decimal.
    auto* slider = new CFxSlider("Level", &m_owner, kLevel, 0.0f, 10.0f, 0.5f, offsetof(Params, level));
    slider->SetEdit(kLevelEdit, 4, 1);
    HWND page = Open({Dial(&m_owner, kStep15), Range(&m_owner, 20.0f), Triple(&m_owner), slider});
    TypeAndLeave(page, kLevelEdit, "2.7");
    // 2.7 / 0.5 = 5.4 rounds to 5 steps, which is 2.5 and slider position 5.
    EXPECT_EQ(m_params.level, 2.5f);
    EXPECT_EQ(Text(GetDlgItem(page, kLevelEdit)), " 2.5");
    EXPECT_EQ(SendDlgItemMessage(page, kLevel, TBM_GETPOS, 0, 0), 5);

    // Writes a screenshot of the host window under the binary directory's screens folder.
    const auto screens = std::filesystem::path(std::getenv("ZN_BINARY_DIR")) / "screens";
    std::filesystem::create_directories(screens);
    EXPECT_TRUE(zn::user::SaveWindowPng(m_owner.m_host, screens / "shared-controls.png"));
}

}  // namespace
