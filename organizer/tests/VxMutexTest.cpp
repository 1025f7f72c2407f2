// The adapter instance's lock: waiters served in the order they came, the holder may lock
// again.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "organizer/CVxMutex.h"

namespace {

// Holds the lock until another thread waits for it.
void WaitForWaiters(CVxMutex& mutex, int count) {
    while (mutex.Waiting() < count)
        std::this_thread::yield();
}

TEST(VxMutexTest, AWaiterGetsTheLockBeforeItsHolderTakesItAgain) {
    CVxMutex mutex;
    std::vector<char> order;
    ASSERT_EQ(mutex.Lock(), 1);
    std::thread first([&] {
        ASSERT_EQ(mutex.Lock(), 1);
        order.push_back('1');
        mutex.Unlock();
    });
    WaitForWaiters(mutex, 1);
    std::thread second([&] {
        ASSERT_EQ(mutex.Lock(), 1);
        order.push_back('2');
        mutex.Unlock();
    });
    WaitForWaiters(mutex, 2);
    mutex.Unlock();
    ASSERT_EQ(mutex.Lock(), 1);
    order.push_back('0');
    mutex.Unlock();
    first.join();
    second.join();
    EXPECT_EQ(std::string(order.begin(), order.end()), "120");
}

TEST(VxMutexTest, TheHolderLocksAgainAndOthersWaitForTheLastUnlock) {
    CVxMutex mutex;
    ASSERT_EQ(mutex.Lock(), 1);
    ASSERT_EQ(mutex.Lock(), 1);
    bool taken = false;
    std::thread other([&] {
        ASSERT_EQ(mutex.Lock(), 1);
        taken = true;
        mutex.Unlock();
    });
    WaitForWaiters(mutex, 1);
    mutex.Unlock();
    EXPECT_EQ(mutex.Waiting(), 1);  // still held once
    EXPECT_FALSE(taken);
    mutex.Unlock();
    other.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(mutex.Waiting(), 0);
}

}  // namespace
