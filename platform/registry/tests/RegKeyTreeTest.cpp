#include <gtest/gtest.h>

#include <string>

#include "platform/registry/HiveText.h"
#include "platform/registry/RegKeyTree.h"
#include "platform/registry/Registry.h"

namespace {

namespace reg = zn::registry;

std::size_t Depth(const reg::RegKey& root) {
    std::size_t depth = 0;
    for (const reg::RegKey* key = &root; !key->sub_keys.empty(); key = &key->sub_keys.front())
        ++depth;
    return depth;
}

reg::RegKey Chain(std::size_t levels) {
    reg::RegKey root;
    reg::RegKey* at = &root;
    for (std::size_t i = 0; i < levels; ++i)
        at = &at->SubKey("K");
    at->SetValue({"V", REG_DWORD, {7, 0, 0, 0}});
    return root;
}

// Far deeper than any stack would take key by key: copying, assigning and freeing walk the
// tree without recursion.
TEST(RegKeyTree, DeepTreesCopyAndFreeWithoutRecursion) {
    constexpr std::size_t kLevels = 200000;
    reg::RegKey original = Chain(kLevels);
    reg::RegKey copy = original;
    EXPECT_EQ(Depth(copy), kLevels);
    copy = Chain(3);
    EXPECT_EQ(Depth(copy), 3u);
    copy = original;
    original = reg::RegKey();
    EXPECT_EQ(Depth(copy), kLevels);
}

// The text of a hive names each key by its whole path; 512 levels round-trip, 513 are damage.
TEST(RegKeyTree, HiveTextKeepsTheDepthLimit) {
    const reg::RegKey root = Chain(reg::kMaxKeyDepth);
    const std::string text = reg::FormatHive(root, "HKEY_CURRENT_USER");
    auto parsed = reg::ParseHive(text, "HKCU.reg");
    ASSERT_TRUE(parsed.Ok()) << parsed.Err().text;
    EXPECT_EQ(Depth(*parsed), reg::kMaxKeyDepth);
    EXPECT_EQ(reg::FormatHive(*parsed, "HKEY_CURRENT_USER"), text);

    auto deeper = reg::ParseHive(reg::FormatHive(Chain(reg::kMaxKeyDepth + 1), "HKEY_CURRENT_USER"), "HKCU.reg");
    ASSERT_FALSE(deeper.Ok());
    EXPECT_EQ(deeper.Err().code, static_cast<unsigned>(ERROR_BADDB));
    EXPECT_NE(deeper.Err().text.find("513 levels"), std::string::npos) << deeper.Err().text;
}

}  // namespace
