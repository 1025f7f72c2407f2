/*
 * Tests for the preset library: escaping preset names into file names, the byte layout of a saved
 * preset file, refusing malformed files and paths that leave the root, managing categories and
 * presets, and generating the factory library from the installed plug-ins. The fixture installs
 * Alpha, initialises the library with itself as owner and makes the user folder Mine. Saved writes
 * a preset built from Alpha's defaults, and Entries lists one folder. The tests then read results
 * back with ReadPresetFile and ReadPresetIcon, and check file bytes, folder attributes and the
 * InitPresets registry value.
 */
#include <cstring>
#include <fstream>

#include "fxcore/FxErrors.h"
#include "fxcore/FxSettings.h"
#include "organizer/tests/OrganizerTestKit.h"
#include "platform/kernel/Kernel.h"
#include "platform/registry/Registry.h"

namespace zn::organizer::testing {
namespace {

namespace fs = std::filesystem;

class PresetLibraryTest : public OrganizerFixture {
protected:
    // Mine is made under GetRoot only after Init, so the root it names is the library's own.
    PresetLibraryTest() {
        Install("Alpha");
        m_library.Init(this);
        fs::create_directories(m_library.GetRoot() / "Mine");
    }
    // A saved preset of Alpha in folder under name.
    FxPresetRecord* Saved(const char* folder, const char* name, std::uint32_t kind) {
        // These are EXPECT rather than ASSERT checks because gtest's ASSERT macros cannot be used
        // in a function that returns a pointer; a failure is recorded and the helper goes on.
        EXPECT_TRUE(m_host.Load("Alpha"));
        // The buffer is 100 bytes larger than the record, so its capacity differs from
        // record_size; the round trip later shows that capacity comes from the caller and not from
        // the file.
        FxPresetRecord* record = NewRecord(m_host.GetRecordSize() + 100);
        EXPECT_EQ(m_host.GetDefaults(record), 1);
        record->kind = kind;
        EXPECT_EQ(m_library.SavePreset(record, folder, name, 1), 1);
        return record;
    }
    // Lists one folder in the library's order as pairs of name and kind; folders_only is passed to
    // both the first and the next call, and a folder that cannot be searched gives an empty list.
    std::vector<std::pair<std::string, int>> Entries(const char* path, int folders_only = 0) {
        std::vector<std::pair<std::string, int>> out;
        char name[256];
        int kind = 0;
        HANDLE search = m_library.FindFirstEntry(path, name, &kind, folders_only);
        if (search == INVALID_HANDLE_VALUE)
            return out;
        do {
            out.emplace_back(name, kind);
        } while (m_library.FindNextEntry(search, name, &kind, folders_only));
        m_library.FindClose(search);
        return out;
    }

    CFxPresetLibrary m_library;
};

// Each special character becomes '#' and two lowercase hex digits, e.g. '/' to "#2f" and ':' to
// "#3a". '#' is escaped as well, so "x#41" is stored as "x#2341" and cannot unescape to "xA".
// Non-ASCII text passes through unchanged.
TEST(PresetNameTest, EscapeTable) {
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"A/B: 1", "A#2fB#3a 1"}, {"x#41", "x#2341"},         {"新预置", "新预置"},
        {"a\\b*c?d", "a#5cb#2ac#3fd"}, {"\"<>|", "#22#3c#3e#7c"}, {"plain", "plain"},
    };
    for (const Case& c : cases) {
        char text[256];
        std::strcpy(text, c.name);
        ASSERT_EQ(CFxPresetLibrary::EscapeName(text, sizeof(text)), 1);
        EXPECT_STREQ(text, c.file);
        ASSERT_EQ(CFxPresetLibrary::UnescapeName(text, sizeof(text)), 1);
        EXPECT_STREQ(text, c.name);
    }
    // "a/b/c" escapes to "a#2fb#2fc", which is 9 characters plus the terminator, more than the 8
    // bytes available, so EscapeName returns 0.
    char tight[8] = "a/b/c";
    EXPECT_EQ(CFxPresetLibrary::EscapeName(tight, sizeof(tight)), 0);
}

TEST_F(PresetLibraryTest, FileLayoutAndRoundTrip) {
    FxPresetRecord* record = Saved("Mine", "A/B: 1", FX_PRESET_USER);
    const fs::path file = m_library.GetRoot() / "Mine" / "A#2fB#3a 1.FBP";
    const std::string bytes = ReadBytes(file);
    // The record's first word, its capacity, is not written; the file holds the header and then
    // record_size - 4 bytes of the record.
    ASSERT_EQ(bytes.size(), kFxPresetFileHeader + record->record_size - 4);
    auto word = [&](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    EXPECT_EQ(word(0), kFxPresetMagic);
    EXPECT_EQ(word(4), 0u);
    EXPECT_EQ(word(8), 64u);
    EXPECT_EQ(word(12), static_cast<std::uint32_t>(FX_PRESET_USER));
    // 16 header bytes plus a 64 x 64 icon of 4 bytes per pixel make 16400. The record's stored
    // part starts there, with record_size first and kind after it.
    EXPECT_EQ(word(16400), record->record_size);
    EXPECT_EQ(word(16404), static_cast<std::uint32_t>(FX_PRESET_USER));
    // Byte 19 is the alpha of the icon's first pixel, which follows the 16-byte header.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[16 + 3]), 255);  // icon alpha

    // The listing shows the unescaped name with its extension, while the call below passes it
    // without one.
    EXPECT_EQ(Entries("Mine"), (std::vector<std::pair<std::string, int>>{{"A/B: 1.FBP", FX_ENTRY_PRESET}}));
    FxPresetRecord* back = NewRecord(record->capacity);
    ASSERT_EQ(m_library.ReadPresetFile("Mine", "A/B: 1", back, 1), 1);
    EXPECT_EQ(back->capacity, record->capacity);
    // Everything after the capacity word must match the saved record exactly.
    EXPECT_EQ(std::memcmp(reinterpret_cast<std::uint8_t*>(back) + 4, reinterpret_cast<std::uint8_t*>(record) + 4,
                          record->record_size - 4),
              0);
}

TEST_F(PresetLibraryTest, HostileFilesChangeNothing) {
    FxPresetRecord* good = Saved("Mine", "good", FX_PRESET_USER);
    const std::string bytes = ReadBytes(m_library.GetRoot() / "Mine" / "good.FBP");
    auto with_word = [&](std::size_t at, std::uint32_t value) {
        std::string out = bytes;
        std::memcpy(out.data() + at, &value, 4);
        return out;
    };
    std::string unknown = bytes, escaping = bytes;
    // File offset 16400 + 540 is where the module name is stored in these files; both variants
    // keep the rest of the good file.
    std::memcpy(unknown.data() + 16400 + 540, "Nope\0", 5);
    std::memcpy(escaping.data() + 16400 + 540, "../x\0", 5);
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"record size 0", with_word(16400, 0)},
        {"record size 3", with_word(16400, 3)},
        {"record size 1055", with_word(16400, 1055)},
        {"above capacity", with_word(16400, good->capacity + 1)},
        {"settings size does not match", with_word(16400 + 536, 12345)},
        {"cut short", bytes.substr(0, bytes.size() - 10)},
        {"cut in the header", bytes.substr(0, 100)},
        {"wrong magic", with_word(0, 42118)},
        {"module ../x", escaping},
        {"unknown module", unknown},
        {"empty", ""},
    };
    FxPresetRecord* record = NewRecord(good->capacity);
    // Every byte after the capacity word is filled with 0x5A, so the memcmp below catches any
    // partial write by a refused read.
    std::memset(reinterpret_cast<std::uint8_t*>(record) + 4, 0x5A, good->capacity - 4);
    const std::vector<std::uint8_t> before(reinterpret_cast<std::uint8_t*>(record),
                                           reinterpret_cast<std::uint8_t*>(record) + good->capacity);
    for (const auto& c : cases) {
        // Each case overwrites the same bad.FBP, so only that case's bytes are read.
        std::ofstream(m_library.GetRoot() / "Mine" / "bad.FBP", std::ios::binary | std::ios::trunc) << c.content;
        EXPECT_EQ(m_library.ReadPresetFile("Mine", "bad", record, 1), 0) << c.name;
        EXPECT_EQ(std::memcmp(record, before.data(), before.size()), 0) << c.name;
    }
    // Paths that leave the library are refused before anything is touched.
    EXPECT_EQ(m_library.ReadPresetFile("../Mine", "good", record, 1), 0);
    EXPECT_EQ(m_library.DeleteCategory(".."), 0);
    EXPECT_EQ(m_library.CreateCategory("Mine", ".."), 0);
    EXPECT_EQ(m_library.MoveCategory("Mine", "", "../outside"), 0);
}

TEST_F(PresetLibraryTest, CategoriesAndPresets) {
    Saved("Mine", "Red", FX_PRESET_USER);
    char name[256] = "red";
    EXPECT_EQ(m_library.IsNameFree("Mine", "RED", 1), 0);  // without case
    // The suffix " (1)" is appended to the caller's spelling, because "red" collides with "Red"
    // when case is ignored.
    ASSERT_EQ(m_library.MakeUniqueName("Mine", name, 1), 1);
    EXPECT_STREQ(name, "red (1)");
    name[0] = '\0';
    // An empty name gets the default preset name.
    ASSERT_EQ(m_library.MakeUniqueName("Mine", name, 1), 1);
    EXPECT_STREQ(name, "新预置");
    ASSERT_EQ(m_library.MakeCategoryName("", name), 1);
    EXPECT_STREQ(name, "New Category");
    ASSERT_EQ(m_library.CreateCategory("", name), 1);
    // Once "New Category" exists, the next suggestion takes the suffix " (1)".
    ASSERT_EQ(m_library.MakeCategoryName("", name), 1);
    EXPECT_STREQ(name, "New Category (1)");

    // A factory category: marked, listed as kind 1; a copy of it is the user's, marker-free,
    // its factory presets turned into user presets with the same icon.
    const fs::path factory = m_library.GetRoot() / "Factory";
    ASSERT_TRUE(CreateDirectory(factory.c_str(), nullptr));
    // The read-only attribute is what marks a factory folder; the listing below reports it as
    // FX_ENTRY_FACTORY.
    ASSERT_TRUE(SetFileAttributes(factory.c_str(), FILE_ATTRIBUTE_READONLY));
    Saved("Factory", "Blue", FX_PRESET_FACTORY);
    fs::create_directories(factory / "Sub");
    Saved("Factory/Sub", "Deep", FX_PRESET_FACTORY);
    EXPECT_EQ(Entries("", 1), (std::vector<std::pair<std::string, int>>{
                                  {"Factory", FX_ENTRY_FACTORY}, {"Mine", FX_ENTRY_USER}, {"New Category", FX_ENTRY_USER}}));
    FxPresetRecord* buffer = NewRecord(m_host.GetRecordSize() + 100);
    ASSERT_EQ(m_library.CopyCategory("Factory", "Mine", "Copied", buffer), 1);
    // The copy's attributes are exactly FILE_ATTRIBUTE_DIRECTORY, so the read-only marker was not
    // carried over.
    EXPECT_EQ(GetFileAttributes((m_library.GetRoot() / "Mine" / "Copied").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    FxPresetFileHeader original{}, copy{};
    ASSERT_EQ(m_library.ReadPresetIcon("Factory", "Blue", &original, 1), 1);
    ASSERT_EQ(m_library.ReadPresetIcon("Mine/Copied", "Blue", &copy, 1), 1);
    EXPECT_EQ(copy.kind, static_cast<std::uint32_t>(FX_PRESET_USER));
    EXPECT_EQ(std::memcmp(copy.icon, original.icon, sizeof(copy.icon)), 0);
    FxPresetRecord* read = NewRecord(buffer->capacity);
    // The copy is recursive, and presets in subfolders become user presets too.
    ASSERT_EQ(m_library.ReadPresetFile("Mine/Copied/Sub", "Deep", read, 1), 1);
    EXPECT_EQ(read->kind, static_cast<std::uint32_t>(FX_PRESET_USER));
    EXPECT_EQ(m_library.CopyCategory("Mine", "Mine/Copied", "Loop", buffer), 0);  // never into itself

    // Rename, move, delete.
    ASSERT_EQ(m_library.RenamePreset("Mine", "Red", "Scarlet", 1), 1);
    EXPECT_EQ(m_library.IsNameFree("Mine", "Red", 1), 1);
    ASSERT_EQ(m_library.MovePreset("Mine", "New Category", "Scarlet", 1), 1);
    ASSERT_EQ(m_library.MoveCategory("New Category", "Mine", "Moved"), 1);
    EXPECT_TRUE(fs::exists(m_library.GetRoot() / "Mine" / "Moved" / "Scarlet.FBP"));
    // The factory folder is removed along with its presets, although it is read-only.
    ASSERT_EQ(m_library.DeleteCategory("Factory"), 1);
    EXPECT_FALSE(fs::exists(factory));
}

TEST_F(PresetLibraryTest, GenerateBuildsTheFactoryLibraryOnce) {
    Install("Beta");
    Install("BadCategory");
    fs::remove_all(m_library.GetRoot());
    m_client.ClearError();
    // Beta's icons do not render: they get the "fx" picture and the rest goes on; the
    // plug-in whose category is no folder name is skipped with an error.
    EXPECT_EQ(m_library.Generate(nullptr), 0);
    EXPECT_EQ(m_client.GetError(), FX_ERR_FAILED);
    const fs::path root = m_library.GetRoot();
    EXPECT_EQ(GetFileAttributes(root.c_str()) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
    for (const char* folder : {"Tests", "Tests/Alpha", "Tests/Beta"})
        EXPECT_EQ(GetFileAttributes((root / folder).c_str()) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY)
            << folder;
    // The shared 常用 folders and Beta's own 自定义 subfolder are created plain, without the factory
    // marker.
    for (const char* folder : {"常用-1", "常用-2", "常用-3", "Tests/Beta/自定义"})
        EXPECT_EQ(GetFileAttributes((root / folder).c_str()), FILE_ATTRIBUTE_DIRECTORY) << folder;
    EXPECT_EQ(Entries("Tests/Alpha"), (std::vector<std::pair<std::string, int>>{{"A/B: 1.FBP", FX_ENTRY_PRESET},
                                                                             {"Red.FBP", FX_ENTRY_PRESET}}));
    EXPECT_TRUE(fs::exists(root / "Tests" / "Beta" / "Default.FBP"));
    EXPECT_TRUE(fs::exists(root / "Tests" / "Beta" / "自定义" / "Mine.FBP"));
    FxPresetFileHeader header{};
    ASSERT_EQ(m_library.ReadPresetIcon("Tests/Beta", "Default", &header, 1), 1);
    EXPECT_EQ(header.kind, static_cast<std::uint32_t>(FX_PRESET_FACTORY));
    // The first pixel in blue, green, red order is 119, 68, 0, the background of the "fx" picture
    // RGB(0, 68, 119) that stands in for icons that fail to render.
    EXPECT_EQ((std::vector<int>{header.icon[0], header.icon[1], header.icon[2]}), (std::vector<int>{119, 68, 0}));
    ASSERT_EQ(m_library.ReadPresetIcon("Tests/Beta/自定义", "Mine", &header, 1), 1);
    EXPECT_EQ(header.kind, static_cast<std::uint32_t>(FX_PRESET_USER));
    // The default "1" makes the check fail if the value is missing rather than written as "0".
    EXPECT_EQ(zn::registry::ReadString(HKEY_LOCAL_MACHINE, kFxProductKey, "InitPresets", "1"), "0");
    EXPECT_EQ(m_progress.lines.front(), "show 生成结果预置图标(请等待)");
    EXPECT_EQ(m_progress.lines.back(), "close");
    EXPECT_GE(m_progress.pumps, 4);

    // A second run does nothing.
    fs::remove(root / "Tests" / "Alpha" / "Red.FBP");
    m_progress.lines.clear();
    // With InitPresets at "0" the call succeeds at once: no file is rewritten and no progress is
    // shown.
    EXPECT_EQ(m_library.Generate(nullptr), 1);
    EXPECT_FALSE(fs::exists(root / "Tests" / "Alpha" / "Red.FBP"));
    EXPECT_TRUE(m_progress.lines.empty());
}

// Factory folders left without their read-only marker (a build that stopped between making
// and marking them) are marked again by a regeneration; the user's folders stay writable.
TEST_F(PresetLibraryTest, RegenerationMarksFactoryFoldersLeftUnmarked) {
    const fs::path root = m_library.GetRoot();
    // Setting InitPresets to "1" makes Generate run again.
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "InitPresets", "1");
    ASSERT_EQ(m_library.Generate(nullptr), 1);
    for (const char* folder : {"", "Tests", "Tests/Alpha"})
        ASSERT_TRUE(SetFileAttributes((root / folder).c_str(), FILE_ATTRIBUTE_DIRECTORY)) << folder;
    ASSERT_EQ(GetFileAttributes((root / "Tests").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "InitPresets", "1");
    EXPECT_EQ(m_library.Generate(nullptr), 1);
    for (const char* folder : {"", "Tests", "Tests/Alpha"})
        EXPECT_EQ(GetFileAttributes((root / folder).c_str()) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY)
            << folder;
    for (const char* folder : {"Mine", "常用-1"})
        EXPECT_EQ(GetFileAttributes((root / folder).c_str()), FILE_ATTRIBUTE_DIRECTORY) << folder;
    // The regeneration also wrote Alpha's presets again.
    EXPECT_TRUE(fs::exists(root / "Tests" / "Alpha" / "Red.FBP"));
}

TEST_F(PresetLibraryTest, OneModuleIsAllOfTheProgress) {
    fs::remove_all(m_library.GetRoot());
    EXPECT_EQ(m_library.Generate(nullptr), 1);
    // With only Alpha installed, that single module's progress reaches 1.000000 on its own.
    EXPECT_NE(std::find(m_progress.lines.begin(), m_progress.lines.end(), "progress 1.000000"), m_progress.lines.end());
}

}  // namespace
}  // namespace zn::organizer::testing
