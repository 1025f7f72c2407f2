/*
 * Runs the rescomp tool as a child process on scripts written into a temporary folder, and checks
 * its exit code, its standard error and the files it writes. RunRescomp spawns the binary with
 * standard error sent to a file in the work folder, waits for it, then reads that file back.
 * WriteText creates the scripts and headers that rescomp reads. One test passes a table of broken
 * scripts and expects each to fail with a message that starts with the file and line. The other
 * builds a script with includes and a bitmap, then checks the depfile and the generated code.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/TestEnv.h"

// Passed to posix_spawn so that the child gets this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// exit_code stays -1 when the spawn fails or when the child does not exit normally, for example
// when a signal kills it.
struct RunResult {
    int exit_code = -1;
    std::string errors;
};

// Runs rescomp with `args`, its standard error captured.
RunResult RunRescomp(const std::vector<std::string>& args, const fs::path& work) {
    // Standard error goes to a file in `work`, which each run overwrites.
    const fs::path err_path = work / "stderr.txt";
    const std::string rescomp = (zn::testing::BinaryDir() / ZN_RESCOMP).string();
    // The arguments are copied into strings this function owns so that argv can point at mutable
    // chars, as posix_spawn's argv type needs. These strings must outlive the spawn call.
    std::vector<std::string> all{rescomp};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, descriptor 2 is opened onto err_path, so rescomp's messages land in that file
    // and not in the test's own standard error.
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    RunResult result;
    if (posix_spawn(&pid, rescomp.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // Blocks until the child ends. Only a normal exit gives a status; any other end leaves -1.
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The file is read after the child has ended, so it holds everything the child wrote.
    std::ifstream in(err_path);
    std::ostringstream text;
    text << in.rdbuf();
    result.errors = text.str();
    return result;
}

void WriteText(const fs::path& path, const std::string& text) {
    // Binary mode writes the scripts byte for byte, which the case ending in a lone \r depends on.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(RescompTest, BadScriptsFailWithFileAndLine) {
    struct Case {
        std::string script;
        const char* where;    // file:line the message must start with
        const char* message;  // part of the message
    };
    const Case cases[] = {
        {"#include \"ids.h\"\n\n1 FOO \"x\"\n", "bad.rc:3:", "unknown resource type 'FOO'"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", IDC_NOPE, 0, 0, 5, 5\nEND\n", "bad.rc:3:",
         "undefined name 'IDC_NOPE'"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  SLIDER \"a\", 1, 0, 0, 5, 5\nEND\n", "bad.rc:3:",
         "unknown control statement 'SLIDER'"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  PUSHBUTTON \"a\", 1, 0, 0, 5\nEND\n", "bad.rc:4:", "expected ','"},
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 5, 5\n", "bad.rc:4:", "missing END"},
        {"STRINGTABLE\nBEGIN\n  1 \"open\n", "bad.rc:3:", "unterminated string"},
        {"STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND\n", "bad.rc:4:", "defined twice"},
        {"STRINGTABLE\nBEGIN\n  1 \"\\q\"\nEND\n", "bad.rc:3:", "unknown escape"},
        {"STRINGTABLE\nBEGIN\n  1 \"\xE4\xB8\"\nEND\n", "bad.rc:3:", "not valid UTF-8"},
        {"\n#include \"missing.h\"\n", "bad.rc:2:", "cannot find include file 'missing.h'"},
        {"#include \"bad.h\"\n", "bad.h:2:", "macros with parameters"},
        {"\n\n5 BITMAP \"nowhere.bmp\"\n", "bad.rc:3:", "cannot find BITMAP file 'nowhere.bmp'"},
        {"5 BITMAP \"ids.h\"\n", "bad.rc:1:", "is not a .bmp file"},
        {"70000 BITMAP \"x.bmp\"\n", "bad.rc:1:", "out of range"},
        {"1 MENU\nBEGIN\n  MENUITEM \"a\", 70000\nEND\n", "bad.rc:3:", "out of range"},
        {"1 MENU\nBEGIN\n  POPUP \"a\"\n  BEGIN\n    LTEXT \"b\", 1\n  END\nEND\n", "bad.rc:5:",
         "expected MENUITEM or POPUP"},
        {"1 MENU\nBEGIN\n  MENUITEM \"a\" 1\nEND\n", "bad.rc:3:", "expected ','"},
        {"#error cut \\\r", "bad.rc:1:", "#error cut"},  // a continued line at the end of the file
        {"STRINGTABLE\nBEGIN\n  " + std::string(5000, '(') + "1" + std::string(5000, ')') + " \"a\"\nEND\n",
         "bad.rc:3:", "nested more than 100 deep"},
        {"STRINGTABLE\nBEGIN\n  " + std::string(200000, '-') + "1 \"a\"\nEND\n", "bad.rc:3:",
         "nested more than 100 deep"},
    };
    // ids.h defines IDC_OK but not IDC_NOPE. bad.h puts a macro with a parameter on its second
    // line, which the bad.h:2: case expects.
    zn::testing::ScopedTempDir dir;
    WriteText(dir.Path() / "ids.h", "#define IDC_OK 1\n");
    WriteText(dir.Path() / "bad.h", "// ids\n#define ID(x) (x)\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.substr(0, 80));
        WriteText(dir.Path() / "bad.rc", c.script);
        const fs::path out = dir.Path() / "out.cpp";
        const RunResult r = RunRescomp({"-o", out.string(), (dir.Path() / "bad.rc").string()}, dir.Path());
        EXPECT_EQ(r.exit_code, 1);
        // `where` is joined onto the folder, so the message must begin with the full path as
        // rescomp was given it. rfind(where, 0) == 0 is a starts-with test.
        const std::string where = (dir.Path() / c.where).string();
        EXPECT_EQ(r.errors.rfind(where, 0), 0u) << r.errors;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
        // A failed run must not leave an out.cpp behind. Every case uses the same path, so a
        // leftover file would also fail the cases that follow.
        EXPECT_FALSE(fs::exists(out));
    }
}

// One include folder is given with -I as a separate argument and the other as a joined argument.
// The depfile must list the script, both headers and the bitmap found through -I.
TEST(RescompTest, DepfileListsIncludesAndNamedFiles) {
    zn::testing::ScopedTempDir dir;
    fs::create_directories(dir.Path() / "inc");
    fs::create_directories(dir.Path() / "img");
    WriteText(dir.Path() / "inc" / "ids.h", "#pragma once\n#include \"more.h\"\n#define IDB_X (IDB_BASE + 1)\n");
    WriteText(dir.Path() / "inc" / "more.h", "#ifndef MORE\n#define MORE\n#define IDB_BASE 10\n#endif\n");
    fs::copy_file(zn::testing::BinaryDir() / ZN_RES_TEST_IMAGES / "small.bmp", dir.Path() / "img" / "pic.bmp");
    WriteText(dir.Path() / "good.rc",
              "#include <ids.h>\n#include \"inc/ids.h\"\n#ifdef MORE\nIDB_X BITMAP \"pic.bmp\"\n#else\n#error\n#endif\n");
    const fs::path out = dir.Path() / "out.cpp";
    const fs::path dep = dir.Path() / "out.d";
    const RunResult r = RunRescomp({"-I", (dir.Path() / "inc").string(), "-I" + (dir.Path() / "img").string(),
                                    "--depfile", dep.string(), "-o", out.string(), (dir.Path() / "good.rc").string()},
                                   dir.Path());
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    std::ifstream in(dep);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string deps = text.str();
    // In make style, the depfile must begin with the output path and a colon.
    EXPECT_EQ(deps.rfind(out.string() + ":", 0), 0u) << deps;
    for (const char* file : {"good.rc", "inc/ids.h", "inc/more.h", "img/pic.bmp"}) {
        EXPECT_NE(deps.find((dir.Path() / file).string()), std::string::npos) << file << "\n" << deps;
    }
    std::ifstream generated(out);
    std::ostringstream code;
    code << generated.rdbuf();
    // 11 is IDB_X. 64 is small.bmp without its 14-byte file header: a 40-byte info header plus two
    // rows of 12 bytes.
    EXPECT_NE(code.str().find("{2, nullptr, 11, nullptr, 2052, kData0, 64}"), std::string::npos) << code.str();
}

}  // namespace
