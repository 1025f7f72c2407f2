// The plug-in trans31 as a host sees it: its identity, the defaults byte for byte against
// an image built from offsets, and the settings through a preset file.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fxcore/CFxEffect.h"
#include "fxcore/FxSettingsBlock.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/testing/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using zn::testing::FxHostHarness;

constexpr std::size_t kParamSize = 5668;

class Image {
public:
    Image() : m_bytes(kParamSize, 0) {}
    template <typename T>
    void Put(std::size_t offset, T value) {
        std::memcpy(m_bytes.data() + offset, &value, sizeof(T));
    }
    void Floats(std::size_t offset, std::initializer_list<float> values) {
        for (float v : values) {
            Put(offset, v);
            offset += 4;
        }
    }
    void Text(std::size_t offset, const char* text) { std::memcpy(m_bytes.data() + offset, text, std::strlen(text)); }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

std::vector<std::uint8_t> Defaults() {
    Image image;
    image.Put<std::uint16_t>(0, 5668);
    image.Put<std::uint16_t>(2, 3676);
    image.Put<std::uint32_t>(4, 0x80020020);
    image.Floats(272, {50.0f, 0.5f, 0.5f, 20.0f});
    // Light 1 on at (0.75, 0.75), light 2 off at (0, 0); both white at the front.
    image.Floats(292, {0.75f, 0.75f, -100.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    image.Put<std::uint32_t>(292 + 28, 1);
    image.Floats(324, {0.0f, 0.0f, -100.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    // The background: contents 3 over the page's defaults.
    image.Put<std::uint32_t>(356, 3);
    image.Text(360, ".\\Artwork\\Backgrounds\\default.bmp");
    image.Floats(356 + 524, {0.1f, 0.1f, 0.1f, 1.0f});
    image.Floats(920, {15.0f, 30.0f, 70.0f, 85.0f});
    for (int slot = 0; slot < 4; ++slot)
        image.Put<std::uint32_t>(940 + slot * 536 + 4, 2);
    image.Put<std::uint32_t>(940 + 4 * 536, 1);
    image.Put<std::uint32_t>(940 + 4 * 536 + 4, 1);
    image.Put<std::uint32_t>(940 + 4 * 536 + 8, 0x000480ED);
    // The shadow: off, opacity 50, border 0, distance 120, black, at (1/6, 1/6).
    image.Floats(3620 + 4, {50.0f, 0.0f, 120.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f / 6.0f, 1.0f / 6.0f});
    return image.Bytes();
}

class Trans31Test : public ::testing::Test {
protected:
    Trans31Test() : m_host(zn::testing::DistDir() / "Orvanta.so") {}
    void SetUp() override {
        fs::create_directories(m_host.DestDir() / "Presets");
        ASSERT_TRUE(m_host.Load(zn::testing::DistDir() / "Modules" / "trans31.so"));
        m_effect = m_host.Create();
        ASSERT_NE(m_effect, nullptr);
    }
    void TearDown() override {
        if (m_effect)
            m_host.Release(m_effect);
    }
    static std::vector<std::uint8_t> Params(const std::vector<std::uint8_t>& block) {
        return {block.begin() + kFxSettingsHeaderSize, block.end()};
    }

    FxHostHarness m_host;
    CFxEffect* m_effect = nullptr;
};

TEST_F(Trans31Test, IdentityAndDefaults) {
    FxEffectInfo info{};
    ASSERT_EQ(m_host.Universal(1, reinterpret_cast<std::intptr_t>(&info)), 1);
    EXPECT_STREQ(info.display_name, "vavudi");
    EXPECT_STREQ(info.internal_name, "3dObjectTransitions");
    EXPECT_STREQ(info.category, "三维物体");
    EXPECT_EQ(info.version_major, 3);
    EXPECT_EQ(info.version_minor, 2);
    EXPECT_EQ(info.flags, 126u);

    EXPECT_EQ(m_effect->GetSettingsSize(), kFxSettingsHeaderSize + kParamSize);
    const std::vector<std::uint8_t> params = Params(FxHostHarness::DefaultSettings(m_effect));
    const std::vector<std::uint8_t> expected = Defaults();
    ASSERT_EQ(params.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(params[i], expected[i]) << "byte " << i;
}

}  // namespace
