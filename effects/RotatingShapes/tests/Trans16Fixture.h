#pragma once

// What the tests of trans16 share: a client of the common library for the driver run
// inside the test, shape libraries written with the tag writer, and frames.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "effects/RotatingShapes/FxRotatingShapesParams.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxTagFormat.h"
#include "fxcore/testing/FxHostHarness.h"
#include "tools/tagwriter/TagFileWriter.h"

namespace trans16_testing {

class TestClient : public CFxCommonClient {
public:
    int GetAppName(char* buffer) override {
        std::strcpy(buffer, "Trans16");
        return 7;
    }
    int GetTitle(char* buffer, int size) override { return LoadText(100, buffer, size); }
    // Errors are shown to no one.
    void ShowMessage(HWND, const char*, BOOL) override {}
};

// An RGB32 frame shown at `aspect`.
inline FxVideoFormat Format(int w, int h, float aspect) {
    FxVideoFormat f = zn::testing::FxHostHarness::Format(w, h, FX_PIXFMT_RGB32);
    f.display_aspect = aspect;
    return f;
}

// A matte item of width x height: 255 left of the middle column, 0 right of it (rows
// padded to 4 with `pad`).
inline std::string SplitRows(int width, int height, char pad = 0) {
    const int stride = (width + 3) & ~3;
    std::string rows(static_cast<std::size_t>(stride * height), pad);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rows[static_cast<std::size_t>(y * stride + x)] = x < width / 2 ? static_cast<char>(255) : 0;
    return rows;
}

// A library of the default shape, a left/right split (A opaque on the left) of width x
// height, named in both languages, and a second shape with bits 8 and 12.
inline zn::tagwriter::TagFileWriter SplitLibrary(int width = 64, int height = 48) {
    zn::tagwriter::TagFileWriter w;
    w.AddTag(kFxDefaultShapeId, SplitRows(width, height),
             {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0, 0});
    w.AddString(kFxDefaultShapeId, 2052, "左右");
    w.AddString(kFxDefaultShapeId, 1033, "Halves");
    w.AddTag(0x000F1150, SplitRows(32, 24), {32, 24, 0, 0});
    w.AddString(0x000F1150, 2052, "心形");
    w.AddString(0x000F1150, 1033, "Heart");
    return w;
}

inline std::string Image(const zn::tagwriter::TagFileWriter& w) {
    const zn::Result<std::string> image = w.Build();
    EXPECT_TRUE(image) << image.Err().text;
    return image ? image.Value() : std::string();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::filesystem::path LibraryIn(const std::filesystem::path& dest) {
    return dest / "Artwork" / "Objects" / "RotatingShapes.KWO";
}

}  // namespace trans16_testing
