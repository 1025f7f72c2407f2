/*
 * Drives CFxIniFile against real files in a temporary folder. Each test writes a starting file
 * with ReplaceFileAtomically, then opens it, edits or reads it through SelectSection, Put, Get,
 * ClearSection and the key group, and finally compares the exact bytes on disk. The edit table
 * checks that a rewrite changes only the touched section and keeps CR LF line ends. It also checks
 * that text which would break a line or a header is percent-escaped, and that read-only or
 * unedited files are left alone. Other tests read values back, list section names, and save under
 * injected file faults.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fxcore/CFxIniFile.h"
#include "fxcore/tests/FileFaults.h"
#include "platform/kernel/Kernel.h"
#include "platform/testing/TestEnv.h"

namespace {

// The size counts the terminating zero, because the string type is handed a C string together with
// its byte count.
void PutText(CFxIniFile& ini, const char* key, const std::string& text) {
    ini.Put(FX_INI_STRING, key, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

std::string GetText(CFxIniFile& ini, const char* key, DWORD size = 4096) {
    std::string buffer(size, '\0');
    ini.Get(FX_INI_STRING, key, buffer.data(), size, "<none>");
    return buffer.c_str();
}

// One row of the edit table: the starting bytes, the edits made while one CFxIniFile is open, and
// the exact bytes expected once that object is gone.
struct EditCase {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file
    std::function<void(CFxIniFile&)> edit;
    std::string after;
    // When set, the file is made mode 0444 before it is opened, and the expected bytes are the
    // starting bytes.
    bool read_only = false;
};

TEST(IniFileTest, EditsRewriteExactlyTheSectionTheyTouch) {
    // The shared start has a comment line, a section A with an indented upper-case key, and a
    // section B, so the cases can check that untouched lines keep their spacing and case.
    const std::string ab = "; comment\r\n[A]\r\nx=1\r\n  Y = 2\r\n[B]\r\nx=3\r\n";
    const std::vector<EditCase> cases = {
        {"replace in place", ab,
         [](CFxIniFile& ini) {
             ini.SelectSection("A");
             // The key is matched without regard to case or surrounding spaces: "  Y = 2" is
             // replaced in place by a freshly written "y=9".
             PutText(ini, "y", "9");
         },
         "; comment\r\n[A]\r\nx=1\r\ny=9\r\n[B]\r\nx=3\r\n"},
        {"append at the end of the section", ab,
         [](CFxIniFile& ini) {
             ini.SelectSection("A");
             // A new key goes after A's last line, before the [B] header, not at the end of the
             // file.
             PutText(ini, "z", "5");
         },
         "; comment\r\n[A]\r\nx=1\r\n  Y = 2\r\nz=5\r\n[B]\r\nx=3\r\n"},
        {"section name in another case", "[demo]\r\nKey=old\r\n",
         [](CFxIniFile& ini) {
             // Section names match without regard to case; the header keeps its old spelling while
             // the rewritten key line takes the new one.
             ini.SelectSection("Demo");
             PutText(ini, "key", "new");
         },
         "[demo]\r\nkey=new\r\n"},
        {"clear the last section", ab,
         [](CFxIniFile& ini) {
             ini.SelectSection("b");
             // Clearing removes the header and every line up to the next header or the end of the
             // file.
             ini.ClearSection();
         },
         "; comment\r\n[A]\r\nx=1\r\n  Y = 2\r\n"},
        {"clear a middle section", ab,
         [](CFxIniFile& ini) {
             ini.SelectSection("A");
             ini.ClearSection();
         },
         "; comment\r\n[B]\r\nx=3\r\n"},
        {"new section after a last line without CR LF", "[A]\r\nx=1",
         [](CFxIniFile& ini) {
             ini.SelectSection("C");
             // The CR LF missing from the last line is added before the new section is appended.
             PutText(ini, "k", "v");
         },
         "[A]\r\nx=1\r\n[C]\r\nk=v\r\n"},
        {"floats", "",
         [](CFxIniFile& ini) {
             ini.SelectSection("F");
             // Each value is written after a space, in a form the read test shows reads back bit
             // for bit; -123456789 has no exact float and is stored as -123456792.
             const float values[] = {0.5f, 1.0f, 2.0f, 1e-5f, -123456789.0f, 30 * 0.017453293f};
             ini.Put(FX_INI_FLOATS, "f", values, sizeof(values));
         },
         "[F]\r\nf= 0.5 1 2 1e-05 -123456792 0.5235988\r\n"},
        {"hexadecimal values", "",
         [](CFxIniFile& ini) {
             ini.SelectSection("H");
             const DWORD dword = 0x1A2B;
             const WORD word = 0xBEEF;
             const BYTE bytes[] = {1, 0xAB, 0xFF};
             const BYTE one = 7;
             // Sizes 4 and 2 are written as one lower-case hex number with no leading space; sizes
             // 3 and 1 are written as space-separated two-digit bytes, so a single byte becomes "
             // 07".
             ini.Put(FX_INI_VALUE, "d", &dword, 4);
             ini.Put(FX_INI_VALUE, "w", &word, 2);
             ini.Put(FX_INI_VALUE, "b", bytes, 3);
             ini.Put(FX_INI_VALUE, "o", &one, 1);
         },
         "[H]\r\nd=1a2b\r\nw=beef\r\nb= 01 ab ff\r\no= 07\r\n"},
        {"texts that would break lines or sections", "",
         [](CFxIniFile& ini) {
             // CR, LF and [ become %0D, %0A and %5B, and ] becomes %5D in the header; a percent
             // sign becomes %25 only where two hex digits follow it, so "100%" and "%zz" stay as
             // they are.
             ini.SelectSection("[x]\ny");
             PutText(ini, "s", "a\r\nb");
             PutText(ini, "t", "[not a section");
             PutText(ini, "u", "100% and %0A and %zz");
         },
         "[%5Bx%5D%0Ay]\r\ns=a%0D%0Ab\r\nt=%5Bnot a section\r\nu=100% and %250A and %zz\r\n"},
        {"lines longer than 1024 bytes stay whole", "[L]\r\n",
         [](CFxIniFile& ini) {
             ini.SelectSection("L");
             PutText(ini, "long", std::string(3000, 'q'));
         },
         "[L]\r\nlong=" + std::string(3000, 'q') + "\r\n"},
        {"read-only file", ab,
         [](CFxIniFile& ini) {
             ini.SelectSection("A");
             EXPECT_TRUE(ini.IsReadOnly());
             // Put does nothing on a read-only file, and ClearSection reports 0.
             PutText(ini, "x", "changed");
             EXPECT_EQ(ini.ClearSection(), 0);
         },
         ab, true},
        {"missing file made by the first save", std::nullopt,
         [](CFxIniFile& ini) {
             ini.SelectSection("New");
             EXPECT_FALSE(ini.IsReadOnly());
             // The file does not exist yet, is not reported as read-only, and the first Put
             // creates it.
             PutText(ini, "k", "v");
         },
         "[New]\r\nk=v\r\n"},
        {"nothing changed, nothing made", std::nullopt, [](CFxIniFile& ini) { ini.SelectSection("Empty"); }, ""},
    };
    // All cases share one folder and one file name, and the file is removed before each case so
    // that nothing carries over into the next.
    zn::testing::ScopedTempDir dir;
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path path = dir.Path() / "Effect.FIC";
        std::filesystem::remove(path);
        if (c.before) {
            ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(path, *c.before));
        }
        if (c.read_only) {
            ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        }
        {
            // The inner scope destroys the object before the bytes are read, so anything written
            // at destruction is included in the check.
            CFxIniFile ini(path.c_str());
            c.edit(ini);
        }
        EXPECT_EQ(zn::testing::FileBytes(path), c.after);
        // The file must exist afterwards exactly when it existed before or the case expects
        // content; the last case starts with no file, expects nothing, and so must leave no file.
        EXPECT_EQ(c.before.has_value() || !c.after.empty(), zn::kernel::FileExists(path));
    }
}

TEST(IniFileTest, ValuesReadBackAsWritten) {
    zn::testing::ScopedTempDir dir;
    std::filesystem::path path = dir.Path() / "Values.ini";
    // Mixes CR LF, brackets, an escape-looking %0D, a literal %25 and a trailing %, so the read
    // must undo exactly the escapes the write added.
    const std::string odd = "a\r\nb [c] %0D %25 100%";
    {
        // The second argument selects section S when the file is opened.
        CFxIniFile ini(path.c_str(), "S");
        PutText(ini, "odd", odd);
        PutText(ini, "long", std::string(2000, 'z'));
        const float floats[] = {0.5f, 1.0f, 2.0f, 30 * 0.017453293f, 1.0f / 3};
        ini.Put(FX_INI_FLOATS, "f", floats, sizeof(floats));
        // Light and then Spot in the key group make later keys read as "Light\Spot.", as the file
        // check below shows.
        ini.GetKeyGroup().Append("Light");
        ini.GetKeyGroup().Append("Spot");
        PutText(ini, "Angle", "grouped");
    }
    EXPECT_NE(zn::testing::FileBytes(path).find("Light\\Spot.Angle=grouped\r\n"), std::string::npos);

    // Appends section T by hand, with a spaced key, a mixed-case key and a non-hex value, to test
    // parsing of text that Put did not write.
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(
        path, zn::testing::FileBytes(path) + "[T]\r\n  Hex = 1F2\r\nlist= 01 02 03 04 05\r\nw=12345\r\nbad=zz\r\n"));
    // Opening with "s" selects S, because section names compare without regard to case.
    CFxIniFile ini(path.c_str(), "s");
    EXPECT_EQ(GetText(ini, "ODD"), odd);
    EXPECT_EQ(GetText(ini, "long"), std::string(2000, 'z'));
    // A 4-byte buffer receives three unescaped characters and the zero.
    EXPECT_EQ(GetText(ini, "odd", 4), "a\r\n");
    float floats[6] = {9, 9, 9, 9, 9, 9};
    // Returns 1 for a found key; the 24-byte buffer has room for six floats, but the line holds
    // five.
    EXPECT_EQ(ini.Get(FX_INI_FLOATS, "f", floats, sizeof(floats), nullptr), 1);
    EXPECT_EQ(floats[0], 0.5f);
    EXPECT_EQ(floats[1], 1.0f);
    EXPECT_EQ(floats[2], 2.0f);
    EXPECT_EQ(floats[3], 30 * 0.017453293f);  // bit for bit, as angles in presets need
    EXPECT_EQ(floats[4], 1.0f / 3);
    EXPECT_EQ(floats[5], 9.0f);  // only what the line holds
    // Without the group the plain key is not found, so the default comes back.
    EXPECT_EQ(GetText(ini, "Angle"), "<none>");
    ini.GetKeyGroup().Append("Light");
    ini.GetKeyGroup().Append("Spot");
    EXPECT_EQ(GetText(ini, "angle"), "grouped");
    // Removing both parts empties the group again, so the keys of T below are read without a
    // prefix.
    ini.GetKeyGroup().StripLast();
    ini.GetKeyGroup().StripLast();

    ASSERT_EQ(ini.SelectSection("T"), 1);
    DWORD hex = 0;
    // A 4-byte target takes the whole hex number 1F2.
    EXPECT_EQ(ini.Get(FX_INI_VALUE, "hex", &hex, 4, nullptr), 1);
    EXPECT_EQ(hex, 0x1F2u);
    BYTE bytes[4] = {};
    // With room for 3 bytes, only 01 02 03 of the five listed bytes are stored.
    EXPECT_EQ(ini.Get(FX_INI_VALUE, "list", bytes, 3, nullptr), 1);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 0);  // more numbers than room: the buffer only
    WORD word = 0;
    // "12345" is read as hex 0x12345, and a 2-byte target keeps only the low 16 bits, 0x2345.
    EXPECT_EQ(ini.Get(FX_INI_VALUE, "w", &word, 2, nullptr), 1);
    EXPECT_EQ(word, 0x2345);
    DWORD untouched = 5;
    // A found key whose text is not hex still returns 1 but leaves the target as it was.
    EXPECT_EQ(ini.Get(FX_INI_VALUE, "bad", &untouched, 4, nullptr), 1);
    EXPECT_EQ(untouched, 5u);
    const DWORD fallback = 77;
    // A missing key returns 0 and copies the four bytes of the fallback into the target.
    EXPECT_EQ(ini.Get(FX_INI_VALUE, "missing", &untouched, 4, &fallback), 0);
    EXPECT_EQ(untouched, 77u);
}

TEST(IniFileTest, SectionNamesAreEnumeratedOnlyWithoutASelection) {
    zn::testing::ScopedTempDir dir;
    std::filesystem::path path = dir.Path() / "Names.ini";
    // The fourth header has no closing bracket but still takes an index of its own.
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(
        path, "[First]\r\na=1\r\n[Second one]\r\n[%5Bodd%5D]\r\n[broken\r\n[Last]\r\n"));
    CFxIniFile ini(path.c_str());
    char name[8];
    EXPECT_EQ(ini.GetSectionName(0, name, sizeof(name)), 1);
    EXPECT_STREQ(name, "First");
    EXPECT_EQ(ini.GetSectionName(1, name, sizeof(name)), 1);
    EXPECT_STREQ(name, "Second ");  // cut to size - 1
    EXPECT_EQ(ini.GetSectionName(2, name, sizeof(name)), 1);
    // Names are unescaped, so %5Bodd%5D comes back as [odd].
    EXPECT_STREQ(name, "[odd]");
    EXPECT_EQ(ini.GetSectionName(3, name, sizeof(name)), 0);  // no "]"
    EXPECT_EQ(ini.GetSectionName(4, name, sizeof(name)), 1);
    EXPECT_STREQ(name, "Last");
    EXPECT_EQ(ini.GetSectionName(0, name, sizeof(name)), 1);  // back to the start
    EXPECT_STREQ(name, "First");
    // Index 5 is past the last of the five headers.
    EXPECT_EQ(ini.GetSectionName(5, name, sizeof(name)), 0);
    ini.SelectSection("First");
    // Once a section is selected, listing answers 0 even for index 0.
    EXPECT_EQ(ini.GetSectionName(0, name, sizeof(name)), 0);
}

TEST(IniFileTest, FailedRewriteLeavesTheFileAndItsNeighboursAlone) {
    zn::testing::ScopedTempDir dir;
    std::filesystem::path path = dir.Path() / "Ripple.FIC";
    const std::string before = "[A]\r\nx=1\r\n[B]\r\ny=2\r\n";
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(path, before));
    // Files named like a backup and a temporary copy of Ripple.FIC belong to someone else and must
    // survive both the failed saves and the successful one.
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(dir.Path() / "Ripple.BAK", "someone else's"));
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(dir.Path() / "Ripple.TMP", "someone else's"));

    for (auto fault : {files_test::FileFault::kRename, files_test::FileFault::kWrite}) {
        // For each fault kind, deselecting with SelectSection(nullptr) inside the body is expected
        // to return 0, and the file must keep its old bytes.
        int code = files_test::RunUnderFault(fault, [&] {
            CFxIniFile ini(path.c_str(), "A");
            PutText(ini, "x", "a value long enough to pass the size limit");
            return ini.SelectSection(nullptr);
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(zn::testing::FileBytes(path), before);
    }
    {
        CFxIniFile ini(path.c_str(), "A");
        PutText(ini, "x", "2");
    }
    EXPECT_EQ(zn::testing::FileBytes(path), "[A]\r\nx=2\r\n[B]\r\ny=2\r\n");
    EXPECT_EQ(zn::testing::FileBytes(dir.Path() / "Ripple.BAK"), "someone else's");
    EXPECT_EQ(zn::testing::FileBytes(dir.Path() / "Ripple.TMP"), "someone else's");
    // Exactly three entries remain, so no temporary or backup file of the saves is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 3);
}

}  // namespace
