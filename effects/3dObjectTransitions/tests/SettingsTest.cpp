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
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsParams.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/testing/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using zn::testing::FxHostHarness;

// The parameter block's size without the settings header; GetSettingsSize must equal header plus
// this, and the expected image has this length.
constexpr std::size_t kParamSize = 5668;

// A zero-filled image of the parameter block written at absolute offsets, so every byte that
// DefaultsSettingsTest does not write is expected to be zero.
class ImageSettingsTest {
public:
    ImageSettingsTest() : m_bytes(kParamSize, 0) {}
    template <typename T>
    void Put(std::size_t offset, T value) {
        // Copies the value's bytes in host order with no alignment needed; callers must keep
        // offset + sizeof(T) within kParamSize.
        std::memcpy(m_bytes.data() + offset, &value, sizeof(T));
    }
    void Floats(std::size_t offset, std::initializer_list<float> values) {
        for (float v : values) {
            Put(offset, v);
            // Floats sit back to back, so Floats(272, {50, 0.5, 0.5, 20}) fills bytes 272 to 287.
            offset += 4;
        }
    }
    // Only the characters are copied; the terminator and the rest of the field come from the zero
    // fill.
    void Text(std::size_t offset, const char* text) { std::memcpy(m_bytes.data() + offset, text, std::strlen(text)); }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

std::vector<std::uint8_t> DefaultsSettingsTest() {
    ImageSettingsTest image;
    // The first word repeats the block size, 5668 = kParamSize.
    image.Put<std::uint16_t>(0, 5668);
    image.Put<std::uint16_t>(2, 3676);
    image.Put<std::uint32_t>(4, 0x80020020);
    image.Floats(272, {50.0f, 0.5f, 0.5f, 20.0f});
    // Light 1 on at (0.75, 0.75), light 2 off at (0, 0); both white at the front.
    image.Floats(292, {0.75f, 0.75f, -100.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    // 28 = seven floats of 4 bytes, so this is the word after light 1's floats, set to 1 for on.
    image.Put<std::uint32_t>(292 + 28, 1);
    // 324 = 292 + 32: each light takes seven floats and its on word, and light 2's word stays
    // zero.
    image.Floats(324, {0.0f, 0.0f, -100.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    // The background: contents 3 over the page's defaults.
    image.Put<std::uint32_t>(356, 3);
    // The path starts right after the contents word at 356.
    image.Text(360, ".\\Artwork\\Backgrounds\\default.bmp");
    image.Floats(356 + 524, {0.1f, 0.1f, 0.1f, 1.0f});
    image.Floats(920, {15.0f, 30.0f, 70.0f, 85.0f});
    // Four texture slots of 536 bytes start at 940, each with 2 in its second word.
    for (int slot = 0; slot < 4; ++slot)
        image.Put<std::uint32_t>(940 + slot * 536 + 4, 2);
    // The fifth slot starts at 940 + 4 * 536 = 3084 and differs from the other four.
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
        // A failed ASSERT ends SetUp, m_effect stays null, and TearDown then skips Release.
        ASSERT_TRUE(m_host.Load(zn::testing::DistDir() / "Modules" / "trans31.so"));
        m_effect = m_host.Create();
        ASSERT_NE(m_effect, nullptr);
    }
    void TearDown() override {
        if (m_effect)
            m_host.Release(m_effect);
    }
    static std::vector<std::uint8_t> Params(const std::vector<std::uint8_t>& block) {
        // Drops the settings header; the block must hold at least kFxSettingsHeaderSize bytes.
        return {block.begin() + kFxSettingsHeaderSize, block.end()};
    }

    FxHostHarness m_host;
    CFxEffect* m_effect = nullptr;
};

TEST_F(Trans31Test, IdentityAndDefaults) {
    FxEffectInfo info{};
    // The info struct's address travels as an integer, and the call must answer 1.
    ASSERT_EQ(m_host.Universal(1, reinterpret_cast<std::intptr_t>(&info)), 1);
    EXPECT_STREQ(info.display_name, "vavudi");
    EXPECT_STREQ(info.internal_name, "3dObjectTransitions");
    EXPECT_STREQ(info.category, "三维物体");
    EXPECT_EQ(info.version_major, 3);
    EXPECT_EQ(info.version_minor, 2);
    EXPECT_EQ(info.flags, 126u);

    EXPECT_EQ(m_effect->GetSettingsSize(), kFxSettingsHeaderSize + kParamSize);
    const std::vector<std::uint8_t> params = Params(FxHostHarness::DefaultSettings(m_effect));
    const std::vector<std::uint8_t> expected = DefaultsSettingsTest();
    ASSERT_EQ(params.size(), expected.size());
    // ASSERT stops at the first differing byte and reports its index.
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(params[i], expected[i]) << "byte " << i;
}

// A text field as a loaded preset leaves it: zero after the text.
template <std::size_t N>
void SetText(char (&field)[N], const char* text) {
    // Clearing first matters: writing "/pictures/back.bmp" over the 33-character default path
    // would leave its tail after the terminator, and the byte comparison with the loaded preset
    // would then fail.
    std::memset(field, 0, N);
    std::snprintf(field, N, "%s", text);
}

// Every field a preset holds, changed from its default.
void ChangeEverything(Fx3dObjectTransitionsParams* p) {
    p->object_id = 0x80020003;
    p->use_custom_object = 1;
    SetText(p->custom_object, "/objects/mine.x3d");
    p->object_size = 75.0f;
    p->object_x = 0.25f;
    p->object_y = 0.125f;
    p->ambient = 42.0f;
    p->use_custom_lights = 0;  // the lights are kept all the same
    for (int i = 0; i < kFxObjectLights; ++i) {
        Fx3dObjectTransitionsLight& light = p->lights[i];
        light.x = 0.1f + i * 0.5f;
        light.y = 0.2f + i * 0.5f;
        light.depth = 10.0f + i;
        light.color[0] = 0.25f;
        light.color[1] = 0.5f + i * 0.125f;
        light.color[2] = 0.75f;
        light.color[3] = 0.5f;
        // The opposite of the defaults, in which light 1 is on and light 2 is off.
        light.on = i == 0 ? 0 : 1;
    }
    FxBackground& bkg = p->background;
    bkg.contents = FX_BKG_BITMAP;
    SetText(bkg.bitmap, "/pictures/back.bmp");
    bkg.keep_aspect = 1;
    bkg.color[0] = 0.5f;
    bkg.animation = 5;
    bkg.speed = 33.0f;
    p->a_fade_out = p->obj_fade_in = p->obj_fade_out = p->b_fade_in = 1;
    p->a_fade_out_time = 10.0f;
    p->obj_fade_in_time = 20.0f;
    p->obj_fade_out_time = 60.0f;
    p->b_fade_in_time = 90.0f;
    p->texture_active = 2;
    for (int n = 0; n < kFxTextureSlots; ++n) {
        FxTextureSlotParams& slot = p->slots[n];
        // Slot 4 differs from the others in replace and source, so its keys in the preset file can
        // be told apart.
        slot.replace = n == 4 ? 0 : 1;
        slot.source = n == 4 ? FX_TEXSRC_VIDEO_A : FX_TEXSRC_VIDEO_B;
        slot.texture_id = 0x00040100u + n;
        std::snprintf(slot.bitmap, sizeof slot.bitmap, "/pictures/slot%d.bmp", n);
        std::snprintf(slot.avi, sizeof slot.avi, "/clips/slot%d.avi", n);
        slot.avi_flags = 3;
    }
    p->shadow.enable = 1;
    p->shadow.visible = 70.0f;
    p->shadow.border = 5.0f;
    p->shadow.size = 140.0f;
    p->shadow.color[1] = 0.5f;
    p->shadow.position[0] = 0.5f;
    p->shadow.zone = 2;
    p->no_ar_correction = 1;
}

std::string ReadText(const fs::path& path) {
    // A missing file gives an empty string, so the key checks fail and print the text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(Trans31Test, PresetKeepsEveryField) {
    std::vector<std::uint8_t> block = FxHostHarness::DefaultSettings(m_effect);
    // p points into block, so ChangeEverything edits the block that is then saved.
    auto* p = reinterpret_cast<Fx3dObjectTransitionsParams*>(block.data() + kFxSettingsHeaderSize);
    const std::vector<std::uint8_t> defaults = Params(block);
    ChangeEverything(p);
    ASSERT_EQ(m_effect->SavePreset("All", reinterpret_cast<FxSettingsBlock*>(block.data()), nullptr), 1);

    // Loading into fresh defaults means only the preset can make these bytes match the changed
    // block.
    std::vector<std::uint8_t> loaded = FxHostHarness::DefaultSettings(m_effect);
    char name[64] = {};
    // Entry 0 is loaded, and its name is written into the 64-byte buffer.
    ASSERT_NE(m_effect->LoadPreset(0, name, reinterpret_cast<FxSettingsBlock*>(loaded.data()), nullptr), 0);
    EXPECT_STREQ(name, "All");
    const std::vector<std::uint8_t> expected = Params(block);
    const std::vector<std::uint8_t> got = Params(loaded);
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(got[i], expected[i]) << "byte " << i;

    const std::string text = ReadText(m_host.DestDir() / "Presets" / "3dObjectTransitions.FIP");
    // Keys from both lights and from several texture slots, one with its exact saved path.
    for (const char* key : {"Light00.Light Depth=", "Light01.Light Depth=", "Light01.Light On=1", "00.TextureType=",
                            "04.TextureBmp=", "04.TextureAvi=/clips/slot4.avi", "02.TextureReplace=1"})
        EXPECT_NE(text.find(key), std::string::npos) << key << "\n" << text;
}

}  // namespace

