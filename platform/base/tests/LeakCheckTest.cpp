#include <gtest/gtest.h>

#include <thread>

// The test main's leak check (platform/base/LeakCheck.h) must find a block that test code
// leaks, although the test programs' own code is built without the sanitizers.
TEST(LeakCheck, BlockLeakedByTestCode) {
    // Allocated on a thread that is gone before the check: no stack or register holds it.
    std::thread([] {
        char* volatile block = new char[64];
        block[0] = 1;
    }).join();
}
