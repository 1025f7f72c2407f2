// trans31 drawn through the real deliverables: the host harness on build/dist/Orvanta.so,
// which loads Stages/hwstage.so (llvmpipe without a GPU), with the built object library
// and built-in presets. Every preset starts on A and ends on B and is visibly neither in
// between; the frames are saved in build/screens/trans31/ for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "effects/3dObjectTransitions/Fx3dObjectTransitionsParams.h"
#include "fxcore/CFxEffect.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxSettingsBlock.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPort.h"
#include "platform/testing/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using zn::testing::FxHostHarness;
using zn::testing::OwnedFrame;

struct Rgb {
    int r, g, b;
};

// Smooth, distinct pictures, so that resampling stays close to the source.
Rgb SourceA(float s, float t) { return {static_cast<int>(30 + 200 * s), static_cast<int>(40 + 180 * t), 70}; }
Rgb SourceB(float s, float t) { return {static_cast<int>(220 - 180 * s), 50, static_cast<int>(90 + 140 * t)}; }

void Paint(OwnedFrame& frame, Rgb (*source)(float, float)) {
    FxFrameDesc& desc = frame.Desc();
    for (int y = 0; y < desc.height; ++y)
        for (int x = 0; x < desc.width; ++x) {
            const Rgb c = source(static_cast<float>(x) / (desc.width - 1), static_cast<float>(y) / (desc.height - 1));
            std::uint8_t* p = desc.Row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(c.b);
            p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.r);
        }
}

// RGB24 pixels of a frame, top row first.
std::vector<std::uint8_t> Bytes(OwnedFrame& frame) {
    const FxFrameDesc& desc = frame.Desc();
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(desc.width) * desc.height * 3);
    for (int y = 0; y < desc.height; ++y)
        out.insert(out.end(), desc.Row(y), desc.Row(y) + 3 * desc.width);
    return out;
}

struct Difference {
    double mean;   // per channel
    double within; // share of pixels whose channels all lie within 10
};

// Over the pixels where `inside(x, y)` holds (all when null).
Difference Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width,
                   bool (*inside)(int, int, int, int) = nullptr, int height = 0) {
    double sum = 0.0;
    std::size_t close = 0, count = 0;
    for (std::size_t i = 0; i < a.size() / 3; ++i) {
        const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
        if (inside && !inside(x, y, width, height))
            continue;
        int largest = 0;
        for (int k = 0; k < 3; ++k) {
            const int d = std::abs(a[3 * i + k] - b[3 * i + k]);
            sum += d;
            largest = std::max(largest, d);
        }
        close += largest <= 10;
        ++count;
    }
    return {count ? sum / (3.0 * count) : 0.0, count ? static_cast<double>(close) / count : 1.0};
}

void SavePng(OwnedFrame& frame, const std::string& name) {
    EXPECT_TRUE(zn::testing::SaveFramePng(frame.Desc(), zn::testing::BinaryDir() / "screens" / "trans31" / name)) << name;
}

// The plug-in over the built installation: its stage, object library and presets.
class Trans31RenderTest : public ::testing::Test {
protected:
    Trans31RenderTest() : m_host(zn::testing::DistDir() / "Orvanta.so") {}

    void SetUp() override {
        const fs::path dist = zn::testing::DistDir();
        fs::create_directory_symlink(dist / "Stages", m_host.DestDir() / "Stages");
        fs::create_directories(m_host.DestDir() / "Artwork");
        fs::create_directory_symlink(dist / "Artwork" / "Objects", m_host.DestDir() / "Artwork" / "Objects");
        fs::create_directory_symlink(dist / "Artwork" / "Backgrounds", m_host.DestDir() / "Artwork" / "Backgrounds");
        fs::create_directories(m_host.DestDir() / "Presets");
        fs::copy_file(dist / "Presets" / "3dObjectTransitions.FIP",
                      m_host.DestDir() / "Presets" / "3dObjectTransitions.FIP");
        ASSERT_TRUE(m_host.Load(dist / "Modules" / "trans31.so"));
        m_effect = m_host.Create();
        ASSERT_NE(m_effect, nullptr);
    }
    void TearDown() override {
        if (m_effect) {
            m_effect->Unprepare();
            m_host.Release(m_effect);
        }
        m_host.Unload();
    }

    // The preset's block, or an empty one when there is no preset n.
    std::vector<std::uint8_t> Preset(int n, std::string* name) {
        std::vector<std::uint8_t> block = FxHostHarness::DefaultSettings(m_effect);
        char text[64] = {};
        if (!m_effect->LoadPreset(n, text, reinterpret_cast<FxSettingsBlock*>(block.data()), nullptr))
            return {};
        *name = text;
        return block;
    }

    struct Frames {
        OwnedFrame a, b, out;
        Frames(int w, int h) : a(w, h, FX_PIXFMT_RGB24), b(w, h, FX_PIXFMT_RGB24), out(w, h, FX_PIXFMT_RGB24) {
            Paint(a, SourceA);
            Paint(b, SourceB);
        }
    };

    // Prepares for the format and renders t into frames.out.
    void Prepare(const FxVideoFormat& format, std::vector<std::uint8_t>& block) {
        m_effect->Unprepare();
        ASSERT_EQ(m_effect->Prepare(&format, reinterpret_cast<FxSettingsBlock*>(block.data())), 0u);
    }
    void Render(Frames& frames, float t, std::vector<std::uint8_t>& block) {
        frames.out.Fill(0);
        FxFrameSet set{frames.a.Desc(), frames.b.Desc(), frames.out.Desc()};
        FxRenderRequest request{t, FX_RENDER_ANTIALIAS, reinterpret_cast<FxSettingsBlock*>(block.data())};
        ASSERT_EQ(m_effect->RenderFrame(&request, &set), 0u);
    }

    FxHostHarness m_host;
    CFxEffect* m_effect = nullptr;
};

FxVideoFormat Format(int width, int height, float aspect) {
    FxVideoFormat format = FxHostHarness::Format(width, height, FX_PIXFMT_RGB24);
    format.display_aspect = aspect;
    return format;
}

std::string FileName(int preset, float t) {
    char name[64];
    std::snprintf(name, sizeof name, "preset%02d_t%03d.png", preset, static_cast<int>(std::lround(t * 100)));
    return name;
}

TEST_F(Trans31RenderTest, EveryPresetStartsOnAEndsOnBAndMovesBetween) {
    constexpr int kW = 720, kH = 576;
    Frames frames(kW, kH);
    const std::vector<std::uint8_t> a = Bytes(frames.a), b = Bytes(frames.b);
    const FxVideoFormat format = Format(kW, kH, 4.0f / 3.0f);
    int presets = 0;
    for (int n = 0;; ++n) {
        std::string name;
        std::vector<std::uint8_t> block = Preset(n, &name);
        if (block.empty())
            break;
        ++presets;
        SCOPED_TRACE(name);
        Prepare(format, block);
        std::vector<std::vector<std::uint8_t>> between;
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            SCOPED_TRACE(t);
            Render(frames, t, block);
            SavePng(frames.out, FileName(n, t));
            const std::vector<std::uint8_t> got = Bytes(frames.out);
            if (t == 0.0f || t == 1.0f) {
                const Difference d = Compare(got, t == 0.0f ? a : b, kW);
                EXPECT_LE(d.mean, 2.0);
                EXPECT_GE(d.within, 0.99);
            } else {
                EXPECT_GT(Compare(got, a, kW).mean, 8.0);
                EXPECT_GT(Compare(got, b, kW).mean, 8.0);
                for (const auto& other : between)
                    EXPECT_GT(Compare(got, other, kW).mean, 8.0);
                between.push_back(got);
            }
        }
    }
    EXPECT_GE(presets, 8);
}

// Pixels outside the centred active area of the underscan case.
constexpr int kAreaX = 36, kAreaY = 29, kAreaW = 648, kAreaH = 518;
bool OutsideArea(int x, int y, int, int) {
    return x < kAreaX || y < kAreaY || x >= kAreaX + kAreaW || y >= kAreaY + kAreaH;
}

TEST_F(Trans31RenderTest, DefaultObjectAtSixteenNineAndWithAnUnderscanArea) {
    std::vector<std::uint8_t> block = FxHostHarness::DefaultSettings(m_effect);
    {
        Frames frames(1024, 576);
        const std::vector<std::uint8_t> a = Bytes(frames.a), b = Bytes(frames.b);
        Prepare(Format(1024, 576, 16.0f / 9.0f), block);
        for (float t : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE(t);
            Render(frames, t, block);
            SavePng(frames.out, "wide_" + FileName(0, t).substr(9));
            if (t != 0.5f) {
                const Difference d = Compare(Bytes(frames.out), t == 0.0f ? a : b, 1024);
                EXPECT_LE(d.mean, 2.0);
                EXPECT_GE(d.within, 0.99);
            }
        }
    }
    // A and B fill the frame outside the active area at the ends.
    Frames frames(720, 576);
    const std::vector<std::uint8_t> a = Bytes(frames.a), b = Bytes(frames.b);
    FxVideoFormat format = Format(720, 576, 4.0f / 3.0f);
    format.active_x = kAreaX;
    format.active_y = kAreaY;
    format.active_width = kAreaW;
    format.active_height = kAreaH;
    Prepare(format, block);
    for (float t : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        Render(frames, t, block);
        SavePng(frames.out, "underscan_" + FileName(0, t).substr(9));
        if (t != 0.5f) {
            const Difference d = Compare(Bytes(frames.out), t == 0.0f ? a : b, 720, OutsideArea, 576);
            EXPECT_LE(d.mean, 2.0);
            EXPECT_GE(d.within, 0.99);
        }
    }
}

TEST_F(Trans31RenderTest, PrepareFailsWhenTheObjectFileDoesNotOpen) {
    const FxVideoFormat format = Format(720, 576, 4.0f / 3.0f);
    std::vector<std::uint8_t> block = FxHostHarness::DefaultSettings(m_effect);
    auto* p = reinterpret_cast<Fx3dObjectTransitionsParams*>(block.data() + kFxSettingsHeaderSize);
    p->use_custom_object = 1;
    std::snprintf(p->custom_object, sizeof p->custom_object, "%s", "./Artwork/Objects/missing.x3d");
    auto* header = reinterpret_cast<FxSettingsHeader*>(block.data());
    CFxCommonClient::StoreChecksum(block.data(), static_cast<DWORD>(block.size()), &header->checksum);
    EXPECT_EQ(m_effect->Prepare(&format, reinterpret_cast<FxSettingsBlock*>(block.data())), FX_ERR_FAILED);
}

TEST_F(Trans31RenderTest, PrepareFailsWithoutTheLibrary) {
    const FxVideoFormat format = Format(720, 576, 4.0f / 3.0f);
    ASSERT_TRUE(fs::remove(m_host.DestDir() / "Artwork" / "Objects"));
    std::vector<std::uint8_t> block = FxHostHarness::DefaultSettings(m_effect);
    EXPECT_EQ(m_effect->Prepare(&format, reinterpret_cast<FxSettingsBlock*>(block.data())), FX_ERR_FAILED);
}

// The sections of an ini text: name -> key=value lines in order.
std::map<std::string, std::vector<std::string>> Sections(const std::string& text) {
    std::map<std::string, std::vector<std::string>> sections;
    std::istringstream in(text);
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            current = line.substr(1, line.size() - 2);
        else if (!line.empty() && !current.empty())
            sections[current].push_back(line);
    }
    return sections;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every built-in preset loads, and saving what it loaded writes each value of its source:
// a key the effect does not know, or a value it would write otherwise, shows here.
TEST_F(Trans31RenderTest, PresetsLoadAndSaveEveryValueOfTheirSource) {
    const auto source =
        Sections(ReadText(zn::testing::SourceDir() / "effects" / "3dObjectTransitions" / "presets" /
                          "3dObjectTransitions.ini"));
    const std::string installed = ReadText(m_host.DestDir() / "Presets" / "3dObjectTransitions.FIP");
    EXPECT_EQ(std::count(installed.begin(), installed.end(), '\n'),
              std::count(installed.begin(), installed.end(), '\r'))
        << "every line ends in CR LF";
    int loaded = 0;
    for (int n = 0;; ++n) {
        std::string name;
        std::vector<std::uint8_t> block = Preset(n, &name);
        if (block.empty())
            break;
        ++loaded;
        SCOPED_TRACE(name);
        ASSERT_TRUE(source.count(name));
        ASSERT_EQ(m_effect->SavePreset(name.c_str(), reinterpret_cast<FxSettingsBlock*>(block.data()),
                                       reinterpret_cast<FxPresetKind>(std::intptr_t{1})),
                  1);
        const auto saved = Sections(ReadText(m_host.DestDir() / "Presets" / "3dObjectTransitions.FIC"));
        ASSERT_TRUE(saved.count(name));
        const std::vector<std::string>& lines = saved.at(name);
        for (const std::string& line : source.at(name)) {
            if (line.rfind("Application=", 0) == 0 || line.rfind("Version=", 0) == 0)
                continue;
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        }
    }
    EXPECT_EQ(loaded, static_cast<int>(source.size()) - 1);
}

}  // namespace
