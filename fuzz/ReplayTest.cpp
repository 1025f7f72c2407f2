// Runs one fuzz target's entry point over its seeds and its regression files, so that the
// plain test run keeps every input the fuzzers were given or found.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/testing/TestEnv.h"

namespace {

namespace fs = std::filesystem;

// The target under test: each replay program runs with its name in the environment.
std::string Target() {
    const char* name = std::getenv("ZN_FUZZ_TARGET");
    return name ? name : "";
}

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void Replay(const std::vector<fs::path>& files) {
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

TEST(FuzzReplay, SeedsRun) {
    ASSERT_FALSE(Target().empty()) << "ZN_FUZZ_TARGET is not set";
    const auto seeds = FilesIn(zn::testing::BinaryDir() / ZN_FUZZ_SEEDS / Target());
    EXPECT_FALSE(seeds.empty()) << "no seeds made for " << Target();
    Replay(seeds);
}

TEST(FuzzReplay, RegressionFilesRun) { Replay(FilesIn(fs::path(ZN_FUZZ_REGRESSIONS) / Target())); }

TEST(FuzzReplay, EmptyAndTinyInputsRun) {
    const std::uint8_t bytes[2] = {0, 0xFF};
    for (std::size_t size = 0; size <= sizeof bytes; ++size) LLVMFuzzerTestOneInput(bytes, size);
}

}  // namespace
