// The platform's exported functions when memory runs out: an allocation that fails inside
// one answers that call's failure with ERROR_NOT_ENOUGH_MEMORY, lets no exception out to
// its C caller, and keeps nothing it held (a folder it was reading stays closed).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "platform/kernel/Files.h"
#include "platform/kernel/WinError.h"
#include "platform/testing/TestEnv.h"
#include "platform/user/User.h"

namespace {

// The allocation of this thread that fails next: counted down by every allocation while
// at least 0; the one that brings it to -1 throws.
thread_local long t_allocations_left = -1;
thread_local bool t_failed = false;

void* Allocate(std::size_t size) {
    if (t_allocations_left >= 0 && t_allocations_left-- == 0) {
        t_failed = true;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace {

namespace fs = std::filesystem;

int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Calls `call` with the first, second, ... allocation inside it failing until a call
// runs without reaching the failing one. Each failed call answers `failure` with
// ERROR_NOT_ENOUGH_MEMORY; `check` (given whether the call failed) sees what it left.
template <typename Call, typename Failure, typename Check>
void FailEachAllocation(const char* name, Call call, Failure failure, Check check) {
    for (long n = 0;; ++n) {
        SCOPED_TRACE(testing::Message() << name << ", allocation " << n << " fails");
        SetLastError(0);
        t_failed = false;
        t_allocations_left = n;
        decltype(call()) answer{};
        bool escaped = false;
        try {
            answer = call();
        } catch (...) {
            escaped = true;
        }
        t_allocations_left = -1;
        ASSERT_FALSE(escaped) << "an exception left the function";
        check(t_failed);
        if (!t_failed)
            return;
        EXPECT_EQ(answer, failure);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
        ASSERT_LT(n, 10000) << "the call never completes";
    }
}

class EdgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(m_dir / "folder");
        for (const char* name : {"a.txt", "B.txt", "c.dat"})
            std::ofstream(m_dir / name) << name;
    }

    zn::testing::ScopedTempDir m_temp;
    const fs::path m_dir = m_temp.Path();
};

TEST_F(EdgeTest, FindFirstFileAnswersFailureAndClosesTheFolder) {
    const std::string pattern = (m_dir / "*.txt").string();
    const int descriptors = OpenDescriptors();
    FailEachAllocation(
        "FindFirstFile",
        [&] {
            WIN32_FIND_DATA data{};
            HANDLE search = FindFirstFile(pattern.c_str(), &data);
            if (search != INVALID_HANDLE_VALUE)
                FindClose(search);
            return search == INVALID_HANDLE_VALUE;
        },
        true, [&](bool) { EXPECT_EQ(OpenDescriptors(), descriptors) << "a folder was left open"; });
}

TEST_F(EdgeTest, GetTempFileNameAnswersFailureAndLeavesNoFile) {
    const std::string folder = (m_dir / "folder").string();
    FailEachAllocation(
        "GetTempFileName",
        [&] {
            char name[MAX_PATH] = {};
            return GetTempFileName(folder.c_str(), "edg", 0, name);
        },
        0u, [&](bool failed) {
            if (failed) {
                EXPECT_TRUE(fs::is_empty(folder)) << "a failed call left its file";
            }
            fs::remove_all(folder);
            fs::create_directory(folder);
        });
}

TEST_F(EdgeTest, AppendMenuAnswersFailureAndKeepsTheMenu) {
    HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(menu);
    FailEachAllocation(
        "AppendMenu", [&] { return AppendMenu(menu, MF_STRING, 7, "第七项 with a name long enough to be allocated"); },
        FALSE, [&](bool failed) {
            const int count = GetMenuItemCount(menu);
            EXPECT_EQ(count, failed ? 0 : 1);
        });
    EXPECT_TRUE(DestroyMenu(menu));
}

}  // namespace
