// The replaceable textures of object files, hostile files included, and the material
// page's rule for when the user's replacements are reset.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "effects/objects/CFxMaterialPage.h"
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsIds.h"
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsParams.h"
#include "effects/objects/FxReplaceableTextures.h"
#include "fxcore/FxCommonClient.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "scene/testing/ObjectLibraryFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace zn::scene::testing;

// If Build fails, the error text is reported as a non-fatal failure and an empty string is
// returned, so the caller writes an empty file.
std::string ImageMaterialTest(const zn::tagwriter::TagFileWriter& writer) {
    const zn::Result<std::string> image = writer.Build();
    EXPECT_TRUE(image) << image.Err().text;
    return image ? image.Value() : std::string();
}

void WriteFileMaterialTest(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The ofstream is a temporary that closes at the end of the statement, so the bytes are on
    // disk before the next line reads the file.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The product's DestDir value is pointed at the temp directory, so the code that resolves
        // the library path finds the file written below. The material page test checks this
        // through GetLibraryPath.
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", m_dest.Path().string());
        // Each test starts with the TexturesLibrary fixture written at the library location.
        WriteFileMaterialTest(Library(), ImageMaterialTest(TexturesLibrary()));
    }
    fs::path Library() const { return m_dest.Path() / "Artwork" / "Objects" / "3dObjectTransitions.KWO"; }
    fs::path File(const char* name) const { return m_dest.Path() / name; }

    zn::testing::ScopedTempDir m_dest;
};

// Listing a group must give the top group's three textures in walk order, each with its name.
// Another group gives its own one texture. An absent group index or a missing file gives a count
// of 0.
TEST_F(MaterialTest, LibraryGroupsAreWalkedDepthFirstOnce) {
    const FxReplaceableTextures top = FxListLibraryTextures(Library().c_str(), kTop, 1033);
    ASSERT_EQ(top.count, 3);
    EXPECT_EQ(top.ids[0], kTextureA);
    EXPECT_EQ(top.ids[1], kTextureB);
    EXPECT_EQ(top.ids[2], kTextureC);
    EXPECT_EQ(top.names[0], "a");
    EXPECT_EQ(top.names[1], "b");
    EXPECT_EQ(top.names[2], "c");

    const FxReplaceableTextures other = FxListLibraryTextures(Library().c_str(), kOther, 1033);
    ASSERT_EQ(other.count, 1);
    EXPECT_EQ(other.names[0], "d");
    EXPECT_EQ(FxListLibraryTextures(Library().c_str(), Id(FX_TAG_GROUP, 9), 1033).count, 0);
    EXPECT_EQ(FxListLibraryTextures(File("missing.KWO").c_str(), kTop, 1033).count, 0);

    // A custom object file lists its directory in order.
    const FxReplaceableTextures custom = FxListCustomTextures(Library().c_str(), 1033);
    ASSERT_EQ(custom.count, 4);
    EXPECT_EQ(custom.ids[3], kTextureD);
}

TEST_F(MaterialTest, HostileFilesListNothing) {
    const std::string good = ImageMaterialTest(TexturesLibrary());
    // Cutting 40 bytes off the end leaves the header claiming data the file no longer holds.
    std::string short_file = good.substr(0, good.size() - 40);
    std::string long_directory = good;
    FxTagHeader header;
    // The header is copied out, its entry_count raised by 1000 and copied back, so the directory
    // claims 1000 entries past the real ones.
    std::memcpy(&header, long_directory.data(), sizeof header);
    header.entry_count += 1000;
    std::memcpy(long_directory.data(), &header, sizeof header);
    zn::tagwriter::TagFileWriter looped;
    looped.AddTag(kTextureA, "abcd", {1, 1, 0, 1});
    // kTop lists itself as a child, next to its one texture.
    looped.AddContainer(kTop, {kTop, kTextureA});
    // The writer may refuse a self-containing group; the image is then empty, and the looped check
    // below is skipped.
    const std::string looped_image = ImageMaterialTest(looped);

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"short.KWO", short_file}, {"directory.KWO", long_directory}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileMaterialTest(File(c.name), c.bytes);
        // Both the custom listing and the group listing must come back empty for each damaged
        // file.
        EXPECT_EQ(FxListCustomTextures(File(c.name).c_str(), 1033).count, 0);
        EXPECT_EQ(FxListLibraryTextures(File(c.name).c_str(), kTop, 1033).count, 0);
    }
    // A group inside itself is entered once (or the file is refused): never more than
    // its one texture.
    if (!looped_image.empty()) {
        WriteFileMaterialTest(File("looped.KWO"), looped_image);
        // The self-contained group may be entered once or refused, so 0 or 1 textures are
        // accepted.
        EXPECT_LE(FxListLibraryTextures(File("looped.KWO").c_str(), kTop, 1033).count, 1);
    }
}

// Slot 0 carries the user's replacement; rows say how the object choice changes.
TEST_F(MaterialTest, ReplacementsResetOnlyWhenTheCustomObjectChanges) {
    // Both files have the same contents, so the only thing that differs between them is the path.
    WriteFileMaterialTest(File("mine.KWO"), ImageMaterialTest(TexturesLibrary()));
    WriteFileMaterialTest(File("other.KWO"), ImageMaterialTest(TexturesLibrary()));
    const struct {
        const char* change;
        std::uint32_t object_id;
        std::uint32_t custom;
        const char* path;
        bool reset;
    } rows[] = {
        {"same choice", kTop, 0, "", false},
        {"another library group", kOther, 0, "", false},
        {"custom object switched on", kTop, 1, "mine.KWO", true},
        {"path changed while off", kTop, 0, "other.KWO", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        // Each row builds a fresh record and page, and refreshes once so the slots are filled from
        // kTop; slot 2 then holds kTextureC. It then sets a replacement on slot 0, applies the
        // row's change and refreshes again.
        Fx3dObjectTransitionsParams p{};
        p.object_id = kTop;
        FxSettingsView view;
        // The view's base points straight at p, so the page reads and writes this record in place.
        view.base = reinterpret_cast<std::uint8_t*>(&p);
        CFxMaterialPage page(IDD_OBJECT_MATERIAL, IDS_OBJECT_MATERIAL_TITLE, &view, kFx3dObjectTransitionsLayout,
                             IDC_OBJECT_TEXTURE_ACTIVE, IDC_OBJECT_TEXTURE_NAME);
        EXPECT_EQ(page.GetLibraryPath(), Library().string());
        page.Refresh(nullptr);
        EXPECT_EQ(p.slots[2].texture_id, kTextureC);
        p.slots[0].replace = 1;
        p.slots[0].source = FX_TEXSRC_VIDEO_A;
        std::strcpy(p.slots[0].bitmap, "x.bmp");
        p.object_id = row.object_id;
        p.use_custom_object = row.custom;
        // Rows without a file get an empty custom path.
        std::strcpy(p.custom_object, row.path[0] ? File(row.path).c_str() : "");
        page.Refresh(nullptr);
        // A reset clears the replace flag, returns the source to bitmap and empties the bitmap
        // name. Only the row that switches the custom object on expects this; changing the path
        // while the custom object is off keeps the replacement.
        EXPECT_EQ(p.slots[0].replace, row.reset ? 0u : 1u);
        EXPECT_EQ(p.slots[0].source, row.reset ? FX_TEXSRC_BITMAP : FX_TEXSRC_VIDEO_A);
        EXPECT_STREQ(p.slots[0].bitmap, row.reset ? "" : "x.bmp");
    }

    // With the custom object on, another custom file resets again; slots past the found
    // ones get id 0 and the selection returns to the first.
    Fx3dObjectTransitionsParams p{};
    p.use_custom_object = 1;
    std::strcpy(p.custom_object, File("mine.KWO").c_str());
    // A texture_active of 4 points past the four textures the file holds.
    p.texture_active = 4;
    FxSettingsView view;
    view.base = reinterpret_cast<std::uint8_t*>(&p);
    CFxMaterialPage page(IDD_OBJECT_MATERIAL, IDS_OBJECT_MATERIAL_TITLE, &view, kFx3dObjectTransitionsLayout,
                         IDC_OBJECT_TEXTURE_ACTIVE, IDC_OBJECT_TEXTURE_NAME);
    // A single refresh fills slots 0 to 3 from mine.KWO, gives slot 4 id 0 and moves the selection
    // from 4 back to 0.
    page.Refresh(nullptr);
    EXPECT_EQ(p.slots[3].texture_id, kTextureD);
    EXPECT_EQ(p.slots[4].texture_id, 0u);
    EXPECT_EQ(p.texture_active, 0u);
    p.slots[1].replace = 1;
    std::strcpy(p.custom_object, File("other.KWO").c_str());
    // Changing the custom path while the custom object is on makes Refresh return nonzero. Slot
    // 1's replacement is cleared, and its texture id is filled again from the new file.
    EXPECT_NE(page.Refresh(nullptr), 0);
    EXPECT_EQ(p.slots[1].replace, 0u);
    EXPECT_EQ(p.slots[1].texture_id, kTextureB);
}

}  // namespace
