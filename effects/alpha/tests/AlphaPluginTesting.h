/*
 * Tests paint their two inputs with Paint, render through a plug-in, and judge the output with
 * Same, SameColours or DifferingShare, all of which read a frame's rows through Row() and
 * BytesPerPixel. WriteLibrary and WriteBmp put matte libraries and bitmap files on disk before a
 * plug-in reads them. Parameter edits go through ParamsOf on a raw settings block, and the tests
 * follow each edit with Reseal so the header's checksum matches the changed bytes. kPlugins is the
 * one table the test programs loop over or index into.
 */
#pragma once

// What the alpha matte plug-in tests share: the six plug-ins, two distinct pictures in
// every format, pixel comparisons, matte libraries and bitmap files written for a test,
// and frames saved as PNG.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "fxcore/CFxEffect.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxSettingsBlock.h"
#include "fxcore/FxTagFormat.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPort.h"
#include "platform/testing/TestEnv.h"
#include "runtime/FxFrameDesc.h"
#include "tools/tagwriter/TagFileWriter.h"

namespace alpha_testing {

namespace fs = std::filesystem;

// The tests switch on this to pick the parameter struct and the expected defaults, and to decide
// whether a matte library applies. Only the two matte drivers use a library; the colour-map driver
// does not.
enum class Driver { kAnimated, kWipes, kColorMap };

// One row of kPlugins. module is the stem of the .so under Modules, internal_name is the stem of
// the matte library and of the preset file, display_name is what the plug-in must report, and
// param_size is the byte count of the parameters after the settings header.
struct Plugin {
    const char* module;
    const char* internal_name;
    const char* display_name;
    Driver driver;
    std::uint32_t param_size;
};

// The order matters: tests pick kPlugins[0] as an animated plug-in and kPlugins[5] as the colour
// map by index.
inline constexpr Plugin kPlugins[] = {
    {"trans50", "AnimatedDisolves", "阿尔法通道动画", Driver::kAnimated, 2132},
    {"trans51", "AlphaShapes", "阿尔法通道外形擦去", Driver::kAnimated, 2132},
    {"trans52", "VaporDissolve", "阿尔法通道水汽溶解", Driver::kAnimated, 2132},
    {"trans53", "Wipes", "阿尔法通道擦去", Driver::kWipes, 2100},
    {"trans54", "OrganicDisolves", "阿尔法通道有机溶解", Driver::kWipes, 2100},
    {"trans55", "ColorMap", "阿尔法通道彩图", Driver::kColorMap, 2624},
};

// gtest calls this to print a test parameter, so parameterised failures show the module name and
// not raw bytes.
inline void PrintTo(const Plugin& plugin, std::ostream* out) { *out << plugin.module; }

inline fs::path ModulePath(const Plugin& plugin) {
    return zn::testing::DistDir() / "Modules" / (std::string(plugin.module) + ".so");
}
inline fs::path LibraryName(const Plugin& plugin) { return std::string(plugin.internal_name) + ".KWO"; }

// YUV 4:2:2 packs two bytes a pixel and RGB24 three; every other format is treated as four.
inline int BytesPerPixel(int format) {
    return format == FX_PIXFMT_YUV422 ? 2 : (format == FX_PIXFMT_RGB24 ? 3 : 4);
}

// Picture A: a blue checkerboard; picture B: an orange ramp from left to right. In YUV
// 4:2:2 the same shapes in luma with constant chroma.
inline void Paint(FxFrameDesc& frame, bool is_a) {
    for (int y = 0; y < frame.height; ++y) {
        std::uint8_t* row = frame.Row(y);
        for (int x = 0; x < frame.width; ++x) {
            // Squares are 24 pixels a side: at x = 30, y = 0 the sum (1 + 0) is odd, so picture A
            // is dark there. At width 720, x = 360 gives a ramp of 127.
            const bool light = ((x / 24) + (y / 24)) % 2 == 0;
            const int ramp = x * 255 / frame.width;
            const std::uint8_t bgr[3] = {
                static_cast<std::uint8_t>(is_a ? (light ? 230 : 120) : 30),
                static_cast<std::uint8_t>(is_a ? (light ? 140 : 40) : 60 + ramp / 2),
                static_cast<std::uint8_t>(is_a ? 20 : 160 + ramp * 95 / 255)};
            switch (frame.format) {
            case FX_PIXFMT_YUV422:
                // The luma byte comes first. The chroma byte alternates 170/90 by column, and
                // comparing the column's parity with is_a swaps that order, so A and B differ in
                // chroma as well as in luma.
                row[2 * x] = static_cast<std::uint8_t>(is_a ? (light ? 180 : 60) : 40 + ramp * 3 / 4);
                row[2 * x + 1] = static_cast<std::uint8_t>((x % 2 == 0) == is_a ? 170 : 90);
                break;
            case FX_PIXFMT_RGB24:
                std::memcpy(row + 3 * x, bgr, 3);
                break;
            default:
                std::memcpy(row + 4 * x, bgr, 3);
                // The fourth byte is set to 255 so it never holds whatever the buffer held before.
                row[4 * x + 3] = 255;
                break;
            }
        }
    }
}

inline bool Same(const FxFrameDesc& x, const FxFrameDesc& y) {
    // Only width × bytes-per-pixel bytes of each row are compared, so any row padding is ignored.
    // Only x's size and format are read, so y must be at least as large.
    const std::size_t bytes = static_cast<std::size_t>(x.width) * BytesPerPixel(x.format);
    for (int row = 0; row < x.height; ++row)
        if (std::memcmp(x.Row(row), y.Row(row), bytes) != 0)
            return false;
    return true;
}

// The same colours: in RGB32 the fourth byte is left out (a colour map's fourth byte
// carries no colour).
inline bool SameColours(const FxFrameDesc& x, const FxFrameDesc& y) {
    if (x.format != FX_PIXFMT_RGB32)
        return Same(x, y);
    for (int row = 0; row < x.height; ++row)
        for (int col = 0; col < x.width; ++col)
            if (std::memcmp(x.Row(row) + 4 * col, y.Row(row) + 4 * col, 3) != 0)
                return false;
    return true;
}

// The share of pixels in which any byte differs.
inline double DifferingShare(const FxFrameDesc& x, const FxFrameDesc& y) {
    const int n = BytesPerPixel(x.format);
    long differing = 0;
    for (int row = 0; row < x.height; ++row)
        for (int col = 0; col < x.width; ++col)
            if (std::memcmp(x.Row(row) + col * n, y.Row(row) + col * n, n) != 0)
                ++differing;
    // The denominator is the pixel count, width × height, not the byte count.
    return static_cast<double>(differing) / (static_cast<double>(x.width) * x.height);
}

// The same for two packed frames of pixel_bytes a pixel.
inline double DifferingShare(const std::vector<std::uint8_t>& x, const std::vector<std::uint8_t>& y, int pixel_bytes) {
    // Frames of different sizes, or empty ones, give 0. A test that asks for a share above a
    // threshold therefore reads them as showing no difference.
    if (x.size() != y.size() || x.empty())
        return 0.0;
    long differing = 0;
    for (std::size_t i = 0; i < x.size(); i += pixel_bytes)
        if (std::memcmp(x.data() + i, y.data() + i, pixel_bytes) != 0)
            ++differing;
    // differing × pixel_bytes / bytes is the share of pixels. For example, 160 × 120 × 3 = 57600
    // bytes with 960 differing pixels gives 960 × 3 / 57600 = 0.05.
    return static_cast<double>(differing) * pixel_bytes / static_cast<double>(x.size());
}

// An RGB32 frame as a PNG.
inline void SavePng(const FxFrameDesc& frame, const fs::path& path) {
    // EXPECT rather than ASSERT, so a failed save is reported and the test goes on.
    EXPECT_TRUE(zn::testing::SaveFramePng(frame, path)) << path;
}

inline fs::path Screens() { return zn::testing::BinaryDir() / "screens" / "alpha"; }

// Grey rows of a matte item, each padded to 4 bytes, top first.
inline std::string MatteRows(int width, int height, const std::function<int(int, int)>& value) {
    // Rows are rounded up to four bytes: width 50 gives stride 52, and the last two bytes of each
    // row stay zero.
    const int stride = (width + 3) & ~3;
    std::string rows(static_cast<std::size_t>(stride) * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rows[static_cast<std::size_t>(y) * stride + x] = static_cast<char>(value(x, y));
    return rows;
}

struct MatteItem {
    int width, height;
    // Returns the grey of pixel (x, y), from 0 to 255.
    std::function<int(int, int)> value;
};

// A matte library of the items, numbered from 0.
inline void WriteLibrary(const fs::path& path, const std::vector<MatteItem>& items) {
    zn::tagwriter::TagFileWriter writer;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MatteItem& item = items[i];
        // Item i gets tag type 15 and index i, the pair that a plug-in's alpha id names.
        const std::uint32_t id = FxMakeTagId(15, static_cast<WORD>(i));
        writer.AddTag(id, MatteRows(item.width, item.height, item.value),
                      {static_cast<std::uint32_t>(item.width), static_cast<std::uint32_t>(item.height), 0, 0});
        writer.AddString(id, 2052, "item " + std::to_string(i));
    }
    fs::create_directories(path.parent_path());
    const zn::Result<void> written = writer.Write(path);
    // ASSERT in a void helper leaves only this function. Callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    ASSERT_TRUE(written) << written.Err().text;
}

// A 24-bit bottom-up BMP with the classic 40-byte header, colour(x, y) as 0xRRGGBB.
inline void WriteBmp(const fs::path& path, int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
    // Each BMP row is padded to four bytes: width 5 needs 15 bytes, so the stride is 16.
    const int stride = (width * 3 + 3) & ~3;
    const std::uint32_t image = static_cast<std::uint32_t>(stride) * height;
    std::string bytes(54 + image, '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&bytes[at], &v, 2); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The header holds the file size, then the pixel offset of 54 (a 14-byte file header plus a
    // 40-byte info header), then the info size, width and height. A positive height means
    // bottom-up. Then come one plane, 24 bits and the image size; the other fields stay zero.
    put32(2, static_cast<std::uint32_t>(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, image);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);
            // Picture row y is stored at file row height - 1 - y. Bytes go blue, green, red, so
            // 0xE02010 is written as 10 20 E0.
            char* p = &bytes[54 + static_cast<std::size_t>(height - 1 - y) * stride + 3 * x];
            p[0] = static_cast<char>(c & 0xFF);
            p[1] = static_cast<char>((c >> 8) & 0xFF);
            p[2] = static_cast<char>((c >> 16) & 0xFF);
        }
    fs::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The settings block's checksum made right after an edit.
inline void Reseal(std::vector<std::uint8_t>& block) {
    auto* header = reinterpret_cast<FxSettingsHeader*>(block.data());
    // The common library computes the checksum over the whole block and stores it in the header's
    // checksum field.
    CFxCommonClient::StoreChecksum(block.data(), static_cast<DWORD>(block.size()), &header->checksum);
}

template <typename Params>
Params& ParamsOf(std::vector<std::uint8_t>& block) {
    // The reference points into the block just past the settings header. It stays valid only while
    // the vector is not resized, and the block must hold at least the header plus sizeof(Params).
    return *reinterpret_cast<Params*>(block.data() + kFxSettingsHeaderSize);
}

}  // namespace alpha_testing
