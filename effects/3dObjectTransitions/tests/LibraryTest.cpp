// The object library and the preset source as the build lays them out: every group is a
// sound object that starts on A and ends on B, the library uses every kind of key, some
// pictures are replaceable, and every preset names a group that exists.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "effects/3dObjectTransitions/Fx3dObjectTransitionsParams.h"
#include "effects/objects/FxReplaceableTextures.h"
#include "fxcore/CFxIdTable.h"
#include "fxcore/CFxTagContainer.h"
#include "fxcore/CFxTagFile.h"
#include "platform/testing/TestEnv.h"
#include "scene/CFxTagGroup.h"
#include "scene/FxKeys.h"
#include "scene/FxObjectTagCheck.h"
#include "scene/FxObjectTags.h"

namespace {

namespace fs = std::filesystem;

// Every test in this file, and the loaders it calls by path, read this one built library, so a
// missing or moved file fails the fixture before any body runs.
fs::path LibraryPath() { return zn::testing::DistDir() / "Artwork" / "Objects" / "3dObjectTransitions.KWO"; }

class Trans31LibraryTest : public ::testing::Test {
protected:
    // A failed open is fatal in SetUp, so gtest skips the test body; TearDown still runs and
    // releases the file.
    void SetUp() override { ASSERT_TRUE(m_file.Open(LibraryPath().c_str(), FALSE)); }
    void TearDown() override { m_file.Release(); }

    // The top-level groups: 0x80020001 .. 0x800200FF.
    std::vector<DWORD> Groups() {
        std::vector<DWORD> groups;
        // The scan follows the directory order, which the first test relies on to find the ids in
        // sequence. Group entries with an index of 0x100 or more are left out.
        for (int i = 0; i < m_file.GetEntryCount(); ++i) {
            const DWORD id = m_file.GetEntryId(nullptr, i);
            if (FxTagType(id) == FX_TAG_GROUP && FxTagIndex(id) < 0x100)
                groups.push_back(id);
        }
        return groups;
    }
    FxTagEntry Entry(int i) {
        // The entry is value-initialised, so any field that GetEntry does not write reads as zero.
        // The owning list is not kept.
        FxTagEntry entry{};
        CFxTagList* owner = nullptr;
        m_file.GetEntry(i, &entry, &owner, FALSE);
        return entry;
    }

    CFxTagFile m_file;
};

// The groups must number at least 8, start at kFxDefaultObjectId and run without gaps. For
// example, the third group must be kFxDefaultObjectId + 2.
TEST_F(Trans31LibraryTest, EveryGroupIsASoundObjectFromAToB) {
    const std::vector<DWORD> groups = Groups();
    ASSERT_GE(groups.size(), 8u);
    EXPECT_EQ(groups[0], kFxDefaultObjectId);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // The trace carries the group id in hex, so each failure below names its group.
        SCOPED_TRACE(testing::Message() << std::hex << groups[g]);
        EXPECT_EQ(groups[g], kFxDefaultObjectId + g) << "groups follow one another";
        CFxTagContainer group;
        ASSERT_TRUE(group.Open(&m_file, m_file.FindEntry(0, groups[g]), FALSE));
        CFxIdTable table;
        // A fresh id table is used for each group, so ids seen in one group do not carry into the
        // check of the next.
        EXPECT_TRUE(FxCheckObjectGroup(&table, &group));
        bool info = false, light = false;
        // GetChildId returning 0 ends the walk, so a child id of zero marks the end of the list.
        for (int i = 0; DWORD id = group.GetChildId(i); ++i) {
            FxTagEntry entry{};
            CFxTagList* owner = nullptr;
            if (FxTagType(id) == FX_TAG_OBJECT_INFO && group.GetChildEntry(i, &entry, &owner, FALSE)) {
                info = true;
                EXPECT_EQ(entry.attributes[0], 1u) << "start flag";
                EXPECT_EQ(entry.attributes[1], 1u) << "end flag";
                EXPECT_EQ(entry.data_size, 24u) << "bounding box";
            }
            // Lights count when they sit directly in the group or in a group one level down.
            // Deeper nesting is not searched.
            light |= FxTagType(id) == FX_TAG_LIGHTNODE;
            if (FxTagType(id) == FX_TAG_GROUP) {
                CFxTagContainer nested;
                ASSERT_TRUE(nested.Open(&group, i, FALSE));
                for (int k = 0; DWORD inner = nested.GetChildId(k); ++k)
                    light |= FxTagType(inner) == FX_TAG_LIGHTNODE;
            }
        }
        EXPECT_TRUE(info);
        EXPECT_TRUE(light);
        // The group is loaded again through the path-based loader, and must give at least two
        // children. The load is paired with a release before the next group.
        auto* loaded = FxLoadObjectGroup(LibraryPath().c_str(), groups[g], nullptr, nullptr);
        ASSERT_NE(loaded, nullptr);
        EXPECT_GE(loaded->GetChildCount(), 2);
        FxReleaseRef(FxAssignRef<CFxTransformNode>(nullptr, loaded));
    }
}

TEST_F(Trans31LibraryTest, KeysPlaceholdersAndReplaceablePictures) {
    std::set<std::uint32_t> kinds;
    bool video_a = false, video_b = false;
    int replaceable = 0;
    // One pass over the whole directory collects three things: the key kinds from attribute 0 of
    // position, rotation and scale tags, the two fixed ids checked as video_a and video_b, and the
    // images marked replaceable by attribute 3.
    for (int i = 0; i < m_file.GetEntryCount(); ++i) {
        const FxTagEntry entry = Entry(i);
        const WORD type = FxTagType(entry.id);
        if (type == FX_TAG_POSITION || type == FX_TAG_ROTATION || type == FX_TAG_SCALE)
            kinds.insert(entry.attributes[0]);
        video_a |= entry.id == 0x00040001;
        video_b |= entry.id == 0x00040002;
        if (type == FX_TAG_IMAGE && entry.attributes[3] == 1) {
            ++replaceable;
            // The buffers are zero-filled, so the comparison below always sees terminated strings.
            // The two GetString calls must each return text, and the texts in the two language ids
            // must differ.
            char zh[64] = {}, en[64] = {};
            EXPECT_GT(m_file.GetString(entry.id, zh, sizeof zh, 2052), 0) << std::hex << entry.id;
            EXPECT_GT(m_file.GetString(entry.id, en, sizeof en, 1033), 0) << std::hex << entry.id;
            EXPECT_STRNE(zh, en);
        }
    }
    // Each of the four track kinds has to appear somewhere in the library, not necessarily in the
    // same group.
    for (std::uint32_t kind : {FX_TRACK_CONSTANT, FX_TRACK_LINEAR, FX_TRACK_SPLINE, FX_TRACK_SLERP})
        EXPECT_TRUE(kinds.count(kind)) << "track kind " << kind;
    EXPECT_TRUE(video_a && video_b);
    EXPECT_GE(replaceable, 3);
    EXPECT_GE(m_file.FindEntry(0, kFxVideoBTextureId), 0);

    // What the material page lists for a group, in the user's language.
    bool default_slot = false;
    // Across all top-level groups, each listed texture needs a non-empty name, and at least one
    // group must offer the kFxVideoBTextureId slot.
    for (DWORD group : Groups()) {
        const FxReplaceableTextures textures = FxListLibraryTextures(LibraryPath().c_str(), group, 2052);
        for (int n = 0; n < textures.count; ++n) {
            EXPECT_FALSE(textures.names[n].empty());
            default_slot |= textures.ids[n] == kFxVideoBTextureId;
        }
    }
    EXPECT_TRUE(default_slot);
}

TEST_F(Trans31LibraryTest, EveryPresetNamesAGroupOfTheLibrary) {
    std::ifstream in(zn::testing::SourceDir() / "effects" / "3dObjectTransitions" / "presets" /
                     "3dObjectTransitions.ini");
    ASSERT_TRUE(in);
    std::string line, section;
    std::set<DWORD> shown;
    int presets = 0;
    while (std::getline(in, line)) {
        // A header line loses its first and last characters, so "[Card]" becomes the section name
        // "Card". Every section other than SETTINGS counts as a preset.
        if (line.size() > 2 && line.front() == '[') {
            section = line.substr(1, line.size() - 2);
            presets += section != "SETTINGS";
            continue;
        }
        // An rfind at position 0 is a prefix test: only lines that begin with "3d Object=" are
        // read.
        if (line.rfind("3d Object=", 0) != 0)
            continue;
        // The ten characters of "3d Object=" are skipped, and the rest is read as hex. For
        // example, "3d Object=80020001" gives 0x80020001.
        const DWORD id = static_cast<DWORD>(std::strtoul(line.c_str() + 10, nullptr, 16));
        EXPECT_GE(m_file.FindEntry(0, id), 0) << section << ": " << std::hex << id;
        shown.insert(id);
    }
    // The preset ids are distinct, and each was found above, so equal counts mean every group is
    // named by some preset.
    EXPECT_EQ(shown.size(), Groups().size()) << "a preset for every object";
    // Having more presets than distinct objects means at least one object is shared by several
    // presets.
    EXPECT_GT(presets, static_cast<int>(shown.size()));
}

}  // namespace
