/*
 * Checks the loader calls against a small test library and against modules already in the process.
 * The library is loaded by absolute path and looked up by name, by file path and by the address of
 * its own code. ModuleOf maps any code or data address to the handle of the module holding it. A
 * handle returned by LoadLibrary has to be freed as often as it was loaded before the module's
 * name stops resolving.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/kernel/Kernel.h"
#include "platform/testing/TestEnv.h"

namespace {

// The test library, by absolute path.
std::string TestLibPath() { return (zn::testing::BinaryDir() / ZN_KERNEL_TESTLIB).string(); }

// readlink does not write a terminating NUL, so the string is built from the returned length; a
// failed call gives an empty string.
std::string SelfExe() {
    char target[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", target, sizeof target);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

TEST(KernelLibrary, LoadsByAbsolutePathAndFindsFunctionsAndData) {
    // A bare file name that no search finds gives null and sets ERROR_MOD_NOT_FOUND.
    EXPECT_EQ(LoadLibrary("KernelTestLib.so"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(LoadLibrary("/nonexistent/KernelTestLib.so"), nullptr);

    const std::string library = TestLibPath();
    HMODULE module = LoadLibrary(library.c_str());
    ASSERT_NE(module, nullptr);
    // GetProcAddress returns a generic function pointer, so it is cast to the exported function's
    // real signature before the call.
    auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(module, "ZnTestAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    // For a data export, the address returned is that of the variable itself, so dereferencing it
    // reads the exported value 42.
    auto* word = reinterpret_cast<int*>(GetProcAddress(module, "ZnTestWord"));
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(*word, 42);

    // The handle is the library's load base, the same one its own code finds.
    EXPECT_EQ(zn::kernel::ModuleOf(reinterpret_cast<const void*>(add)), module);
    EXPECT_EQ(zn::kernel::ModuleOf(word), module);

    // A module exports its own names only, not those of the libraries it uses.
    EXPECT_EQ(GetProcAddress(module, "malloc"), nullptr);
    // An unknown name gives null and sets ERROR_PROC_NOT_FOUND.
    EXPECT_EQ(GetProcAddress(module, "NoSuchName"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // A small integer in place of a name pointer gives null instead of being read as a string.
    EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(1)), nullptr);

    char path[MAX_PATH];
    // The returned length excludes the NUL. The name is compared with realpath's result, so the
    // module's file name is the canonical path.
    DWORD length = GetModuleFileName(module, path, sizeof path);
    char expected[PATH_MAX];
    ASSERT_NE(realpath(library.c_str(), expected), nullptr);
    EXPECT_EQ(std::string(path, length), expected);
    char small[8];
    // With an 8-byte buffer the call returns the buffer size 8 and sets ERROR_INSUFFICIENT_BUFFER.
    // The buffer then holds the first 7 characters plus a NUL.
    EXPECT_EQ(GetModuleFileName(module, small, sizeof small), sizeof small);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(small), std::string(expected).substr(0, 7));

    // The lowercase base name without ".so" still finds the module, so lookup by name ignores case
    // and the extension.
    EXPECT_EQ(GetModuleHandle("kerneltestlib"), module);
    EXPECT_EQ(GetModuleHandle(library.c_str()), module);

    // Loaded twice, freed twice.
    EXPECT_EQ(LoadLibrary(library.c_str()), module);
    // The first free only lowers the count from 2 to 1, so the module stays mapped and the
    // function keeps its address.
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetProcAddress(module, "ZnTestAdd"), reinterpret_cast<FARPROC>(add));
    EXPECT_TRUE(FreeLibrary(module));
    // The second free released the last reference, so a third free fails and the name no longer
    // resolves.
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandle("KernelTestLib.so"), nullptr);
}

// Checks the handles of the main executable (a null name) and of the platform library linked into
// it.
TEST(KernelLibrary, TheMainProgramAndThePlatformLibrary) {
    HMODULE program = GetModuleHandle(nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(zn::kernel::ModuleOf(reinterpret_cast<const void*>(&SelfExe)), program);
    char path[MAX_PATH];
    DWORD length = GetModuleFileName(nullptr, path, sizeof path);
    EXPECT_EQ(std::string(path, length), SelfExe());

    // A library that was linked, not loaded: found by the address of its own code.
    HMODULE platform = zn::kernel::ModuleOf(reinterpret_cast<const void*>(&GetTickCount));
    ASSERT_NE(platform, nullptr);
    EXPECT_NE(platform, program);
    EXPECT_EQ(GetModuleHandle("zplatform.so"), platform);
    EXPECT_EQ(GetProcAddress(platform, "GetTickCount"), reinterpret_cast<FARPROC>(&GetTickCount));
}

// Each load counts, a reload after the library was freed too; raising the count of a loaded
// library is no load.
TEST(KernelLibrary, LoadCountGrowsWithEveryLoad) {
    const std::string library = TestLibPath();
    const unsigned long long before = zn::kernel::LibraryLoadCount();
    EXPECT_GT(before, 0u);
    HMODULE module = LoadLibrary(library.c_str());
    ASSERT_NE(module, nullptr);
    const unsigned long long loaded = zn::kernel::LibraryLoadCount();
    EXPECT_GT(loaded, before);
    EXPECT_EQ(LoadLibrary(library.c_str()), module);
    EXPECT_EQ(zn::kernel::LibraryLoadCount(), loaded);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(zn::kernel::LibraryLoadCount(), loaded);
    ASSERT_NE(LoadLibrary(library.c_str()), nullptr);
    EXPECT_GT(zn::kernel::LibraryLoadCount(), loaded);
    EXPECT_TRUE(FreeLibrary(GetModuleHandle(library.c_str())));
}

}  // namespace
