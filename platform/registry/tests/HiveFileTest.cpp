/*
 * Tests the hive text format and the registry calls over it by writing hive files directly,
 * cutting or damaging them, and then checking the values read back, the returned codes, the error
 * text that names file and line, and the file's exact bytes after a refused write. Other tests
 * fork processes to show that leftover temporaries of dead writers are removed by the next write
 * and that two concurrent writers lose no value. The last test checks how the registry folder is
 * chosen from the environment. HivePath, WriteFile and m_folder come from RegistryFixture.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/registry/tests/RegistryFixture.h"

namespace {

namespace reg = zn::registry;

class HiveFileTest : public RegistryFixture {};

// "A\\A\\...": a key path `levels` keys deep.
std::string DeepPath(int levels) {
    // For example, DeepPath(3) gives "A\\A\\A": each further level adds a backslash and another
    // "A".
    std::string path = "A";
    for (int i = 1; i < levels; ++i)
        path += "\\A";
    return path;
}

TEST_F(HiveFileTest, ReadsAHandEditedFile) {
    // Each line tests a reader rule that the reads below check: CRLF and bare LF line ends, a
    // blank line, both ";" and "#" comments, spaces around a key line, key names that match
    // regardless of case, and a later section that reopens an earlier key.
    WriteFile(HivePath(),
              "\xEF\xBB\xBF; edited by hand\r\n"
              "\"Top\" = dword:a\r\n"
              "\n"
              "  [Software\\Zantrop]  \n"
              "# another comment\n"
              "@=sz:\"默认 \\x41\\t\"\n"
              "[software\\zantrop\\ZRL]\n"
              "\"Data\"=hex: 01, 02 ,ff\n"
              "[SOFTWARE\\ZANTROP]\n"
              "\"Later\"=HEX:\n");
    // "top" finds the value stored as "Top", so value names also match regardless of case;
    // "dword:a" is read as hex, which gives 10.
    EXPECT_EQ(reg::ReadDword(HKEY_CURRENT_USER, "", "top"), 10u);
    // "@" names the default value, which is read with an empty name; the \x41 and \t escapes
    // become "A" and a tab.
    EXPECT_EQ(reg::ReadString(HKEY_CURRENT_USER, "Software\\Zantrop", ""), "默认 A\t");
    EXPECT_EQ(reg::ReadBinary(HKEY_CURRENT_USER, "Software\\Zantrop\\ZRL", "Data"), (std::vector<BYTE>{1, 2, 255}));
    // An empty "HEX:" stores an empty value, so the read returns it and not the fallback {7}.
    EXPECT_EQ(reg::ReadBinary(HKEY_CURRENT_USER, "Software\\Zantrop", "Later", {7}), std::vector<BYTE>{});
}

// Every damaged file is refused with its file and line named, and left as it is by writes.
TEST_F(HiveFileTest, DamagedHiveIsReportedAndNeverWritten) {
    struct Case {
        const char* what;
        std::string text;
        int line;
    };
    const std::string good = "; hive\n[GUI]\n\"A\"=dword:00000001\n";
    const Case cases[] = {
        {"cut in a text", good + "\"Dir\"=sz:\"/home/us", 4},
        {"cut in a dword, no line end", good + "\"B\"=dword:0000", 4},
        {"cut after a whole byte, no line end", good + "\"C\"=hex:01,02", 4},
        {"cut in a key line", good + "[GUI\\Mess\n", 4},
        {"bad escape", good + "\"D\"=sz:\"a\\qb\"\n", 4},
        {"short \\x escape", good + "\"D\"=sz:\"a\\x4\"\n", 4},
        {"odd hex byte", good + "\"E\"=hex:01,2\n", 4},
        {"dword too long", good + "\"F\"=dword:000000001\n", 4},
        {"unknown type", good + "\"G\"=qword:01\n", 4},
        {"text after the value", good + "\"H\"=dword:1 2\n", 4},
        {"value given twice", good + "[gui]\n\"a\"=dword:2\n", 5},
        {"zero bytes from a lost block", good + std::string(8, '\0') + "\n", 4},
        {"a bad key name", good + "[GUI\\a\x01]\n", 4},
        {"a key 513 levels deep", good + "[" + DeepPath(513) + "]\n", 4},
        {"a key 1,000 levels deep", good + "[" + DeepPath(1000) + "]\n\"V\"=dword:1\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(HivePath(), c.text);
        const std::string where = HivePath().string() + ":" + std::to_string(c.line) + ":";

        HKEY key = nullptr;
        // Every case fails as ERROR_BADDB, and the read helper quietly falls back to 77.
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "GUI", 0, KEY_READ, &key), ERROR_BADDB);
        EXPECT_NE(reg::LastErrorText().find(where), std::string::npos) << reg::LastErrorText();
        EXPECT_EQ(reg::ReadDword(HKEY_CURRENT_USER, "GUI", "A", 77), 77u);

        EXPECT_EQ(reg::WriteDword(HKEY_CURRENT_USER, "GUI", "New", 1), ERROR_BADDB);
        EXPECT_NE(reg::LastErrorText().find(where), std::string::npos) << reg::LastErrorText();
        EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "GUI"), ERROR_BADDB);
        // The writes were refused before any byte changed, so the file still holds exactly the
        // damaged text.
        EXPECT_EQ(zn::testing::FileBytes(HivePath()), c.text);
    }
    // The other hive is unaffected, and mending the file brings the values back.
    EXPECT_EQ(reg::WriteDword(HKEY_LOCAL_MACHINE, "GUI", "New", 1), ERROR_SUCCESS);
    WriteFile(HivePath(), good);
    EXPECT_EQ(reg::ReadDword(HKEY_CURRENT_USER, "GUI", "A", 77), 1u);
}

// 512 key levels are the most a hive holds: they are read and written, a deeper key is
// refused by the writer so that no write makes a hive that would read as damaged.
TEST_F(HiveFileTest, KeysMayLieAtMost512LevelsDeep) {
    // The file is written by hand at the 512-level limit, so the reader must accept it.
    WriteFile(HivePath(), "[" + DeepPath(512) + "]\n\"V\"=dword:00000007\n");
    EXPECT_EQ(reg::ReadDword(HKEY_CURRENT_USER, DeepPath(512), "V"), 7u);
    EXPECT_EQ(reg::WriteDword(HKEY_CURRENT_USER, DeepPath(512), "W", 8), ERROR_SUCCESS);
    EXPECT_EQ(reg::ReadDword(HKEY_CURRENT_USER, DeepPath(512), "W"), 8u);

    const std::string before = zn::testing::FileBytes(HivePath());
    // The same 513-level depth that the reader reports as damaged is refused by the writers as
    // ERROR_INVALID_PARAMETER, and the file stays byte-identical.
    EXPECT_EQ(reg::WriteDword(HKEY_CURRENT_USER, DeepPath(513), "W", 8), ERROR_INVALID_PARAMETER);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, DeepPath(513).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(zn::testing::FileBytes(HivePath()), before);
}

// Temporaries that writers left when they died before renaming go with the next write:
// the pid-named ones of dead writers, and the unnamed-writer ones of earlier versions
// (under the write lock no writer can still be using one).
TEST_F(HiveFileTest, TemporariesOfDeadWritersGoWithTheNextWrite) {
    ASSERT_EQ(reg::WriteDword(HKEY_CURRENT_USER, "GUI", "A", 1), ERROR_SUCCESS);
    // The child exits at once; once waitpid reaps it, its pid stands for a writer that is no
    // longer running.
    const pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0)
        _exit(0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    // The stale names are a temporary tagged with the dead pid and a hive name with a
    // six-character suffix.
    const std::vector<std::string> stale = {".HKCU.reg.tmp-" + std::to_string(dead) + "-0", "HKCU.reg.a1B2c3"};
    // The kept names are the hive and its lock, a suffix one character short, the other hive's
    // file, and a temporary tagged with this live process's pid.
    const std::vector<std::string> kept = {"HKCU.reg", "HKCU.reg.lock", "HKCU.reg.a1B2c", "HKLM.reg.a1B2c3",
                                           ".HKCU.reg.tmp-" + std::to_string(getpid()) + "-7"};
    for (const std::string& name : stale)
        WriteFile(HivePath(name.c_str()), "copy");
    // The exists check stops the real hive written above from being overwritten with "copy".
    for (const std::string& name : kept)
        if (!std::filesystem::exists(HivePath(name.c_str())))
            WriteFile(HivePath(name.c_str()), "copy");

    ASSERT_EQ(reg::WriteDword(HKEY_CURRENT_USER, "GUI", "A", 2), ERROR_SUCCESS);
    for (const std::string& name : stale)
        EXPECT_FALSE(std::filesystem::exists(HivePath(name.c_str()))) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(HivePath(name.c_str()))) << name;
    EXPECT_EQ(reg::ReadDword(HKEY_CURRENT_USER, "GUI", "A"), 2u);
}

TEST_F(HiveFileTest, HiveTruncatedMidLineStaysByteIdenticalAfterAWriteAttempt) {
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(reg::WriteString(HKEY_CURRENT_USER, "SOFTWARE\\Zantrop\\Orvanta Transitions\\GUI\\Dir",
                                   "ext" + std::to_string(i), "/home/user/视频/" + std::to_string(i)),
                  ERROR_SUCCESS);
    const std::string full = zn::testing::FileBytes(HivePath());
    const std::size_t cut = full.find("/视频/12");
    ASSERT_NE(cut, std::string::npos);
    // The cut lands within the multi-byte text of the twelfth value, so the last line is
    // unfinished.
    const std::string truncated = full.substr(0, cut + 4);  // ends inside the UTF-8 of 视
    std::filesystem::resize_file(HivePath(), truncated.size());
    // The unfinished last line is one past the number of newlines kept.
    const int line = static_cast<int>(std::count(truncated.begin(), truncated.end(), '\n')) + 1;

    HKEY key = nullptr;
    // A refused create shows that the damage blocks key creation as well as value writes.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Zantrop\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr),
              ERROR_BADDB);
    EXPECT_EQ(reg::WriteString(HKEY_CURRENT_USER, "GUI", "x", "y"), ERROR_BADDB);
    const std::string message = reg::LastErrorText();
    EXPECT_NE(message.find(HivePath().string() + ":" + std::to_string(line) + ":"), std::string::npos) << message;
    EXPECT_EQ(zn::testing::FileBytes(HivePath()), truncated);
}

// Two processes writing different values into one hive: every value of both survives.
TEST_F(HiveFileTest, TwoProcessesWritingLoseNothing) {
    // Each child writes 200 values with names unique to that child, so a lost update would show up
    // as a missing value.
    constexpr int kValues = 200;
    const char* key = "SOFTWARE\\Zantrop\\Orvanta Transitions\\Errors";
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int i = 0; i < kValues; ++i) {
                const std::string name = std::to_string(child) + "-" + std::to_string(i);
                // The values are child*1000+i, at most 1199, so the fallback 0xFFFF cannot match a
                // written value.
                ok = ok && reg::WriteDword(HKEY_CURRENT_USER, key, name, child * 1000 + i) == ERROR_SUCCESS;
            }
            // _exit leaves the forked copy of the test process without running its exit-time
            // cleanup; its status tells the parent whether every write succeeded.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int child = 0; child < 2; ++child)
        for (int i = 0; i < kValues; ++i)
            EXPECT_EQ(reg::ReadDword(HKEY_CURRENT_USER, key, std::to_string(child) + "-" + std::to_string(i), 0xFFFF),
                      static_cast<DWORD>(child * 1000 + i));
    // Nothing is left behind but the hive and its lock file.
    std::vector<std::string> files;
    // Only the hive and its lock may remain; any temporary from either writer would show up here.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"HKCU.reg", "HKCU.reg.lock"}));
}

}  // namespace

namespace {

// The folder: $ZANTROP_REGISTRY, else $XDG_CONFIG_HOME/Zantrop/registry, else ~/.config/Zantrop/registry;
// the first write creates it.
TEST(RegistryFolderTest, FollowsTheEnvironmentAndIsCreatedByTheFirstWrite) {
    zn::testing::ScopedTempDir home;
    // An empty value counts as unset, because Folder accepts the variable only when it is
    // non-empty.
    zn::testing::ScopedEnv registry("ZANTROP_REGISTRY", "");
    zn::testing::ScopedEnv home_env("HOME", home.Path().string());
    {
        zn::testing::ScopedEnv xdg("XDG_CONFIG_HOME", "");
        // With XDG_CONFIG_HOME empty, the path falls back to HOME plus ".config".
        EXPECT_EQ(zn::registry::Folder(), home.Path() / ".config/Zantrop/registry");
    }
    // An absolute XDG_CONFIG_HOME replaces the HOME-based config folder.
    zn::testing::ScopedEnv xdg("XDG_CONFIG_HOME", (home.Path() / "cfg").string());
    EXPECT_EQ(zn::registry::Folder(), home.Path() / "cfg/Zantrop/registry");
    // The folder does not exist yet, so this write must create it along with the HKLM.reg file.
    ASSERT_EQ(zn::registry::WriteDword(HKEY_LOCAL_MACHINE, "Software\\Zantrop\\ZRL", "CPU", 3), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(home.Path() / "cfg/Zantrop/registry/HKLM.reg"));
}

}  // namespace
