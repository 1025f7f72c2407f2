/*
 * Checks the stream pieces the tag file is built on: a memory stream's positions and bounds,
 * copying between streams, and the id table's lookup rules. It also checks creating new tags
 * inside a new container, including rewriting freshly written data in place.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fxcore/CFxIdTable.h"
#include "fxcore/CFxMemStream.h"
#include "fxcore/CFxTagContainer.h"
#include "fxcore/CFxTagFile.h"
#include "fxcore/CFxTagStream.h"
#include "fxcore/CFxTempStream.h"
#include "platform/testing/TestEnv.h"
#include "tools/tagwriter/TagFileWriter.h"

namespace {

TEST(TagStreamTest, MemoryStreamGrowsInStepsAndCutsReads) {
    CFxMemStream stream(80);
    // Writing at 4 on an empty stream fills bytes 0 to 3 with zeros and leaves the position at the
    // end of the write.
    EXPECT_EQ(stream.WriteAt(4, "abcd", 4), 4u);  // the gap reads as zeros
    EXPECT_EQ(stream.GetSize(), 8u);
    EXPECT_EQ(stream.GetPosition(), 8u);
    char data[16];
    // A read past the end is cut to what exists: from 2 to size 8 gives 6 bytes.
    EXPECT_EQ(stream.ReadAt(2, data, sizeof(data)), 6u);
    EXPECT_EQ(std::memcmp(data, "\0\0abcd", 6), 0);
    // Starting past the end returns 0 and sets FXFILE_ERROR_INVALID_OFFSET. Seek allows the end
    // itself but nothing beyond it.
    EXPECT_EQ(stream.ReadAt(9, data, 1), 0u);
    EXPECT_EQ(stream.GetError(), FXFILE_ERROR_INVALID_OFFSET);
    EXPECT_EQ(stream.Seek(9), 0);
    EXPECT_EQ(stream.Seek(8), 1);
    EXPECT_EQ(stream.Write("ef", 2), 2u);
    EXPECT_EQ(stream.GetSize(), 10u);
}

TEST(TagStreamTest, CopyFromMovesLongDataInChunksAndStopsAtTheSourceEnd) {
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += static_cast<char>('a' + i % 26);
    CFxMemStream source;
    ASSERT_EQ(source.WriteAt(0, text.data(), 3000), 3000u);
    CFxTempStream copy;
    ASSERT_EQ(copy.Create(), 1);
    // Copying to target offset 10 leaves a 10-byte gap at the start, so the size becomes 3010.
    EXPECT_EQ(copy.CopyFrom(10, &source, 0, 3000), 3000u);
    EXPECT_EQ(copy.GetSize(), 3010u);
    std::string back(3000, '\0');
    EXPECT_EQ(copy.ReadAt(10, back.data(), 3000), 3000u);
    EXPECT_EQ(back, text);
    // Asking for more than the source holds copies what is there and keeps the error.
    CFxMemStream target;
    // Source offset 2500 leaves only 500 of the 3000 bytes to copy.
    EXPECT_EQ(target.CopyFrom(0, &source, 2500, 1000), 500u);
    EXPECT_EQ(target.GetError(), FXFILE_ERROR_INVALID_OFFSET);
}

TEST(TagStreamTest, IdTableFindsExactKeysAndTypeWildcards) {
    CFxIdTable table(2);
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(table.Add(0x80030004, &a), 1);
    EXPECT_EQ(table.Add(0x80050000, &b), 1);
    // Adding the same key twice is accepted and counted, but Find returns the value added first.
    EXPECT_EQ(table.Add(0x80030004, &c), 1);
    EXPECT_EQ(table.Find(0x80030004), &a);
    EXPECT_EQ(table.Find(0x80050009), &b);  // a key with index 0 stands for its whole type
    EXPECT_EQ(table.Find(0x80030005), nullptr);
    EXPECT_EQ(table.GetCount(), 3u);
}

TEST(TagStreamTest, NewTagsInANewContainerAndInPlaceRewritesOfNewData) {
    zn::testing::ScopedTempDir dir;
    std::filesystem::path path = dir.Path() / "Help.KWH";
    zn::tagwriter::TagFileWriter writer;
    writer.AddTag(0x00010001, "topic one");
    const zn::Result<void> written = writer.Write(path);
    ASSERT_TRUE(written) << written.Err().text;

    CFxTagFile file;
    ASSERT_EQ(file.Open(path.c_str(), TRUE), 1);
    // An id already in the file cannot be created again.
    EXPECT_EQ(file.CreateEntry(0x00010001, nullptr), -1);
    EXPECT_EQ(file.GetError(), FXFILE_ERROR_TAG_EXIST);
    CFxTagContainer group;
    ASSERT_EQ(group.Create(&file, 0x80020005), 1);
    CFxTagStream topic;
    // The stream is created under the container, so the new tag becomes its child.
    ASSERT_EQ(topic.Create(&group, 0x00010002), 1);
    EXPECT_EQ(topic.Write("second topic", 12), 12u);
    EXPECT_EQ(topic.Commit(), 1);
    // An existing top-level tag can be added to the new container as well.
    EXPECT_EQ(group.AddChild(0x00010001), 1);

    // New data that shrinks stays where it was written.
    FxTagEntry before;
    int index = file.FindEntry(0, 0x00010002);
    ASSERT_EQ(file.GetEntry(index, &before, nullptr, FALSE), 1);
    file.CommitEntry(index, nullptr, nullptr, FALSE);
    FxTagEntry entry;
    ASSERT_EQ(file.GetEntry(index, &entry, nullptr, TRUE), 1);
    CFxMemStream shorter;
    shorter.Write("2nd", 3);
    entry.attributes[0] = 42;
    // CommitEntry with TRUE takes the edited entry and the replacement data together.
    ASSERT_EQ(file.CommitEntry(index, &entry, &shorter, TRUE), 1);
    FxTagEntry after;
    ASSERT_EQ(file.GetEntry(index, &after, nullptr, FALSE), 1);
    file.CommitEntry(index, nullptr, nullptr, FALSE);
    // Three bytes fit where twelve were, so the data keeps its offset.
    EXPECT_EQ(after.data_offset, before.data_offset);
    EXPECT_EQ(after.data_size, 3u);
    EXPECT_EQ(after.attributes[0], 42u);

    EXPECT_EQ(group.Close(), 1);
    EXPECT_EQ(file.Release(), 1);

    ASSERT_EQ(file.Open(path.c_str(), FALSE), 1);
    ASSERT_EQ(file.GetEntryCount(), 3);
    // After the rewrite the new container sorts first. Its children appear in directory order,
    // 0x00010001 before 0x00010002, not in the order they were added.
    EXPECT_EQ(file.GetEntryId(nullptr, 0), 0x80020005u);
    ASSERT_EQ(group.Open(&file, 0, FALSE), 1);
    ASSERT_EQ(group.GetChildCount(), 2);
    EXPECT_EQ(group.GetChildId(0), 0x00010001u);
    EXPECT_EQ(group.GetChildId(1), 0x00010002u);
    CFxTagStream read;
    ASSERT_EQ(read.Open(&group, 1, FALSE), 1);
    char text[8] = "";
    EXPECT_EQ(read.Read(text, sizeof(text)), 3u);
    EXPECT_STREQ(text, "2nd");
    EXPECT_EQ(read.GetEntry().attributes[0], 42u);
    EXPECT_EQ(read.Commit(), 1);
    EXPECT_EQ(group.Close(), 1);
    EXPECT_EQ(file.Release(), 1);
}

}  // namespace
