/*
 * Tests the FindFirstFile family and the read-only mark on folders in a scratch folder. Patterns
 * match names ignoring case, and results come in name order ignoring case. A folder can carry
 * FILE_ATTRIBUTE_READONLY as a mark that moves with it, while POSIX permissions stay as they were.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/Kernel.h"
#include "platform/testing/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using zn::testing::ScopedTempDir;

void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

// Collects every name of one search, which must end with ERROR_NO_MORE_FILES and close. When
// nothing is found, GetLastError tells the caller why.
std::vector<std::string> Find(const fs::path& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATA data{};
    HANDLE search = FindFirstFile(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        names.push_back(data.cFileName);
    } while (FindNextFile(search, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
    return names;
}

TEST(KernelFileSearch, MatchesWithoutCaseInNameOrder) {
    ScopedTempDir dir;
    for (const char* name : {"trans31.so", "Alpha.SO", "beta.so", "notes.txt", "zeta.so.bak", "B.so"})
        Touch(dir.Path() / name);
    fs::create_directory(dir.Path() / "folder.so");
    // Folders match too, and zeta.so.bak is left out because the name must end in .so. The order
    // ignores case: Alpha, B, beta.
    EXPECT_EQ(Find(dir.Path() / "*.so"),
              (std::vector<std::string>{"Alpha.SO", "B.so", "beta.so", "folder.so", "trans31.so"}));
    // ? stands for exactly one character, so beta and zeta match.
    EXPECT_EQ(Find(dir.Path() / "?eta.*"), (std::vector<std::string>{"beta.so", "zeta.so.bak"}));
    EXPECT_TRUE(Find(dir.Path() / "*.dll").empty());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(Find(dir.Path() / "missing" / "*").empty());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // A handle that no search returned fails to close.
    EXPECT_FALSE(FindClose(reinterpret_cast<HANDLE>(0x7777)));
}

TEST(KernelFileSearch, ReadOnlyFolderIsAHiddenMarker) {
    ScopedTempDir dir;
    const fs::path factory = dir.Path() / "factory";
    ASSERT_TRUE(CreateDirectory(factory.c_str(), nullptr));
    Touch(factory / "a.FBP");
    // A plain folder reports only FILE_ATTRIBUTE_DIRECTORY.
    EXPECT_EQ(GetFileAttributes(factory.c_str()), FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(SetFileAttributes(factory.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes(factory.c_str()), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(Find(factory / "*"), std::vector<std::string>{"a.FBP"});
    // POSIX permissions stay: the program can still write where it marked.
    Touch(factory / "b.FBP");
    EXPECT_EQ(GetFileAttributes((factory / "b.FBP").c_str()), FILE_ATTRIBUTE_NORMAL);
    // A file, unlike the folder, does not take the read-only attribute.
    EXPECT_FALSE(SetFileAttributes((factory / "b.FBP").c_str(), FILE_ATTRIBUTE_READONLY));

    // A move carries the attribute; a copy of the files does not make one.
    const fs::path moved = dir.Path() / "moved";
    ASSERT_TRUE(MoveFile(factory.c_str(), moved.c_str()));
    EXPECT_EQ(GetFileAttributes(moved.c_str()) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
    const fs::path copy = dir.Path() / "copy";
    ASSERT_TRUE(CreateDirectory(copy.c_str(), nullptr));
    ASSERT_TRUE(CopyFile((moved / "a.FBP").c_str(), (copy / "a.FBP").c_str(), TRUE));
    EXPECT_EQ(GetFileAttributes(copy.c_str()), FILE_ATTRIBUTE_DIRECTORY);

    // An emptied marked folder goes with its marker; one with files stays, marker and all.
    EXPECT_FALSE(RemoveDirectory(moved.c_str()));
    EXPECT_EQ(GetFileAttributes(moved.c_str()) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(DeleteFile((moved / "a.FBP").c_str()));
    ASSERT_TRUE(DeleteFile((moved / "b.FBP").c_str()));
    EXPECT_TRUE(RemoveDirectory(moved.c_str()));
    EXPECT_FALSE(fs::exists(moved));
    // Attributes 0 on the unmarked copy succeed.
    ASSERT_TRUE(SetFileAttributes(copy.c_str(), 0));
    // A path that does not exist reports INVALID_FILE_ATTRIBUTES.
    EXPECT_EQ(GetFileAttributes((dir.Path() / "nothing").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
