/*
 * Exercises the tag file classes end to end. Each test builds a fixture with TagFileWriter in a
 * fresh temporary directory and opens it through CFxTagFile, CFxTagContainer and CFxTagStream. It
 * then checks both the values read back and the exact bytes on disk. The tests cover string lookup
 * with language fallback, directory search, read-only handling, error names, the sorted and
 * compact rewrite on release, damaged files, repeated ids and failed rewrites. The byte helpers
 * read and patch the header, the directory entries and single fields of an in-memory image, so a
 * test can damage a valid file precisely or spell out the expected one field by field.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "fxcore/CFxTagContainer.h"
#include "fxcore/CFxTagFile.h"
#include "fxcore/CFxTagStream.h"
#include "fxcore/tests/FileFaults.h"
#include "platform/kernel/Kernel.h"
#include "platform/testing/TestEnv.h"
#include "tools/tagwriter/TagFileWriter.h"

namespace {

using zn::tagwriter::TagFileWriter;

// After a rewrite the directory orders ids by high word, higher first, and then by low word, lower
// first. A FindEntry query whose low word is zero matches any id with that high word. kGroup and
// kObject are the ids the tests make into containers.
constexpr DWORD kGroup = 0x80020001;
constexpr DWORD kObject = 0x80010001;
constexpr DWORD kAlpha = 0x00010001;
constexpr DWORD kBeta = 0x00010002;
constexpr DWORD kImage = 0x00020001;
constexpr DWORD kAdded = 0x00030001;

// Goes through the kernel's atomic replace. A failed assertion ends only this helper, not the
// calling test.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(path, bytes));
}

template <typename T>
void Put(std::string& out, const T& value) {
    // Appends the raw in-memory bytes of value, so records come out in host byte order with the
    // struct's own layout, padding included.
    out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

template <typename T>
void Poke(std::string& image, std::size_t offset, T value) {
    // Refuses writes that would run past the image; a DWORD at offset 8, for example, needs an
    // image of at least 12 bytes.
    ASSERT_LE(offset + sizeof(T), image.size());
    std::memcpy(image.data() + offset, &value, sizeof(T));
}

FxTagHeader HeaderOf(const std::string& image) {
    FxTagHeader header;
    // The header is the image's first sizeof(FxTagHeader) bytes. It is copied out with memcpy
    // because a string gives no alignment for the struct.
    std::memcpy(&header, image.data(), sizeof(header));
    return header;
}

FxTagEntry EntryOf(const std::string& image, int i) {
    FxTagEntry entry;
    // Entry i sits at directory_offset + i * sizeof(FxTagEntry). The offset comes from the image's
    // own header, so it follows any header field a test has already poked.
    std::memcpy(&entry, image.data() + HeaderOf(image).directory_offset + i * sizeof(FxTagEntry), sizeof(entry));
    return entry;
}

std::size_t EntryField(const std::string& image, int i, std::size_t field) {
    // Byte position of a field inside entry i. The tests use 0 for the id, 4 for data_offset, 8
    // for data_size and 12 for the first attribute, the order in which the expected entries below
    // are built.
    return HeaderOf(image).directory_offset + i * sizeof(FxTagEntry) + field;
}

std::string Text(CFxTagList& list, DWORD id, WORD language) {
    // The buffer starts empty, so a lookup that writes nothing yields an empty string.
    char buffer[64] = "";
    list.GetString(id, buffer, sizeof(buffer), language);
    return buffer;
}

class TagFileTest : public ::testing::Test {
protected:
    // Each test gets its own ScopedTempDir, so fixture files never meet across tests.
    std::filesystem::path PathOf(const char* name) const { return m_dir.Path() / name; }

    std::filesystem::path WriteFixture(const TagFileWriter& writer, const char* name = "Library.KWO") {
        std::filesystem::path path = PathOf(name);
        const zn::Result<void> written = writer.Write(path);
        // EXPECT rather than ASSERT keeps the helper returning a path; a failed write then shows
        // up as a failed Open in the test.
        EXPECT_TRUE(written) << written.Err().text;
        return path;
    }

    zn::testing::ScopedTempDir m_dir;
};

TEST_F(TagFileTest, StringsFallBackToEnglishThenToTheFirstRecord) {
    TagFileWriter writer;
    writer.AddTag(kAlpha, "a");
    writer.AddTag(kBeta, "b");
    writer.AddString(kAlpha, 1031, "Kugel");
    writer.AddString(kAlpha, 1033, "Sphere");
    writer.AddString(kBeta, 1031, "Würfel");
    CFxTagFile file;
    // FALSE opens read-only; Open returns 1 on success throughout these tests.
    ASSERT_EQ(file.Open(WriteFixture(writer).c_str(), FALSE), 1);

    // kAlpha has records in two languages; a language with no record of its own falls back to the
    // 1033 one.
    EXPECT_EQ(Text(file, kAlpha, 1036), "Sphere");
    EXPECT_EQ(Text(file, kAlpha, 1031), "Kugel");
    EXPECT_EQ(Text(file, kAlpha, 0), "Sphere");  // 0 = the default language, 1033
    // kBeta has only a 1031 record, so every other language, 1033 included, falls back to the
    // first record.
    EXPECT_EQ(Text(file, kBeta, 1033), "Würfel");
    EXPECT_EQ(Text(file, kBeta, 2052), "Würfel");
    // A tag with no string record reports size 0.
    EXPECT_EQ(file.GetString(kImage, nullptr, 0, 1033), 0);

    // The size with and without a buffer; a cut never splits the two-byte "ü".
    EXPECT_EQ(file.GetString(kBeta, nullptr, 0, 1031), 8);
    char cut[3];
    // The return is the full size even when the buffer is too small: 7 UTF-8 bytes plus the NUL
    // gives 8. With three bytes, "W" plus the two-byte "ü" plus a NUL would need four, so only "W"
    // is copied.
    EXPECT_EQ(file.GetString(kBeta, cut, sizeof(cut), 1031), 8);
    EXPECT_STREQ(cut, "W");
    char by_index[16];
    // Records are indexed per tag in the order written: 0 is "Kugel" and 1 is "Sphere", whose 6
    // characters plus the NUL give 7. Index 2 does not exist and gives 0.
    EXPECT_EQ(file.GetStringByIndex(kAlpha, 1, by_index, sizeof(by_index)), 7);
    EXPECT_STREQ(by_index, "Sphere");
    EXPECT_EQ(file.GetStringByIndex(kAlpha, 2, by_index, sizeof(by_index)), 0);
    // Release returns 1 here because the close succeeds; the failed-rewrite test shows it
    // returning 0.
    EXPECT_EQ(file.Release(), 1);
}

TEST_F(TagFileTest, FindEntryWithIndexZeroFindsTheFirstOfTheType) {
    TagFileWriter writer;
    writer.AddTag(0x00050003, "");
    writer.AddTag(0x00050007, "");
    writer.AddTag(0x00060001, "");
    CFxTagFile file;
    ASSERT_EQ(file.Open(WriteFixture(writer).c_str(), FALSE), 1);
    // Directory order: type 6 first, then 5 by index.
    EXPECT_EQ(file.GetEntryId(nullptr, 0), 0x00060001u);
    // The first entry of high word 5 at or after index 0 is index 1. Starting at 2 skips it and
    // finds 0x00050007.
    EXPECT_EQ(file.FindEntry(0, 0x00050000), 1);
    EXPECT_EQ(file.FindEntry(2, 0x00050000), 2);
    EXPECT_EQ(file.FindEntry(0, 0x00050007), 2);
    // An exact query that matches nothing gives -1, as does a high word with no entries at all.
    EXPECT_EQ(file.FindEntry(0, 0x00050001), -1);
    EXPECT_EQ(file.FindEntry(0, 0x00070000), -1);
    // An index past the last entry gives id 0.
    EXPECT_EQ(file.GetEntryId(nullptr, 3), 0u);
    file.Release();
}

TEST_F(TagFileTest, EmptyContainerOpenedForWritingClosesUnchanged) {
    TagFileWriter writer;
    writer.AddContainer(kGroup, {});
    const std::filesystem::path path = WriteFixture(writer);
    // The bytes are captured before opening for writing, to prove that opening and closing without
    // a change writes nothing.
    const std::string before = zn::testing::FileBytes(path);
    CFxTagFile file;
    ASSERT_EQ(file.Open(path.c_str(), TRUE), 1);
    CFxTagContainer group;
    // FindEntry(0, kGroup) supplies the directory index that the container opens by.
    ASSERT_EQ(group.Open(&file, file.FindEntry(0, kGroup), TRUE), 1);
    EXPECT_EQ(group.GetChildCount(), 0);
    EXPECT_EQ(group.Close(), 1);
    EXPECT_EQ(file.Release(), 1);
    EXPECT_EQ(zn::testing::FileBytes(path), before);
}

TEST_F(TagFileTest, ReadOnlyFileOpensReadOnlyAndRefusesChanges) {
    TagFileWriter writer;
    writer.AddTag(kAlpha, "abc");
    std::filesystem::path path = WriteFixture(writer);
    std::string before = zn::testing::FileBytes(path);
    // Makes the fixture unwritable, so opening with TRUE must fall back to read-only rather than
    // fail.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);

    CFxTagFile file;
    ASSERT_EQ(file.Open(path.c_str(), TRUE), 1);
    EXPECT_TRUE(file.IsReadOnly());
    // Every write path (the file, a new entry, a stream opened for writing, a stream write) fails
    // with FXFILE_ERROR_READ_ONLY, while reading still works.
    EXPECT_EQ(file.PutString(kAlpha, "x", 0), 0);
    EXPECT_EQ(file.GetError(), FXFILE_ERROR_READ_ONLY);
    EXPECT_EQ(file.CreateEntry(kBeta, nullptr), -1);
    EXPECT_EQ(file.GetError(), FXFILE_ERROR_READ_ONLY);
    CFxTagStream stream;
    EXPECT_EQ(stream.Open(&file, 0, TRUE), 0);
    EXPECT_EQ(stream.GetError(), FXFILE_ERROR_READ_ONLY);
    ASSERT_EQ(stream.Open(&file, 0, FALSE), 1);
    EXPECT_EQ(stream.Write("zz", 2), 0u);
    EXPECT_EQ(stream.GetError(), FXFILE_ERROR_READ_ONLY);
    char data[4] = "";
    EXPECT_EQ(stream.ReadAt(0, data, 3), 3u);
    EXPECT_STREQ(data, "abc");
    // Committing a stream that changed nothing succeeds even on a read-only file.
    EXPECT_EQ(stream.Commit(), 1);
    EXPECT_EQ(file.Release(), 1);
    EXPECT_EQ(zn::testing::FileBytes(path), before);
}

TEST_F(TagFileTest, PutStringSkipsOnlyTheSameTextOfTheSameTag) {
    TagFileWriter writer;
    writer.AddTag(kAlpha, "");
    writer.AddTag(kBeta, "");
    writer.AddString(kAlpha, 1033, "Same");
    std::filesystem::path path = WriteFixture(writer);
    std::string before = zn::testing::FileBytes(path);

    CFxTagFile file;
    ASSERT_EQ(file.Open(path.c_str(), TRUE), 1);
    // Writing the text the tag already has in that language returns 0 and leaves the file clean.
    EXPECT_EQ(file.PutString(kAlpha, "Same", 1033), 0);
    EXPECT_FALSE(file.IsDirty());
    // Another tag with the same text still gets its own record.
    EXPECT_EQ(file.PutString(kBeta, "Same", 0), 1);
    EXPECT_EQ(Text(file, kBeta, 1033), "Same");
    // A different text for the same tag and language overwrites the record instead of adding a
    // second one.
    EXPECT_EQ(file.PutString(kAlpha, "Other", 1033), 1);
    EXPECT_EQ(Text(file, kAlpha, 1033), "Other");
    EXPECT_EQ(file.GetStringByIndex(kAlpha, 1, nullptr, 0), 0);  // replaced, not added
    EXPECT_EQ(file.Release(), 1);
    // Release wrote the changes back, so the bytes differ.
    EXPECT_NE(zn::testing::FileBytes(path), before);
}

TEST_F(TagFileTest, ErrorNames) {
    char name[kFxFileErrorNameSize];
    // Codes 3 and 15 have names. Codes from 16 up return 0 and empty the buffer, which is why "x"
    // is written into it first.
    EXPECT_EQ(FxFileErrorName(3, name), 1);
    EXPECT_STREQ(name, "FXFILE_ERROR_INVALID_FILE");
    EXPECT_EQ(FxFileErrorName(15, name), 1);
    EXPECT_STREQ(name, "FXFILE_ERROR_UNKNOWN");
    for (DWORD code : {16u, 63u}) {
        std::strcpy(name, "x");
        EXPECT_EQ(FxFileErrorName(code, name), 0);
        EXPECT_STREQ(name, "");
    }
}

// The fixture: a group with two children and two English/German names, then edited.
TEST_F(TagFileTest, RewriteIsSortedCompactAndByteExact) {
    TagFileWriter writer;
    writer.AddTag(kBeta, "bb", {5, 6, 7, 8});
    writer.AddTag(kAlpha, "alpha", {1, 2, 3, 4});
    writer.AddTag(kImage, "IMAGE123");
    writer.AddContainer(kGroup, {kBeta, kAlpha}, {0, 9, 0, 0});
    writer.AddString(kAlpha, 1033, "One");
    writer.AddString(kAlpha, 1031, "Eins");
    std::filesystem::path path = WriteFixture(writer);

    CFxTagFile file;
    ASSERT_EQ(file.Open(path.c_str(), TRUE), 1);
    CFxTagContainer group;
    ASSERT_EQ(group.Open(&file, file.FindEntry(0, kGroup), TRUE), 1);
    // The fixture group holds kBeta and kAlpha. Adding kImage succeeds once, a repeat fails with
    // FXFILE_ERROR_TAG_EXIST, and an id with no entry is refused.
    EXPECT_EQ(group.GetChildCount(), 2);
    EXPECT_EQ(group.AddChild(kImage), 1);
    EXPECT_EQ(group.AddChild(kImage), 0);
    EXPECT_EQ(group.GetError(), FXFILE_ERROR_TAG_EXIST);
    EXPECT_EQ(group.AddChild(0x00090009), 0);  // no such tag
    EXPECT_EQ(group.Close(), 1);

    // Growing alpha moves its data to the end of the data area.
    const DWORD data_end = file.GetDataStream()->GetSize();
    CFxTagStream grow;
    ASSERT_EQ(grow.Open(&file, file.FindEntry(0, kAlpha), TRUE), 1);
    // Writing at offset 5 of the five-byte "alpha" appends, giving "alphabeta" of 9 bytes.
    EXPECT_EQ(grow.WriteAt(5, "beta", 4), 4u);
    EXPECT_EQ(grow.GetSize(), 9u);
    EXPECT_EQ(grow.Commit(), 1);
    FxTagEntry alpha;
    // Each GetEntry here is paired with a CommitEntry that passes no entry and no data.
    ASSERT_EQ(file.GetEntry(file.FindEntry(0, kAlpha), &alpha, nullptr, FALSE), 1);
    ASSERT_EQ(file.CommitEntry(file.FindEntry(0, kAlpha), nullptr, nullptr, FALSE), 1);
    EXPECT_EQ(alpha.data_offset, data_end);
    EXPECT_EQ(alpha.data_size, 9u);

    CFxTagStream added;
    ASSERT_EQ(added.Create(&file, kAdded), 1);
    EXPECT_EQ(added.Write("new", 3), 3u);
    // Attributes set on the stream's entry before Commit are stored with it; 77 reappears in the
    // expected directory.
    added.GetEntry().attributes[2] = 77;
    EXPECT_EQ(added.Commit(), 1);

    EXPECT_EQ(file.PutString(kBeta, "Zwei", 1031), 1);
    EXPECT_EQ(file.PutString(kBeta, "Two", 1033), 1);
    // A single reference remains, so Release closes the file and writes the edited image.
    EXPECT_EQ(file.GetRefCount(), 1);
    EXPECT_EQ(file.Release(), 1);
    EXPECT_FALSE(file.IsOpen());

    // The expected image, written out field by field.
    std::string strings;
    // Each record is an FxTagStringHeader, then the text and a NUL. The size field is strlen + 9,
    // for example 12 for "One", covering the 8 header bytes as well.
    auto string_record = [&](DWORD id, WORD language, const char* text) {
        Put(strings, FxTagStringHeader{id, static_cast<WORD>(std::strlen(text) + 9), language});
        strings += text;
        strings += '\0';
    };
    // String records keep their order: alpha's two from the fixture, then beta's two in the order
    // PutString added them.
    string_record(kAlpha, 1033, "One");
    string_record(kAlpha, 1031, "Eins");
    string_record(kBeta, 1031, "Zwei");
    string_record(kBeta, 1033, "Two");
    std::string children;
    // The group's child list comes out in directory order, each record holding the child's new
    // directory index: 2, 3 and 4, after kGroup at 0 and kAdded at 1.
    Put(children, FxTagChild{kImage, 2});
    Put(children, FxTagChild{kAlpha, 3});
    Put(children, FxTagChild{kBeta, 4});
    // Directory order after the rewrite: the group first, then the 0x0003, 0x0002 and 0x0001 ids,
    // alpha before beta. The group's first attribute now counts its 3 children, 24 bytes of child
    // records.
    const std::vector<std::pair<FxTagEntry, std::string>> tags = {
        {{kGroup, 0, 24, {3, 9, 0, 0}}, children},
        {{kAdded, 0, 3, {0, 0, 77, 0}}, "new"},
        {{kImage, 0, 8, {0, 0, 0, 0}}, "IMAGE123"},
        {{kAlpha, 0, 9, {1, 2, 3, 4}}, "alphabeta"},
        {{kBeta, 0, 2, {5, 6, 7, 8}}, "bb"},
    };
    std::string expected;
    // The header fields are the magic, directory offset 24, entry size 28, string table size, 5
    // entries, and data offset 24 + 5 * 28 = 164, right after the directory.
    Put(expected, FxTagHeader{{'K', 'W', 'O', 'F'}, 24, 28, static_cast<DWORD>(strings.size()), 5, 24 + 5 * 28});
    // Tag data offsets are relative to the data offset and start after the string table, packed
    // back to back in directory order.
    DWORD offset = static_cast<DWORD>(strings.size());
    // Binding by value gives a mutable copy of each entry to fill in.
    for (auto [entry, data] : tags) {
        entry.data_offset = offset;
        offset += entry.data_size;
        Put(expected, entry);
    }
    expected += strings;
    for (const auto& tag : tags)
        expected += tag.second;
    EXPECT_EQ(zn::testing::FileBytes(path), expected);

    // Reopened, everything reads back.
    ASSERT_EQ(file.Open(path.c_str(), FALSE), 1);
    EXPECT_EQ(Text(file, kBeta, 1036), "Two");
    EXPECT_EQ(Text(file, kBeta, 1031), "Zwei");
    EXPECT_EQ(Text(file, kAlpha, 1031), "Eins");
    CFxTagContainer reread;
    ASSERT_EQ(reread.Open(&file, 0, FALSE), 1);
    ASSERT_EQ(reread.GetChildCount(), 3);
    EXPECT_EQ(reread.GetChildId(1), kAlpha);
    CFxTagStream child;
    ASSERT_EQ(child.Open(&reread, 1, FALSE), 1);
    char data[16] = "";
    // Read asks for 16 bytes and returns the 9 the child holds.
    EXPECT_EQ(child.Read(data, sizeof(data)), 9u);
    EXPECT_STREQ(data, "alphabeta");
    EXPECT_EQ(reread.Close(), 0);  // the child is still open
    EXPECT_EQ(reread.GetError(), FXFILE_ERROR_LINKED);
    EXPECT_EQ(child.Commit(), 1);
    EXPECT_EQ(reread.Close(), 1);
    EXPECT_EQ(file.Release(), 1);
    EXPECT_EQ(zn::testing::FileBytes(path), expected);  // nothing changed: not rewritten
}

TEST_F(TagFileTest, ARepeatedIdKeepsEachChildWhereItWasWhenSaved) {
    TagFileWriter writer;
    writer.AddTag(kAlpha, "payload!");
    writer.AddContainer(kObject, {kAlpha});
    writer.AddContainer(kGroup, {kObject});
    zn::Result<std::string> built = writer.Build();
    ASSERT_TRUE(built) << built.Err().text;
    std::string image = std::move(*built);
    // Directory index 0 is the group and 1 the object; the byte patches below depend on that
    // order.
    ASSERT_EQ(EntryOf(image, 0).id, kGroup);
    ASSERT_EQ(EntryOf(image, 1).id, kObject);
    // The object takes the group's id; the group's child record names it by that id.
    Poke<DWORD>(image, EntryField(image, 1, 0), kGroup);
    // The group's child list starts at the data offset plus its entry's data_offset, and its first
    // DWORD is the child's id.
    Poke<DWORD>(image, HeaderOf(image).data_offset + EntryOf(image, 0).data_offset, kGroup);
    const std::filesystem::path path = PathOf("Repeated.KWO");
    WriteBytes(path, image);

    CFxTagFile file;
    ASSERT_EQ(file.Open(path.c_str(), TRUE), 1);
    // Changing a string makes Release rewrite the whole file.
    EXPECT_EQ(file.PutString(kAlpha, "changed", 1033), 1);
    EXPECT_EQ(file.Release(), 1);
    ASSERT_EQ(file.Open(path.c_str(), FALSE), 1) << file.GetError();
    CFxTagContainer group;
    ASSERT_EQ(group.Open(&file, 0, FALSE), 1);
    int inner_index = -1;
    // The group's child 0 resolves to directory index 1 although index 0 has the same id, so the
    // rewrite kept the stored index rather than looking the child up by id.
    EXPECT_EQ(group.GetEntryId(&inner_index, 0), kGroup);
    EXPECT_EQ(inner_index, 1);
    CFxTagContainer inner;
    ASSERT_EQ(inner.Open(&group, 0, FALSE), 1);
    EXPECT_EQ(inner.GetChildId(0), kAlpha);
    EXPECT_EQ(inner.Close(), 1);
    EXPECT_EQ(group.Close(), 1);
    EXPECT_EQ(file.Release(), 1);
}

TEST_F(TagFileTest, HostileFilesAreRefusedWithAClearCode) {
    // A group holding an object holding one data tag, and one name.
    TagFileWriter writer;
    writer.AddTag(kAlpha, "payload!", {1, 0, 0, 0});
    writer.AddContainer(kObject, {kAlpha});
    writer.AddContainer(kGroup, {kObject});
    writer.AddString(kAlpha, 1033, "name");
    zn::Result<std::string> built = writer.Build();
    ASSERT_TRUE(built) << built.Err().text;
    const std::string valid = std::move(*built);
    const FxTagHeader header = HeaderOf(valid);
    ASSERT_EQ(EntryOf(valid, 0).id, kGroup);
    ASSERT_EQ(EntryOf(valid, 1).id, kObject);
    // Absolute positions of the two containers' child lists, each a run of id/index pairs.
    const std::size_t group_list = header.data_offset + EntryOf(valid, 0).data_offset;
    const std::size_t object_list = header.data_offset + EntryOf(valid, 1).data_offset;

    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        DWORD error;
    };
    // Each case damages a copy of the valid image and names the error Open must report. The header
    // pokes follow the layout used above: 4 directory offset, 8 entry size, 12 string table size,
    // 16 entry count, 20 data offset. The string cases patch the first record's size at
    // data_offset + 4, or its NUL at data_offset + 12, just after the 8-byte header and "name".
    const std::vector<Case> cases = {
        {"empty", [](std::string& f) { f.clear(); }, FXFILE_ERROR_INVALID_FILE},
        {"short header", [](std::string& f) { f.resize(23); }, FXFILE_ERROR_INVALID_FILE},
        {"bad magic", [](std::string& f) { f[3] = 'X'; }, FXFILE_ERROR_INVALID_FILE},
        {"entry size 64", [](std::string& f) { Poke<DWORD>(f, 8, 64); }, FXFILE_ERROR_INVALID_FILE},
        {"directory inside header", [](std::string& f) { Poke<DWORD>(f, 4, 8); }, FXFILE_ERROR_INVALID_FILE},
        {"directory past the end", [](std::string& f) { Poke<DWORD>(f, 16, 0x10000000); }, FXFILE_ERROR_INVALID_FILE},
        {"short directory", [&](std::string& f) { f.resize(header.directory_offset + 50); }, FXFILE_ERROR_INVALID_FILE},
        {"data offset past the end", [](std::string& f) { Poke<DWORD>(f, 20, 0xFFFFFF00); },
         FXFILE_ERROR_INVALID_OFFSET},
        {"string table past the end", [](std::string& f) { Poke<DWORD>(f, 12, 0x7FFFFFFF); },
         FXFILE_ERROR_INVALID_OFFSET},
        {"tag data past the end", [](std::string& f) { Poke<DWORD>(f, EntryField(f, 2, 8), 1000); },
         FXFILE_ERROR_INVALID_OFFSET},
        {"tag offset wraps", [](std::string& f) { Poke<DWORD>(f, EntryField(f, 2, 4), 0xFFFFFFFF); },
         FXFILE_ERROR_INVALID_OFFSET},
        {"string record too short", [&](std::string& f) { Poke<WORD>(f, header.data_offset + 4, 3); },
         FXFILE_ERROR_READ_FILE},
        {"string record past the table", [&](std::string& f) { Poke<WORD>(f, header.data_offset + 4, 200); },
         FXFILE_ERROR_READ_FILE},
        {"string without NUL", [&](std::string& f) { f[header.data_offset + 12] = 'x'; }, FXFILE_ERROR_READ_FILE},
        {"child count beyond the data", [](std::string& f) { Poke<DWORD>(f, EntryField(f, 0, 12), 5); },
         FXFILE_ERROR_INVALID_FILE},
        {"child index out of range", [&](std::string& f) { Poke<DWORD>(f, group_list + 4, 3); },
         FXFILE_ERROR_INDEX_INVALID},
        {"child index of another tag", [&](std::string& f) { Poke<DWORD>(f, group_list + 4, 2); },
         FXFILE_ERROR_INDEX_INVALID},
        {"container holds itself", [&](std::string& f) {
             // The group's only child now names the group itself at index 0.
             Poke<DWORD>(f, group_list, kGroup);
             Poke<DWORD>(f, group_list + 4, 0);
         }, FXFILE_ERROR_INVALID_FILE},
        {"containers hold each other", [&](std::string& f) {
             // The object's child now points back to the group, forming a two-step loop.
             Poke<DWORD>(f, object_list, kGroup);
             Poke<DWORD>(f, object_list + 4, 0);
         }, FXFILE_ERROR_INVALID_FILE},
    };
    std::filesystem::path path = PathOf("Hostile.KWO");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = valid;
        c.damage(damaged);
        WriteBytes(path, damaged);
        CFxTagFile file;
        // Every damaged file is refused and leaves the object closed and empty. It is also left
        // untouched on disk, although it was opened for writing.
        EXPECT_EQ(file.Open(path.c_str(), TRUE), 0);
        EXPECT_EQ(file.GetError(), c.error);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.GetEntryCount(), 0);
        EXPECT_EQ(zn::testing::FileBytes(path), damaged);
    }

    // The undamaged file opens and its chain reads.
    WriteBytes(path, valid);
    CFxTagFile file;
    ASSERT_EQ(file.Open(path.c_str(), FALSE), 1);
    CFxTagContainer group, object;
    ASSERT_EQ(group.Open(&file, 0, FALSE), 1);
    ASSERT_EQ(object.Open(&group, 0, FALSE), 1);
    EXPECT_EQ(object.GetChildId(0), kAlpha);
    EXPECT_EQ(object.Close(), 1);
    EXPECT_EQ(group.Close(), 1);
    EXPECT_EQ(file.Release(), 1);

    CFxTagFile missing;
    // A missing path fails with its own code rather than an invalid-file one.
    EXPECT_EQ(missing.Open(PathOf("Missing.KWO").c_str(), FALSE), 0);
    EXPECT_EQ(missing.GetError(), FXFILE_ERROR_FILE_NOT_FOUND);
}

TEST_F(TagFileTest, FailedRewriteLeavesTheOldFileAndNoNeighbourIsTouched) {
    TagFileWriter writer;
    writer.AddTag(kAlpha, "abc");
    std::filesystem::path path = WriteFixture(writer);
    const std::string before = zn::testing::FileBytes(path);
    // Files named Library.TMP and Library.BAK are not the writer's own temporaries: they stay.
    WriteBytes(PathOf("Library.TMP"), "not ours");
    WriteBytes(PathOf("Library.BAK"), "not ours either");

    // Each fault makes the rewrite at Release fail; both must report FXFILE_ERROR_TMP_FILE and
    // leave the original bytes in place.
    for (auto [fault, error] : {std::pair{files_test::FileFault::kRename, FXFILE_ERROR_TMP_FILE},
                                std::pair{files_test::FileFault::kWrite, FXFILE_ERROR_TMP_FILE}}) {
        // The lambda returns 10 if opening or editing fails, 11 if Release succeeds, and otherwise
        // the error code from GetError.
        int code = files_test::RunUnderFault(fault, [&] {
            CFxTagFile file;
            if (!file.Open(path.c_str(), TRUE) || !file.PutString(kAlpha, "changed", 0))
                return 10;
            if (file.Release() != 0)
                return 11;
            return static_cast<int>(file.GetError());
        });
        EXPECT_EQ(code, static_cast<int>(error));
        EXPECT_EQ(zn::testing::FileBytes(path), before);
    }

    // Without a fault the same edit is written, and the neighbours named like temporaries survive.
    CFxTagFile file;
    ASSERT_EQ(file.Open(path.c_str(), TRUE), 1);
    EXPECT_EQ(file.PutString(kAlpha, "changed", 0), 1);
    EXPECT_EQ(file.Release(), 1);
    EXPECT_NE(zn::testing::FileBytes(path), before);
    EXPECT_EQ(zn::testing::FileBytes(PathOf("Library.TMP")), "not ours");
    EXPECT_EQ(zn::testing::FileBytes(PathOf("Library.BAK")), "not ours either");
    int entries = 0;
    for ([[maybe_unused]] const auto& item : std::filesystem::directory_iterator(m_dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 3);  // no temporary file left behind
}

}  // namespace
