// The sweep's own parts: the page check over every installed plug-in; it finds a declared control that its template lacks and
// a control without a help topic (a test plug-in has one of each), the hostile blocks
// hit what they aim at, with valid checksums, frames compare alike by vectors and by
// pixels, and a plain frame is told from one that shows a picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>

#include "effects/testing/FxEffectHost.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameCompare.h"
#include "effects/testing/FxHostileBlocks.h"
#include "effects/testing/FxPageCheck.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxSettingsBlock.h"
#include "platform/testing/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using namespace zn::effects::testing;

// The whole-frame comparison (by vectors, the rest by pixels) against the pixel by pixel
// one that a mask takes: two and three channels, pixel counts short of, at and past a step,
// differences around the limit of 10 in one channel of a pixel.
TEST(FxFrameCompare, WholeFramesGiveWhatEveryPixelGives) {
    std::mt19937 random(3);
    for (int channels : {2, 3})
        for (auto [width, height] :
             {std::pair{5, 3}, std::pair{16, 1}, std::pair{8, 4}, std::pair{33, 7}, std::pair{720, 2}}) {
            FxPackedFrame x{width, height, channels, {}}, y{width, height, channels, {}};
            x.bytes.resize(static_cast<std::size_t>(width) * height * channels);
            for (auto& b : x.bytes) b = static_cast<std::uint8_t>(random());
            y.bytes = x.bytes;
            for (std::size_t i = 0; i < y.bytes.size(); ++i) {
                const int step = static_cast<int>(random() % 25) - 12;  // -12 to 12
                if (random() % 3 == 0) y.bytes[i] = static_cast<std::uint8_t>(std::clamp(x.bytes[i] + step, 0, 255));
            }
            const FxDifference whole = FxCompare(x, y);
            const FxDifference each = FxCompare(x, y, [](int, int) { return true; });
            EXPECT_EQ(whole.mean, each.mean) << channels << " channels, " << width << " x " << height;
            EXPECT_EQ(whole.within, each.within) << channels << " channels, " << width << " x " << height;
            EXPECT_GT(each.within, 0.0);
            EXPECT_LT(each.within, 1.0);
        }
}

// A plain frame is one colour (slight noise within a step of 16 too); a card of a ramp over
// 2 % of it, or a ramp across the whole frame, is not.
TEST(FxFrameCompare, LargestColourShareTellsAPlainFrame) {
    const auto frame = [](int card_width, bool ramp) {
        FxPackedFrame f{100, 50, 3, std::vector<std::uint8_t>(100 * 50 * 3, 26)};
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                std::uint8_t* px = f.bytes.data() + (static_cast<std::size_t>(y) * f.width + x) * 3;
                px[1] = static_cast<std::uint8_t>(26 + (x + y) % 5);
                if (ramp)
                    px[0] = px[2] = static_cast<std::uint8_t>(x * 2 + y);
                else if (x < card_width && y < 10)
                    px[0] = px[2] = static_cast<std::uint8_t>(128 + x * 2 + y);
            }
        return f;
    };
    EXPECT_EQ(FxLargestColourShare(frame(0, false)), 1.0);
    EXPECT_DOUBLE_EQ(FxLargestColourShare(frame(10, false)), 0.98);
    EXPECT_LT(FxLargestColourShare(frame(0, true)), 0.2);
}

TEST(FxPageCheck, ReportsAControlItsTemplateLacksAndAControlWithoutHelp) {
    FxEffectHost host("PageCheckEffect", zn::testing::BinaryDir() / ZN_PAGE_CHECK_EFFECT);
    host.Furnish(kFxInstalledStages | kFxInstalledHelp);
    fs::copy_file(zn::testing::BinaryDir() / ZN_PAGE_CHECK_HELP, host.DestDir() / "Help" / "PageCheckEffect.KWH");
    ASSERT_TRUE(host.Load());
    const FxPageReport report = FxVisitPages(host, host.Defaults(), {});
    ASSERT_TRUE(report.ran);
    EXPECT_TRUE(report.help_open);
    EXPECT_EQ(report.pages, std::vector<UINT>{101});
    EXPECT_EQ(report.missing_controls, std::vector<unsigned>{1004});
    EXPECT_EQ(report.missing_topics, std::vector<unsigned>{1005});
}

// The shared check over every installed plug-in, its dialog opened on its defaults.
TEST(FxPageCheck, EveryInstalledPluginHasItsControlsAndTheirHelp) {
    const std::vector<std::string> modules = FxInstalledModules();
    for (const std::string& module : modules) {
        SCOPED_TRACE(module);
        FxEffectHost host(module);
        FxSweepPlugin plugin;
        plugin.module = module;
        ASSERT_NO_FATAL_FAILURE(FxSweepLoad(plugin, host));
        const FxPageReport report = FxVisitPages(host, host.Defaults(), {});
        ASSERT_TRUE(report.ran);
        EXPECT_TRUE(report.help_open);
        EXPECT_FALSE(report.pages.empty());
        EXPECT_EQ(report.missing_controls, std::vector<unsigned>{});
        EXPECT_EQ(report.missing_topics, std::vector<unsigned>{});
    }
    EXPECT_GE(modules.size(), 7u);
}

// A block of a 40-byte record: its head, floats at 4..15, an enum at 16, a text at 20..35.
std::vector<std::uint8_t> SmallBlock() {
    std::vector<std::uint8_t> block(kFxSettingsHeaderSize + 40, 0);
    auto* header = reinterpret_cast<FxSettingsHeader*>(block.data());
    header->size = static_cast<std::uint32_t>(block.size());
    header->params_offset = kFxSettingsHeaderSize;
    const std::uint16_t head[2] = {40, 36};
    std::memcpy(block.data() + kFxSettingsHeaderSize, head, 4);
    std::memcpy(block.data() + kFxSettingsHeaderSize + 20, "text", 5);
    FxReseal(block);
    return block;
}

float FloatAt(const std::vector<std::uint8_t>& block, std::size_t offset) {
    float v;
    std::memcpy(&v, block.data() + kFxSettingsHeaderSize + offset, 4);
    return v;
}
std::uint32_t WordAt(const std::vector<std::uint8_t>& block, std::size_t offset) {
    std::uint32_t v;
    std::memcpy(&v, block.data() + kFxSettingsHeaderSize + offset, 4);
    return v;
}

TEST(FxHostileBlocks, EveryWordThenEachKindInItsFieldsWithValidChecksums) {
    using Kind = FxSweepField::Kind;
    const std::vector<std::uint8_t> defaults = SmallBlock();
    const std::vector<FxSweepField> fields = {
        {Kind::kFloat, 4, 12}, {Kind::kEnum, 16, 4, 3}, {Kind::kText, 20, 16}};
    const std::vector<FxHostileBlock> blocks = FxHostileBlocks(defaults, fields);
    ASSERT_EQ(blocks.size(), 7u + 5u + 2u + 1u);
    for (const FxHostileBlock& b : blocks) {
        SCOPED_TRACE(b.what);
        ASSERT_EQ(b.block.size(), defaults.size());
        EXPECT_EQ(FxSumDwords(b.block.data(), static_cast<DWORD>(b.block.size())), 0u) << "checksum";
        EXPECT_EQ(WordAt(b.block, 0), WordAt(defaults, 0)) << "the record's size and used words stay";
        EXPECT_EQ(std::memcmp(b.block.data() + 12, defaults.data() + 12, kFxSettingsHeaderSize - 12), 0)
            << "the header stays";
    }
    // Every word, then every byte.
    EXPECT_TRUE(std::isnan(FloatAt(blocks[0].block, 36)));
    EXPECT_EQ(FloatAt(blocks[2].block, 20), -INFINITY);
    EXPECT_EQ(FloatAt(blocks[4].block, 16), -1e30f);
    EXPECT_EQ(WordAt(blocks[5].block, 36), 0xFFFFFFFFu);
    EXPECT_EQ(WordAt(blocks[6].block, 20), 0x41414141u);
    // The fields: floats, enums, texts, the other bytes as they were.
    for (int i = 7; i < 12; ++i) {
        EXPECT_FALSE(std::isfinite(FloatAt(blocks[i].block, 8)) && std::fabs(FloatAt(blocks[i].block, 8)) < 1e29f);
        EXPECT_EQ(WordAt(blocks[i].block, 16), 0u);
    }
    EXPECT_EQ(WordAt(blocks[12].block, 16), 3u);
    EXPECT_EQ(FloatAt(blocks[12].block, 4), 0.0f);
    EXPECT_EQ(WordAt(blocks[13].block, 16), 0xFFFFFFFFu);
    const std::vector<std::uint8_t>& text = blocks[14].block;
    EXPECT_EQ(std::count(text.begin() + kFxSettingsHeaderSize + 20, text.begin() + kFxSettingsHeaderSize + 36, 'x'), 16);
    EXPECT_EQ(WordAt(text, 16), 0u);
}

}  // namespace

namespace {

constexpr std::uint32_t kListed[] = {0x000F0000, 7, 3};

TEST(FxHostileBlocks, SettingRowsGiveTheFieldsOfEachKind) {
    using Kind = FxSweepField::Kind;
    const FxSettingRow rows[] = {
        FxSettingRow::Float("Size", 4, 1.0f, 0.0f, 2.0f),
        FxSettingRow::Colour("Edge", 8, 0.1f, 0.2f, 0.3f),
        FxSettingRow::Enum("Mode", 24, 0, 0, 4),
        FxSettingRow::EnumOf("Item", 28, 7, kListed),
        FxSettingRow::UInt("Id", 32, 5),
        FxSettingRow::Text("Path", 36, 260),
    };
    const std::vector<FxSweepField> fields = FxSweepFieldsOf(rows);
    ASSERT_EQ(fields.size(), 5u);
    const struct {
        Kind kind;
        std::uint32_t offset, size, past;
    } want[] = {{Kind::kFloat, 4, 4, 0}, {Kind::kFloat, 8, 16, 0}, {Kind::kEnum, 24, 4, 5},
                {Kind::kEnum, 28, 4, 0x000F0001}, {Kind::kText, 36, 260, 0}};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fields[i].kind, want[i].kind);
        EXPECT_EQ(fields[i].offset, want[i].offset);
        EXPECT_EQ(fields[i].size, want[i].size);
        EXPECT_EQ(fields[i].past, want[i].past);
    }
}

}  // namespace
