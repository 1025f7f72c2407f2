// The matte libraries, alpha maps and colour maps of the installation folder: every matte
// loads through the matte layer, spans the grey scale evenly, and a contact sheet of each
// library (every item with its name) goes to build/screens/alpha/.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "effects/alpha/CFxMatteLayer.h"
#include "effects/alpha/testing/AlphaTestClient.h"
#include "fxcore/CFxTagFile.h"
#include "fxcore/CFxTagStream.h"
#include "fxcore/FxTagFormat.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPort.h"
#include "platform/testing/TestEnv.h"

namespace {

namespace fs = std::filesystem;

// grey holds width × height bytes, one per pixel; it stays empty, with zero size, when the layer
// has no picture.
struct LoadedMatte {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint8_t> grey;  // rows top first, unpadded
};

// Every item 0x000F0000 + n of a library, loaded through the matte layer.
std::vector<LoadedMatte> LoadLibrary(const fs::path& path, int& entries) {
    // Scans ids for n = 0, 1, 2 and so on, and stops at the first missing one, so a gap hides
    // every later item; entries reports the file's own count so the caller can detect that. Each
    // item is opened as a stream, loaded into a fresh matte layer and named through GetString. Its
    // picture is copied one byte per pixel before the layer is released.
    std::vector<LoadedMatte> mattes;
    CFxTagFile file;
    EXPECT_EQ(file.Open(path.c_str(), FALSE), 1) << path;
    entries = file.GetEntryCount();
    for (int n = 0;; ++n) {
        const DWORD id = FxMakeTagId(15, static_cast<WORD>(n));
        const int index = file.FindEntry(0, id);
        if (index < 0)
            break;
        CFxTagStream item;
        EXPECT_EQ(item.Open(&file, index, FALSE), 1);
        CFxMatteLayer* layer = FxAssignRef<CFxMatteLayer>(nullptr, new CFxMatteLayer);
        EXPECT_EQ(layer->LoadFromTag(&item, 0), 1) << path << " item " << n;
        LoadedMatte matte;
        char name[256] = {};
        EXPECT_GT(file.GetString(id, name, sizeof name, 2052), 0) << path << " item " << n;
        matte.name = name;
        const FxFrameDesc& picture = layer->Picture();
        // A layer without pixels leaves the matte's size at 0 and grey empty, which the test
        // rejects.
        if (picture.pixels) {
            matte.width = picture.width;
            matte.height = picture.height;
            for (int y = 0; y < picture.height; ++y)
                matte.grey.insert(matte.grey.end(), picture.Row(y), picture.Row(y) + picture.width);
        }
        // The layer is released only after its picture has been copied, so nothing of it is used
        // afterwards.
        FxReleaseRef(layer);
        mattes.push_back(std::move(matte));
    }
    return mattes;
}

// A named picture of a contact sheet; the sheet does not own the bitmap.
struct Thumb {
    std::string name;
    HBITMAP bitmap;
};

// A 32-bit bitmap of a grey matte.
HBITMAP GreyBitmap(const LoadedMatte& m) {
    // Multiplying a grey byte g by 0x010101 repeats it in the three low bytes, so 0x80 becomes
    // 0x808080 and the top byte stays 0. This assumes grey holds exactly width × height bytes and
    // the DIB rows are unpadded; the result is null if the DIB cannot be made.
    void* bits = nullptr;
    HBITMAP bitmap = zn::gdi::CreateTopDownDib32(m.width, m.height, &bits);
    if (bitmap)
        for (std::size_t i = 0; i < m.grey.size(); ++i)
            static_cast<std::uint32_t*>(bits)[i] = m.grey[i] * 0x010101u;
    return bitmap;
}

// Thumbnails 136 pixels wide in a grid of eight, names below them.
void SaveContactSheet(const std::vector<Thumb>& thumbs, const fs::path& png) {
    // Rows round up, so 20 thumbnails make three rows of 150 by 170 cells. Each picture keeps its
    // aspect, so 320 by 240 scales to 136 by 102, placed 7 pixels into its cell, with the name
    // centred in the band 146 to 166 below. A thumbnail with no bitmap or zero width leaves its
    // cell empty, name included. Font and sheet are selected out before deletion, and the sheet is
    // deleted after saving.
    constexpr int kColumns = 8, kCellW = 150, kCellH = 170;
    const int rows = static_cast<int>((thumbs.size() + kColumns - 1) / kColumns);
    void* bits = nullptr;
    HBITMAP sheet = zn::gdi::CreateTopDownDib32(kColumns * kCellW, rows * kCellH, &bits);
    ASSERT_NE(sheet, nullptr);
    std::fill_n(static_cast<std::uint32_t*>(bits), kColumns * kCellW * rows * kCellH, 0x00303440u);
    HDC dc = CreateCompatibleDC(nullptr);
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old_sheet = SelectObject(dc, sheet);
    HFONT font = CreateFont(-13, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "WenQuanYi Micro Hei");
    HGDIOBJ old_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(235, 235, 235));
    SetStretchBltMode(dc, HALFTONE);
    for (std::size_t i = 0; i < thumbs.size(); ++i) {
        const int cx = static_cast<int>(i % kColumns) * kCellW, cy = static_cast<int>(i / kColumns) * kCellH;
        BITMAP info{};
        if (!thumbs[i].bitmap || !GetObject(thumbs[i].bitmap, sizeof info, &info) || info.bmWidth <= 0)
            continue;
        // At least 1, so a very wide picture still draws one row.
        const int th = std::max(1, 136 * info.bmHeight / info.bmWidth);
        HGDIOBJ old_source = SelectObject(source, thumbs[i].bitmap);
        StretchBlt(dc, cx + 7, cy + 7, 136, th, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        SelectObject(source, old_source);
        RECT text{cx, cy + 146, cx + kCellW, cy + 166};
        DrawText(dc, thumbs[i].name.c_str(), -1, &text, DT_CENTER | DT_SINGLELINE);
    }
    SelectObject(dc, old_font);
    DeleteObject(font);
    SelectObject(dc, old_sheet);
    DeleteDC(source);
    DeleteDC(dc);
    fs::create_directories(png.parent_path());
    EXPECT_TRUE(zn::gdi::SavePng(sheet, png).Ok());
    DeleteObject(sheet);
}

// For each library, the file exists and is under 8 MiB and holds at least 20 items numbered
// without gaps. Every name is non-empty, at most 44 characters and unique, and each matte spans 0
// to 255 with an even histogram.
TEST(MatteLibrariesTest, EveryItemLoadsAndSpansTheGreyScaleEvenly) {
    zn::testing::FxHostHarness harness;
    AlphaTestClient client;
    struct Library {
        const char* name;
        bool disc;  // levels spread over the inscribed disc: the frame of a turning matte stays inside it
    };
    for (const auto& [library, disc] : {Library{"AnimatedDisolves", true}, Library{"AlphaShapes", true},
                                        Library{"VaporDissolve", true}, Library{"Wipes", false},
                                        Library{"OrganicDisolves", false}}) {
        const fs::path path = zn::testing::DistDir() / "Artwork/Objects" / (std::string(library) + ".KWO");
        ASSERT_TRUE(fs::exists(path)) << path;
        EXPECT_LT(fs::file_size(path), 8u << 20) << library;
        int entries = 0;
        const std::vector<LoadedMatte> mattes = LoadLibrary(path, entries);
        EXPECT_GE(mattes.size(), 20u) << library;
        EXPECT_EQ(static_cast<int>(mattes.size()), entries) << library << ": items are numbered without gaps";
        std::vector<std::string> names;
        for (const LoadedMatte& m : mattes) {
            const std::string what = std::string(library) + " " + m.name;
            EXPECT_FALSE(m.name.empty()) << what;
            EXPECT_LE(m.name.size(), 44u) << what;
            names.push_back(m.name);
            ASSERT_FALSE(m.grey.empty()) << what;
            // No dead time at either end, and B's share grows evenly: each eighth of the
            // grey scale covers an eighth of the picture (of its disc).
            std::array<std::size_t, 8> bins{};
            std::size_t counted = 0;
            for (int y = 0; y < m.height; ++y)
                for (int x = 0; x < m.width; ++x) {
                    // Pixel centres are measured from the picture's centre; in disc libraries only
                    // those within half the shorter side count.
                    const double dx = x + 0.5 - m.width / 2.0, dy = y + 0.5 - m.height / 2.0;
                    const double r = std::min(m.width, m.height) / 2.0;
                    if (disc && dx * dx + dy * dy > r * r)
                        continue;
                    // Dividing by 32 puts levels 0 to 31 in bin 0 and 224 to 255 in bin 7; 200
                    // falls in bin 6.
                    ++bins[m.grey[static_cast<std::size_t>(y) * m.width + x] / 32];
                    ++counted;
                }
            // Both ends are checked over the whole picture, including corners outside the disc.
            EXPECT_EQ(*std::min_element(m.grey.begin(), m.grey.end()), 0) << what;
            EXPECT_EQ(*std::max_element(m.grey.begin(), m.grey.end()), 255) << what;
            // Each eighth must hold 12.5 % of the counted pixels, within one percentage point.
            for (std::size_t b = 0; b < bins.size(); ++b)
                EXPECT_NEAR(static_cast<double>(bins[b]) / counted, 0.125, 0.01) << what << " eighth " << b;
        }
        std::sort(names.begin(), names.end());
        // After sorting, equal names sit next to each other, so adjacent_find finds any repeat.
        EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << library << ": a name repeats";
        std::vector<Thumb> thumbs;
        for (const LoadedMatte& m : mattes)
            thumbs.push_back({m.name, m.width > 0 ? GreyBitmap(m) : nullptr});
        SaveContactSheet(thumbs, zn::testing::BinaryDir() / "screens/alpha" / (std::string(library) + ".png"));
        for (const Thumb& thumb : thumbs)
            DeleteObject(thumb.bitmap);
    }
}

// The maps: classic BMP files (40-byte info header) that the common library's loader reads;
// alpha maps 8 bits with a grey table, colour maps 24 bits; their contact sheet goes to
// build/screens/alpha/Maps.png.
TEST(MatteLibrariesTest, MapsAreClassicBitmaps) {
    struct Case {
        const char* folder;
        const char* name;
        int bits;
    };
    const Case cases[] = {{"AlphaMaps", "Fluctuation", 8}, {"AlphaMaps", "Ripples", 8}, {"AlphaMaps", "Spiral", 8},
                          {"AlphaMaps", "Cells", 8},       {"AlphaMaps", "Iris", 8},    {"ColorMaps", "Nebula01", 24},
                          {"ColorMaps", "Nebula02", 24},   {"ColorMaps", "Fire", 24},   {"ColorMaps", "Ocean", 24},
                          {"ColorMaps", "Sunset", 24},     {"ColorMaps", "Rainbow", 24}, {"ColorMaps", "Gold", 24}};
    std::vector<Thumb> thumbs;
    for (const Case& c : cases) {
        const fs::path path = zn::testing::DistDir() / "Artwork" / c.folder / (std::string(c.name) + ".BMP");
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 54u) << path;
        auto u32 = [&](std::size_t at) {
            std::uint32_t v;
            std::memcpy(&v, bytes.data() + at, 4);
            return v;
        };
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        // 40 is the size of the classic BITMAPINFOHEADER.
        EXPECT_EQ(u32(14), 40u) << path;
        // Only the low byte of the bit count is compared, which holds 8 and 24 whole.
        EXPECT_EQ(bytes[28], c.bits) << path;
        // The recorded size must equal the file's real length.
        EXPECT_EQ(u32(2), bytes.size()) << path;
        auto bitmap = zn::gdi::ReadBmp(std::as_bytes(std::span(bytes.data(), bytes.size())));
        ASSERT_TRUE(bitmap.Ok()) << path;
        thumbs.push_back({std::string(c.folder) + "/" + c.name, *bitmap});
    }
    // The maps' bitmaps come from ReadBmp and are freed after the sheet is saved.
    SaveContactSheet(thumbs, zn::testing::BinaryDir() / "screens/alpha/Maps.png");
    for (const Thumb& thumb : thumbs)
        DeleteObject(thumb.bitmap);
}

}  // namespace
