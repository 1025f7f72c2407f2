/*
 * Checks the path helpers against an installation folder given by the fixture's Dest() and the
 * DestDir registry value. Paths stored with a ".\" or "./" prefix map to absolute paths under
 * DestDir and back, and file lookups succeed only through that absolute form. The common library's
 * path may only be a bare or ".\" name inside DestDir, or an absolute path. DestDir is rewritten
 * partway through to cover a trailing separator, a relative value (rejected as empty) and an
 * absent or empty value (the running program's folder).
 */
#include <fstream>

#include "fxcore/FxPaths.h"
#include "fxcore/tests/FxClientFixture.h"

namespace {

using FxPathsTest = FxClientFixture;

TEST_F(FxPathsTest, InstallPathsAreMadeAbsoluteAndWrittenBackRelative) {
    const std::string dest = Dest().string();
    struct Case {
        std::string stored;
        std::string absolute;
        int made;
    };
    // Both prefix styles count and backslashes become '/'. Any other string, including an empty
    // one, is copied unchanged and returns 0.
    const Case cases[] = {
        {".\\Presets\\x.FIP", dest + "/Presets/x.FIP", 1},
        {"./Presets/x.FIP", dest + "/Presets/x.FIP", 1},
        {"Presets\\x.FIP", "Presets\\x.FIP", 0},  // no prefix: unchanged
        {"/data/clip.bmp", "/data/clip.bmp", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        char buffer[256];
        EXPECT_EQ(FxMakeAbsolutePath(c.stored.c_str(), buffer), c.made);
        EXPECT_EQ(std::string(buffer), c.absolute);
    }

    char relative[256];
    // Only a path under DestDir gets the "./" prefix and returns 1; any other path is copied
    // unchanged and returns 0.
    EXPECT_EQ(FxMakeRelativePath(relative, (dest + "/Presets/x.FIP").c_str()), 1);
    EXPECT_STREQ(relative, "./Presets/x.FIP");
    // A folder that only begins like DestDir is another folder.
    EXPECT_EQ(FxMakeRelativePath(relative, (dest + "2/x.FIP").c_str()), 0);
    EXPECT_EQ(std::string(relative), dest + "2/x.FIP");
    EXPECT_EQ(FxMakeRelativePath(relative, "/elsewhere/x.FIP"), 0);
    EXPECT_STREQ(relative, "/elsewhere/x.FIP");

    // A DestDir written with a trailing separator, and a result too long for the buffer.
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", dest + "/");
    char small[8];
    // The absolute form does not fit in 8 bytes, so the call returns 0 and leaves an empty string.
    EXPECT_EQ(FxMakeAbsolutePath(".\\Presets\\x.FIP", small, sizeof(small)), 0);
    EXPECT_STREQ(small, "");
    char buffer[256];
    // The trailing '/' stored in DestDir is not doubled: ".\a" becomes dest + "/a".
    EXPECT_EQ(FxMakeAbsolutePath(".\\a", buffer), 1);
    EXPECT_EQ(std::string(buffer), dest + "/a");
}

TEST_F(FxPathsTest, FindFileLooksOnlyAtTheAbsoluteForm) {
    std::filesystem::create_directories(Dest() / "Presets");
    std::ofstream(Dest() / "Presets" / "x.FIP") << "x";
    char found[256];
    EXPECT_NE(FxFindFile(found, ".\\Presets\\x.FIP"), 0);
    EXPECT_EQ(std::string(found), (Dest() / "Presets" / "x.FIP").string());
    EXPECT_NE(FxFileExists("./Presets/x.FIP"), 0);
    EXPECT_EQ(FxFileExists("./Presets/y.FIP"), 0);
    // FxFileExists returns 0 for a missing file, for a folder, and for a name without the prefix,
    // which is not looked up under DestDir.
    EXPECT_EQ(FxFileExists("./Presets"), 0);  // a folder is no file
    EXPECT_EQ(FxFileExists("Presets/x.FIP"), 0);

    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", "relative/folder");
    // A relative DestDir counts as none, so the prefixed file can no longer be found.
    EXPECT_EQ(FxGetDestDir(), "");
    EXPECT_EQ(FxFileExists("./Presets/x.FIP"), 0);

    // Without a value (or an empty one) the running program's folder is the installation.
    const std::string own = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", "");
    EXPECT_EQ(FxGetDestDir(), own);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kFxProductKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegDeleteValue(key, "DestDir");
    RegCloseKey(key);
    EXPECT_EQ(FxGetDestDir(), own);
}

TEST_F(FxPathsTest, CommonLibraryNameStaysInsideTheInstallation) {
    const std::string dest = Dest().string();
    struct Case {
        const char* stored;  // NULL: no value
        std::string path;
    };
    // A missing value falls back to the bare name. Any name with ".." or a subfolder yields "", so
    // the library path cannot leave the installation folder.
    const Case cases[] = {
        {nullptr, dest + "/Orvanta.so"},
        {"Orvanta.so", dest + "/Orvanta.so"},
        {".\\Orvanta.so", dest + "/Orvanta.so"},
        {"/opt/lib/Orvanta.so", "/opt/lib/Orvanta.so"},
        {"..", ""},
        {"..\\Orvanta.so", ""},
        {"sub/Orvanta.so", ""},
        {".\\..\\Orvanta.so", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        if (c.stored)
            UseCommon(c.stored);
        EXPECT_EQ(FxCommonLibraryPath(), c.path);
    }
}

}  // namespace
