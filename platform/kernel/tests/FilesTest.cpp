/*
 * Tests the kernel layer's file and process helpers against a real scratch folder. Atomic
 * replacement keeps the file's mode and leaves either the old or the new bytes, with no stray
 * temporary. A killed writer's temporary is removed by the next write into the folder. Move, copy
 * and delete report Windows error codes. Lookups ignore case, stored names are checked as path
 * components, and programs are spawned without a shell.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "platform/testing/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using zn::testing::ScopedTempDir;

std::size_t EntryCount(const fs::path& folder) {
    // Counts the folder's entries, which proves that no temporary is left behind.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(KernelFiles, ReplaceFileAtomicallyReplacesOrLeavesTheOldFile) {
    ScopedTempDir dir;
    fs::path file = dir.Path() / "hive.txt";
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(file, "one").Ok());
    EXPECT_EQ(zn::testing::FileBytes(file), "one");
    // Mode 0640 must survive the next replacement, so the new file takes the old one's
    // permissions.
    chmod(file.c_str(), 0640);
    // The length 9 is given so that the bytes after the embedded NUL are written too.
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(file, std::string("two\0bytes", 9)).Ok());
    EXPECT_EQ(zn::testing::FileBytes(file), std::string("two\0bytes", 9));
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Only the target remains, because the temporary was renamed over it.
    EXPECT_EQ(EntryCount(dir.Path()), 1u);

    // A target that cannot be replaced: an error naming it, nothing changed, no temporary left.
    fs::create_directory(dir.Path() / "folder");
    auto failed = zn::kernel::ReplaceFileAtomically(dir.Path() / "folder", "x");
    EXPECT_FALSE(failed.Ok());
    EXPECT_NE(failed.Err().text.find("folder"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "folder"));
    EXPECT_FALSE(zn::kernel::ReplaceFileAtomically(dir.Path() / "missing" / "x.txt", "x").Ok());
    // Two entries are hive.txt and folder, so neither failed call left a temporary.
    EXPECT_EQ(EntryCount(dir.Path()), 2u);
    EXPECT_EQ(zn::testing::FileBytes(file), std::string("two\0bytes", 9));
}

// Lists temporaries of the given file, named "." + name + ".tmp-" and a suffix.
std::vector<std::string> Temporaries(const fs::path& folder, const std::string& name) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("." + name + ".tmp-"))
            found.push_back(entry.path().filename().string());
    return found;
}

// Waits for a file whose name starts with `prefix` to be created in the watched folder.
bool AwaitCreated(int watch, const std::string& prefix) {
    // Aligned for inotify_event so that events can be read in place.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        pollfd p{watch, POLLIN, 0};
        // Gives up after 10 seconds without an event.
        if (poll(&p, 1, 10000) <= 0)
            return false;
        const ssize_t n = read(watch, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        // Events vary in length: a header plus len bytes of name.
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // len is 0 for an event that carries no name.
            if (event->len && std::string(event->name).starts_with(prefix))
                return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

// A writer killed (SIGKILL, a real process) after creating its temporary and before the
// rename leaves the file as it was; the next write into the folder removes the dead
// writer's temporary.
TEST(KernelFiles, TemporaryOfAKilledWriterGoesWithTheNextWrite) {
    ScopedTempDir dir;
    const fs::path file = dir.Path() / "Ripple.ini";
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(file, "before").Ok());
    // Big enough that writing it takes far longer than the kill needs to arrive.
    const std::string big(64u << 20, 'x');
    std::vector<std::string> left;
    // Up to 5 attempts. If the writer finishes before the kill, no temporary is left, and the file
    // is reset to "before" for the next try.
    for (int attempt = 0; attempt < 5 && left.empty(); ++attempt) {
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        // The watch is set before the child starts, so its create cannot be missed.
        ASSERT_GE(inotify_add_watch(watch, dir.Path().c_str(), IN_CREATE), 0);
        const pid_t writer = zn::kernel::testing::RunChild(
            [&] { return zn::kernel::ReplaceFileAtomically(file, big).Ok() ? 0 : 1; });
        ASSERT_GT(writer, 0);
        const bool created = AwaitCreated(watch, ".Ripple.ini.tmp-");
        // Killed as soon as the temporary appears, before the rename.
        zn::kernel::testing::KillChild(writer);
        close(watch);
        ASSERT_TRUE(created);
        left = Temporaries(dir.Path(), "Ripple.ini");
        if (left.empty()) {
            ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(file, "before").Ok());  // the writer won the race
        }
    }
    ASSERT_EQ(left.size(), 1u);
    // The killed write left the target as it was.
    EXPECT_EQ(zn::testing::FileBytes(file), "before");
    // Any write into the folder takes it away, not only the next write of the same file.
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(dir.Path() / "Other.ini", "other").Ok());
    EXPECT_TRUE(Temporaries(dir.Path(), "Ripple.ini").empty());

    // A temporary of a live writer (this process) is never taken away.
    const fs::path mine = dir.Path() / (".Ripple.ini.tmp-" + std::to_string(getpid()) + "-99");
    std::ofstream(mine) << "in flight";
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(file, "after").Ok());
    EXPECT_EQ(zn::testing::FileBytes(file), "after");
    EXPECT_EQ(Temporaries(dir.Path(), "Ripple.ini"), std::vector<std::string>{mine.filename().string()});
}

TEST(KernelFiles, TempFileNamesAreUniqueAndCreated) {
    ScopedTempDir dir;
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        char name[MAX_PATH];
        // Unique 0 lets GetTempFileName pick a number and create the file. Only "fxt" of the
        // prefix appears in the name.
        UINT number = GetTempFileName(dir.Path().c_str(), "fxtmp", 0, name);
        ASSERT_NE(number, 0u);
        EXPECT_TRUE(zn::kernel::FileExists(name));
        EXPECT_EQ(fs::path(name).filename().string().rfind("fxt", 0), 0u);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 20u);
    char name[MAX_PATH];
    // A nonzero unique is used as given, in hex, and no file is made: "ab" + "1F" + ".tmp".
    EXPECT_EQ(GetTempFileName(dir.Path().c_str(), "ab", 0x1F, name), 0x1Fu);
    EXPECT_EQ(fs::path(name).filename(), "ab1F.tmp");
    EXPECT_FALSE(zn::kernel::FileExists(name));

    char temp[MAX_PATH];
    DWORD length = GetTempPath(sizeof temp, temp);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(temp[length - 1], '/');
    // Too small a buffer returns the length needed with the terminator: length + 1.
    EXPECT_EQ(GetTempPath(1, temp), length + 1);
}

TEST(KernelFiles, MoveDeleteAndFolders) {
    ScopedTempDir dir;
    std::string a = (dir.Path() / "a.fbp").string();
    std::string b = (dir.Path() / "b.fbp").string();
    std::string sub = (dir.Path() / "Category").string();
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(a, "A").Ok());
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(b, "B").Ok());
    // MoveFile never replaces.
    EXPECT_FALSE(MoveFile(a.c_str(), b.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(zn::testing::FileBytes(b), "B");
    EXPECT_TRUE(CreateDirectory(sub.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectory(sub.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    std::string moved = sub + "/a.fbp";
    EXPECT_TRUE(MoveFile(a.c_str(), moved.c_str()));
    // Fail-if-exists TRUE refuses with ERROR_FILE_EXISTS, and FALSE below overwrites.
    EXPECT_FALSE(CopyFile(b.c_str(), moved.c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_TRUE(CopyFile(b.c_str(), moved.c_str(), FALSE));
    EXPECT_EQ(zn::testing::FileBytes(moved), "B");
    // A folder with a file cannot be removed, and DeleteFile does not remove folders.
    EXPECT_FALSE(RemoveDirectory(sub.c_str()));
    EXPECT_FALSE(DeleteFile(sub.c_str()));
    EXPECT_TRUE(DeleteFile(moved.c_str()));
    // A second delete of the same file fails with ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(DeleteFile(moved.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(RemoveDirectory(sub.c_str()));
}

TEST(KernelFiles, FindFileNoCasePrefersTheExactName) {
    ScopedTempDir dir;
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(dir.Path() / "Trans07.so", "").Ok());
    // The request differs only in case, and the stored spelling is returned.
    auto found = zn::kernel::FindFileNoCase(dir.Path(), "trans07.SO");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->filename(), "Trans07.so");
    EXPECT_FALSE(zn::kernel::FindFileNoCase(dir.Path(), "trans08.so").has_value());
    // A missing folder yields no result rather than an error.
    EXPECT_FALSE(zn::kernel::FindFileNoCase(dir.Path() / "missing", "x").has_value());
}

TEST(KernelFiles, PathComponentsFromStoredData) {
    // Empty, "." and "..", separators of either kind, a leading "/" and an embedded NUL are
    // rejected. "..a" is only a name.
    struct Case {
        std::string name;
        bool safe;
    } cases[] = {
        {"Trans01", true}, {"My preset.FBP", true}, {"新类别", true}, {"..a", true},
        {"", false},       {".", false},            {"..", false},   {"a/b", false},
        {"..\\x", false},  {"/etc", false},         {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zn::kernel::IsSafePathComponent(c.name), c.safe) << c.name;
}

TEST(KernelProcess, SpawnPassesArgumentsWithoutAShell) {
    ScopedTempDir dir;
    // A shell would run the substitution or split at the semicolon.
    std::string odd = (dir.Path() / "a; touch $(echo hacked)").string();
    auto pid = zn::kernel::SpawnProcess("/usr/bin/touch", {odd});
    ASSERT_TRUE(pid.Ok()) << pid.Err().text;
    int status = 0;
    ASSERT_EQ(waitpid(pid.Value(), &status, 0), pid.Value());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::exists(odd));
    // Only the one file exists, so nothing else was created.
    EXPECT_EQ(EntryCount(dir.Path()), 1u);

    // A bare program name without a path fails.
    EXPECT_FALSE(zn::kernel::SpawnProcess("touch", {"x"}).Ok());
    EXPECT_FALSE(zn::kernel::SpawnProcess(dir.Path() / "no-such-program", {}).Ok());

    EXPECT_TRUE(zn::kernel::IsRunnableProgram("/usr/bin/touch"));
    // The file that touch made has no execute bits.
    EXPECT_FALSE(zn::kernel::IsRunnableProgram(odd));  // a file without the execute bits
    EXPECT_FALSE(zn::kernel::IsRunnableProgram(dir.Path()));
    EXPECT_FALSE(zn::kernel::IsRunnableProgram(""));
}

}  // namespace
