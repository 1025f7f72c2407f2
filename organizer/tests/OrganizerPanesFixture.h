#pragma once

// The panes window over a library generated in a copy of the installation folder (build/dist)
// whose only plug-in is the stand-in Alpha.

#include <string>
#include <vector>

#include "organizer/tests/OrganizerPanesWindow.h"
#include "organizer/tests/OrganizerTestKit.h"
#include "platform/testing/TestEnv.h"

namespace zn::organizer::testing {

class OrganizerPanesFixture : public OrganizerFixture, public OrganizerPanesWindow {
protected:
    OrganizerPanesFixture();
    ~OrganizerPanesFixture() override;

    // Generates the library and opens the window (tree and list initialised).
    void Open();

    // Runs the queued messages; the string ids of the messages shown meanwhile.
    std::vector<LPARAM> Pump();
    void SelectCategory(const std::string& path) { ASSERT_TRUE(OrganizerPanesWindow::SelectCategory(path)) << path; }
    void SelectPreset(const std::string& name) { ASSERT_TRUE(OrganizerPanesWindow::SelectPreset(name)) << name; }
    // Commits text as the label of the tree item / the list item.
    void EditTreeLabel(HTREEITEM item, const std::string& text);
    void EditListLabel(int index, const std::string& text);
    std::filesystem::path Root() const { return m_library.GetRoot(); }
    // A user preset of Alpha saved in folder.
    void SavePreset(const std::string& folder, const std::string& name, std::uint32_t kind = FX_PRESET_USER);
    // A drag with the button from one screen point to another (past the drag threshold
    // first), on a clock far from the last press so no double click comes of it.
    void Drag(int button_vk, POINT from, POINT to);

    zn::testing::ScopedTempDir m_copy;
    std::filesystem::path m_dest;
    CFxPresetLibrary m_library;
};

}  // namespace zn::organizer::testing
