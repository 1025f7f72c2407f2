/*
 * Builds a temporary copy of the installation holding one plug-in module, generates a preset
 * library there and opens the organizer panes over it, so tests can drive the tree and list with
 * real window messages. Open must run before the helpers that touch the window. It loads Alpha,
 * fills a record with its defaults and pins the test clock. The destructor drops the scripted
 * dialogs and restores the real clock, so later tests start without them.
 */
#include "organizer/tests/OrganizerPanesFixture.h"

#include "organizer/tests/OrganizerInstallation.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/UserTest.h"

namespace zn::organizer::testing {

OrganizerPanesFixture::OrganizerPanesFixture() {
    // A copy of the installation whose only plug-in is the stand-in Alpha: known names and
    // colours, a short generation.
    m_dest = CopyInstallation(m_copy.Path(), std::vector<std::string>{});
    std::filesystem::copy_file(zn::testing::BinaryDir() / ZN_FAKE_MODULES / "Alpha.so", m_dest / "Modules" / "Alpha.so");
    m_library.Init(this);
}

OrganizerPanesFixture::~OrganizerPanesFixture() {
    zn::user::ClearDialogScripts();
    zn::user::UseRealClock();
}

void OrganizerPanesFixture::Open() {
    // Generate must report 1 and the host must load Alpha before its defaults can fill the record
    // handed to the panes.
    ASSERT_EQ(m_library.Generate(nullptr), 1);
    ASSERT_TRUE(m_host.Load("Alpha"));
    FxPresetRecord* record = NewRecord(40960);
    ASSERT_EQ(m_host.GetDefaults(record), 1);
    ASSERT_TRUE(OpenPanes(&m_library, record));
    // The clock is fixed at 1000 so timing such as double clicks depends only on the ticks the
    // tests advance.
    zn::user::SetTestClock(1000);
    ShowWindow(m_window, SW_SHOW);
    zn::user::PumpMessages(m_window);
}

std::vector<LPARAM> OrganizerPanesFixture::Pump() {
    zn::user::PumpMessages(m_window);
    // std::exchange hands back the ids gathered since the previous Pump and leaves the list empty,
    // so each call reports only new messages.
    return std::exchange(m_messages, {});
}

void OrganizerPanesFixture::EditTreeLabel(HTREEITEM item, const std::string& text) {
    HWND edit = reinterpret_cast<HWND>(SendMessage(Tree(), TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item)));
    ASSERT_NE(edit, nullptr);
    SetWindowText(edit, text.c_str());
    // FALSE ends the edit keeping the typed text rather than cancelling it.
    SendMessage(Tree(), TVM_ENDEDITLABELNOW, FALSE, 0);
}

void OrganizerPanesFixture::EditListLabel(int index, const std::string& text) {
    HWND edit = reinterpret_cast<HWND>(SendMessage(List(), LVM_GETEDITCONTROL, 0, 0));
    // An editor already open on the list is reused; only when there is none does this start one on
    // index.
    if (!edit)
        edit = reinterpret_cast<HWND>(SendMessage(List(), LVM_EDITLABEL, static_cast<WPARAM>(index), 0));
    ASSERT_NE(edit, nullptr);
    SetWindowText(edit, text.c_str());
    SetFocus(Tree());  // the editor commits when it loses the focus
    zn::user::PumpMessages(m_window);
}

void OrganizerPanesFixture::SavePreset(const std::string& folder, const std::string& name, std::uint32_t kind) {
    // Sized like the record the panes were opened with, or 40960 as in Open when no record is set.
    FxPresetRecord* record = NewRecord(m_record ? m_record->capacity : 40960);
    ASSERT_EQ(m_host.GetDefaults(record), 1);
    record->kind = kind;
    ASSERT_EQ(m_library.SavePreset(record, folder.c_str(), name.c_str(), 1), 1);
}

void OrganizerPanesFixture::Drag(int button_vk, POINT from, POINT to) {
    // Being 5000 ticks past the last press keeps this press from pairing with it as a double
    // click.
    zn::user::AdvanceTestClock(5000);
    zn::user::InjectMouseDown(button_vk, from);
    zn::user::InjectMouseMove({from.x + 10, from.y + 10});
    zn::user::InjectMouseMove(to);
    zn::user::InjectMouseUp(button_vk, to);
}

}  // namespace zn::organizer::testing
