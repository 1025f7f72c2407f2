/*
 * Tests named and unnamed file mappings across real processes. The first creator gets zeroed
 * memory and a later opener sees its writes. A named mapping ends with its last user, even one
 * killed by SIGKILL. A view outlives its handle, and the mapping keeps its first size. Children
 * report each failure by a distinct exit code, and pipes order the steps between parent and
 * children.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "platform/testing/TestEnv.h"

namespace {

using zn::kernel::testing::KillChild;
using zn::kernel::testing::Pipe;
using zn::kernel::testing::RunChild;
using zn::kernel::testing::WaitChild;
using zn::testing::UniqueName;

// AllZero and the 0xA5 check cover every byte up to this size, the partial last page included.
constexpr DWORD kSize = 56824;  // not a multiple of the page size

bool AllZero(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

// Creates (or opens) the mapping and maps all of it; existed tells which.
unsigned char* MapNamed(const std::string& name, HANDLE* handle, bool* existed) {
    *handle = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, name.c_str());
    // On failure the handle is null and existed is left as the caller set it.
    if (!*handle)
        return nullptr;
    *existed = GetLastError() == ERROR_ALREADY_EXISTS;
    // Size 0 maps the whole mapping, here kSize bytes.
    return static_cast<unsigned char*>(MapViewOfFile(*handle, FILE_MAP_ALL_ACCESS, 0, 0, 0));
}

TEST(KernelFileMapping, FirstCreatorZeroesSecondSeesWritesAndItEndsWithItsUsers) {
    std::string name = UniqueName("map-shared");
    Pipe written;
    Pipe read_done;
    // The creator keeps its view until the opener has checked every byte, so the mapping cannot
    // end in between.
    pid_t creator = RunChild([&] {
        HANDLE handle;
        bool existed = true;
        unsigned char* view = MapNamed(name, &handle, &existed);
        if (!view || existed)
            return 1;
        if (!AllZero(view, kSize))
            return 2;
        std::memset(view, 0xA5, kSize);
        written.Signal();
        read_done.Await();
        return 0;
    });
    // The opener starts only after the creator has filled the view.
    ASSERT_EQ(written.Await(), 'x');
    pid_t opener = RunChild([&] {
        HANDLE handle;
        bool existed = false;
        unsigned char* view = MapNamed(name, &handle, &existed);
        if (!view || !existed)
            return 1;
        for (DWORD i = 0; i < kSize; ++i) {
            if (view[i] != 0xA5)
                return 2;
        }
        return 0;
    });
    // The opener is reaped before read_done is signalled, so the creator still holds the mapping
    // during every read.
    EXPECT_EQ(WaitChild(opener), 0);
    read_done.Signal();
    EXPECT_EQ(WaitChild(creator), 0);

    // Both ended without unmapping or closing: the next creator starts from zeroes.
    HANDLE handle;
    bool existed = true;
    unsigned char* view = MapNamed(name, &handle, &existed);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(existed);
    EXPECT_TRUE(AllZero(view, kSize));
    EXPECT_TRUE(UnmapViewOfFile(view));
    CloseHandle(handle);
}

TEST(KernelFileMapping, ACrashedCreatorLeavesNothingBehind) {
    std::string name = UniqueName("map-crash");
    Pipe written;
    pid_t creator = RunChild([&] {
        HANDLE handle;
        bool existed = true;
        unsigned char* view = MapNamed(name, &handle, &existed);
        if (!view)
            return 1;
        std::memset(view, 0x5A, kSize);
        written.Signal();
        // Keeps the child alive with its view mapped until the SIGKILL.
        pause();
        return 0;
    });
    ASSERT_EQ(written.Await(), 'x');
    KillChild(creator);
    // After the kill the name no longer opens, and the next create starts from zeroes.
    EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()), nullptr);
    HANDLE handle;
    bool existed = true;
    unsigned char* view = MapNamed(name, &handle, &existed);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(existed);
    EXPECT_TRUE(AllZero(view, kSize));
    UnmapViewOfFile(view);
    CloseHandle(handle);
}

TEST(KernelFileMapping, AViewKeepsTheMappingAliveAndTheSizeStays) {
    std::string name = UniqueName("map-view");
    HANDLE handle = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8192, name.c_str());
    ASSERT_NE(handle, nullptr);
    auto* view = static_cast<unsigned char*>(MapViewOfFile(handle, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    view[8191] = 7;
    // Closing the handle while a view is mapped must not end the mapping.
    CloseHandle(handle);

    // The existing 8192 bytes stay even when a later creator asks for more.
    HANDLE again = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 65536, name.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // 8193 bytes exceed the 8192 that exist, so the later request for 65536 did not grow it.
    EXPECT_EQ(MapViewOfFile(again, FILE_MAP_ALL_ACCESS, 0, 0, 8193), nullptr);
    // Offset 100 is off the allowed boundary and fails with ERROR_MAPPED_ALIGNMENT, while 4096
    // below is accepted.
    EXPECT_EQ(MapViewOfFile(again, FILE_MAP_ALL_ACCESS, 0, 100, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MAPPED_ALIGNMENT));
    auto* second = static_cast<unsigned char*>(MapViewOfFile(again, FILE_MAP_READ, 0, 4096, 0));
    ASSERT_NE(second, nullptr);
    // second[4095] is byte 4096 + 4095 = 8191, written through the first view.
    EXPECT_EQ(second[4095], 7);
    EXPECT_TRUE(UnmapViewOfFile(second));
    // A second unmap of the same address fails.
    EXPECT_FALSE(UnmapViewOfFile(second));
    EXPECT_TRUE(UnmapViewOfFile(view));
    CloseHandle(again);
    // With both views unmapped and both handles closed, the named mapping is gone.
    EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()), nullptr);
}

TEST(KernelFileMapping, UnnamedViewsShareMemory) {
    HANDLE handle = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, nullptr);
    ASSERT_NE(handle, nullptr);
    auto* a = static_cast<unsigned char*>(MapViewOfFile(handle, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    auto* b = static_cast<unsigned char*>(MapViewOfFile(handle, FILE_MAP_ALL_ACCESS, 0, 0, 100));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(AllZero(a, 100));
    a[99] = 1;
    EXPECT_EQ(b[99], 1);
    UnmapViewOfFile(a);
    UnmapViewOfFile(b);
    CloseHandle(handle);
    // A mapping of size zero without a file fails.
    EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
}

}  // namespace
