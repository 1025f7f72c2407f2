#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/LeakCheck.h"
#include "platform/testing/TestEnv.h"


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
    zn::base::CheckLeaksNow();
    return result;
}
