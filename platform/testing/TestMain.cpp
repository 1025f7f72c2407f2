#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/testing/TestEnv.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Every test program starts with an empty registry and a set of named kernel objects of
// its own, no display and a silent audio driver, so tests never see the user's settings nor each other's.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    zn::testing::ScopedTempDir registry;
    setenv("ZANTROP_REGISTRY", registry.Path().c_str(), 1);
    setenv("ZANTROP_OBJECT_SUFFIX", zn::testing::UniqueName("-test").c_str(), 1);
    setenv("ZANTROP_HEADLESS", "1", 1);
    // Sounds that tests play stay silent.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int result = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
    // Look for leaks now, while the threads the tests left behind (GL driver workers among them)
    // sit idle: at exit, library destructors wind them down while the checker stops and walks them,
    // and the checker's tracer can fault on a thread that is halfway gone.
    __lsan_do_leak_check();
#endif
    return result;
}
