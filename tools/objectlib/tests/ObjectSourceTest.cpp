// The object-library generator: faults in a source stop it with the file and line, and a
// sound source becomes the tags that the scene's loaders read.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fxcore/CFxTagFile.h"
#include "platform/testing/TestEnv.h"
#include "scene/FxKeys.h"
#include "scene/FxObjectTags.h"
#include "tools/objectlib/ObjectLibraryBuilder.h"
#include "tools/objectlib/ObjectSource.h"

namespace {

using namespace zn::objectlib;

constexpr const char* kMaterials =
    "material a emissive 1 1 1 image video_a\n"
    "image pic 0x00040010 4 4 checker 1 0 0 0 0 1 2 replaceable \"图.bmp\" \"Pic.bmp\"\n"
    "material lit diffuse 1 1 1 image pic\n";

// Parses into a library that is dropped at once, under the name cube.txt so that every message
// starts with "cube.txt:".
zn::Result<void> Parse(const std::string& text) {
    LibrarySource source;
    return ParseObjectSource(text, "cube.txt", source);
}

TEST(ObjectSourceTest, FaultsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"group 0x80020020 {\n  node {\n}\n", "cube.txt:3: a block is not closed"},
        {"\n\nshape box\n", "cube.txt:3: unknown statement \"shape\""},
        {"group 0x80020020 {\n  object {\n    mesh cone 1 2\n  }\n}\n", "cube.txt:3: unknown shape \"cone\""},
        {"group 0x80020020 {\n  object {\n    mesh panel 64\n  }\n}\n", "cube.txt:3: too few numbers"},
        {"group 0x80020020 {\n  object {\n    mesh panel 64 48\n  }\n}\n",
         "cube.txt:4: an object needs a mesh and a material"},
        {"group 0x80020020 {\n  node {\n    position linear 0 1 2\n  }\n}\n",
         "cube.txt:3: the keys need 4 numbers each"},
        {"group 0x80020020 {\n  node {\n    scale linear 1 1  0 2\n  }\n}\n", "cube.txt:3: key times must not fall"},
        {"group 0x80020020 {\n  node {\n    scale quat 0 1 0 0 90\n  }\n}\n", "cube.txt:3: unknown track kind \"quat\""},
        {"image x 0x00040009 0 4 solid 1 1 1\n", "cube.txt:1: picture sizes run from 1 to 1024"},
        {"image x 0x00040009 4 4 checker 1 1 1\n", "cube.txt:1: pattern checker takes 7 numbers"},
        {"material m shiny 1\n", "cube.txt:1: unknown material property \"shiny\""},
        {"group 0x80020020 {\n  light lamp color 1 1 1 at 0 0 0\n}\n", "cube.txt:2: unknown light kind \"lamp\""},
        {"image x 0x00040009 4 4 solid 1 1 1 replaceable \"only one\n", "cube.txt:1: the text has no closing quote"},
    };
    for (const Case& c : cases) {
        const zn::Result<void> parsed = Parse(c.text);
        EXPECT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.Err().text, c.error) << c.text;
    }
}

// These sources parse, but the builder refuses them. Messages are matched as substrings, except
// the first: its x.txt:4 is the group statement after the three kMaterials lines, so the builder
// blames the group rather than the position line inside it. A face word like inside passes the
// parser, and only the builder checks it.
TEST(ObjectSourceTest, BuilderRefusesWhatTheEffectCannotUse) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"group 0x80020020 {\n  position const 0 0 0\n}\n", "x.txt:4: the effect places the top-level group"},
        {"group 0x80030001 {\n}\n", "group ids run from"},
        {"group 0x80020020 {\n  object {\n    mesh panel 1 1\n    material none\n  }\n}\n", "no material \"none\""},
        {"group 0x80020020 {\n  object {\n    mesh panel 1 1 face inside\n    material a\n  }\n}\n",
         "unknown face \"inside\""},
    };
    for (const Case& c : cases) {
        LibrarySource source;
        const zn::Result<void> parsed = ParseObjectSource(std::string(kMaterials) + c.text, "x.txt", source);
        ASSERT_TRUE(parsed) << parsed.Err().text;
        zn::tagwriter::TagFileWriter writer;
        const zn::Result<void> built = BuildObjectLibrary(source, writer);
        EXPECT_FALSE(built) << c.text;
        EXPECT_NE(built.Err().text.find(c.error), std::string::npos) << built.Err().text;
    }
}

// The round trip: parse, build, write into a temporary folder, then reopen the file with the
// scene's tag reader and check single tags by id.
TEST(ObjectSourceTest, SoundSourceBecomesTheLoadersTags) {
    const std::string text = std::string(kMaterials) +
                             "group 0x80020021 {\n"
                             "  info start end\n"
                             "  light point color 1 1 1 at 0 0 -100\n"
                             "  node {\n"
                             "    position spline 0 0 0 0  0.5 0 0 100  1 0 0 0\n"
                             "    rotation quat 0 0 1 0 0  1 0 1 0 90\n"
                             "    object {\n"
                             "      mesh panel 640 480 face front\n"
                             "      material a\n"
                             "    }\n"
                             "    object {\n"
                             "      mesh box 10 10 10\n"
                             "      material lit\n"
                             "      scale linear 0 1  1 2\n"
                             "    }\n"
                             "  }\n"
                             "}\n";
    LibrarySource source;
    const zn::Result<void> parsed = ParseObjectSource(text, "x.txt", source);
    ASSERT_TRUE(parsed) << parsed.Err().text;
    zn::tagwriter::TagFileWriter writer;
    const zn::Result<void> built = BuildObjectLibrary(source, writer);
    ASSERT_TRUE(built) << built.Err().text;
    zn::testing::ScopedTempDir dir;
    const std::string path = (dir.Path() / "lib.KWO").string();
    const zn::Result<void> written = writer.Write(path);
    ASSERT_TRUE(written) << written.Err().text;

    CFxTagFile file;
    ASSERT_TRUE(file.Open(path.c_str(), FALSE));
    // Looks a tag up at the top level (FindEntry with 0). A missing id is flagged by EXPECT_GE and
    // returns a zeroed entry, so the later checks fail instead of reading through a bad index.
    const auto entry = [&](DWORD id) {
        FxTagEntry e{};
        CFxTagList* owner = nullptr;
        const int i = file.FindEntry(0, id);
        EXPECT_GE(i, 0) << std::hex << id;
        if (i >= 0)
            file.GetEntry(i, &e, &owner, FALSE);
        return e;
    };
    // The info statement has both start and end, so both attributes are 1.
    const FxTagEntry info = entry(FxMakeTagId(FX_TAG_OBJECT_INFO, 1));
    EXPECT_EQ(info.attributes[0], 1u);
    EXPECT_EQ(info.attributes[1], 1u);
    float box[6];
    ASSERT_EQ(info.data_size, sizeof box);
    // The maximum corner, then the minimum: the panel's 640 x 480 and the box's depth.
    ASSERT_EQ(file.GetDataStream()->ReadAt(info.data_offset, box, sizeof box), sizeof box);
    // The panel, centred, spans ±320 and ±240 with no depth, and the 10-unit box spans ±5 on each
    // axis. Their union is x ±320, y ±240, z ±5.
    const float want[6] = {320, 240, 5, -320, -240, -5};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(box[i], want[i]) << i;
    EXPECT_EQ(entry(0x80020021).attributes[0], 3u) << "info, light node, node";
    // The spline has three keys at times 0, 0.5 and 1, from twelve numbers read four at a time (a
    // time, then x y z).
    const FxTagEntry spline = entry(FxMakeTagId(FX_TAG_POSITION, 2));
    EXPECT_EQ(spline.attributes[0], FX_TRACK_SPLINE);
    EXPECT_EQ(spline.attributes[1], 3u);
    EXPECT_EQ(spline.data_size, 3 * sizeof(FxVec3SplineKey) + 4 * 3 * 12);
    // Two quat keys, each a time, an axis and an angle in degrees, become two slerp keys of
    // FxQuatKey size.
    const FxTagEntry quat = entry(FxMakeTagId(FX_TAG_ROTATION, 1));
    EXPECT_EQ(quat.attributes[0], FX_TRACK_SLERP);
    EXPECT_EQ(quat.data_size, 2 * sizeof(FxQuatKey));
    const FxTagEntry mesh = entry(FxMakeTagId(FX_TAG_MESH, 1));
    EXPECT_EQ(mesh.attributes[0], 4u);
    EXPECT_EQ(mesh.attributes[1], 6u);
    EXPECT_EQ(mesh.attributes[2], 1u);
    // Read by the picture's own id from kMaterials. The 2052 name comes back in UTF-8 for the
    // language id passed to GetString, within the 32-byte buffer.
    const FxTagEntry picture = entry(0x00040010);
    EXPECT_EQ(picture.attributes[3], 1u);
    char name[32] = {};
    EXPECT_GT(file.GetString(0x00040010, name, sizeof name, 2052), 0);
    EXPECT_STREQ(name, "图.bmp");
    // The replaceable picture's material names the transform a replacing video fills.
    EXPECT_EQ(entry(FxMakeTagId(FX_TAG_TEXTRANSFORM, 0x10)).attributes[1], 2u);
    file.Release();
}

}  // namespace
