/*
 * Writes PNG previews of drawn pictures for a person to inspect. Icons are saved straight from
 * their canvases, with undrawn pixels transparent. Bitmaps are first encoded to their BMP bytes
 * through Encode and then read back through GDI, so the preview shows the colours after the bit
 * depth and palette have been applied. When the source has at least one icon, a sheet of every
 * icon is also written.
 */
#include "tools/effectart/ArtPreviews.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPort.h"
#include "tools/effectart/ArtPictures.h"

namespace zn::effectart {

namespace {

constexpr int kFace = 0xD4D0C8;  // the dialog face the icons sit on
constexpr int kZoom = 4;
constexpr int kGap = 8;

// A canvas as a 32-bit PNG, undrawn pixels transparent.
Result<void> SaveCanvas(const art::Canvas& c, const std::filesystem::path& path) {
    void* bits = nullptr;
    HBITMAP bitmap = gdi::CreateTopDownDib32(c.width, c.height, &bits);
    if (!bitmap)
        return Error{0, "no memory for " + path.string()};
    auto* out = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const int v = c.At(x, y);
            // An undrawn pixel (negative) becomes 0, which is fully transparent. A drawn pixel
            // keeps its RGB and gets alpha 0xFF.
            out[static_cast<std::size_t>(y) * c.width + x] = v < 0 ? 0u : 0xFF000000u | static_cast<std::uint32_t>(v);
        }
    Result<void> saved = gdi::SavePng(bitmap, path);
    // The bitmap is deleted whether or not the save worked, and the save's own result is passed
    // back.
    DeleteObject(bitmap);
    return saved;
}

// A bitmap as its file holds it, read back by the drawing layer.
Result<void> SaveBitmapFile(const std::vector<std::uint8_t>& file, const std::filesystem::path& path) {
    Result<HBITMAP> bitmap = gdi::ReadBmp(std::as_bytes(std::span(file)));
    if (!bitmap)
        return bitmap.Err();
    Result<void> saved = gdi::SavePng(*bitmap, path);
    DeleteObject(*bitmap);
    return saved;
}

// Layout example with icons of side 16 and 32: width is 8 + (64+8) + (128+8) = 216. With tallest
// 32, height is 8 + 32 + 8 + 128 + 8 = 184. Real-size icons sit in the row at kGap, and the
// enlarged ones start at 2*kGap + tallest.
art::Canvas Sheet(const ArtSource& source, const std::vector<art::Canvas>& canvases) {
    int width = kGap, tallest = 0;
    for (const Picture& p : source.pictures)
        if (p.kind == PictureKind::kIcon) {
            width += p.width * kZoom + kGap;
            tallest = std::max(tallest, p.height);
        }
    art::Canvas sheet(width, kGap + tallest + kGap + tallest * kZoom + kGap, kFace);
    int x0 = kGap;
    for (std::size_t i = 0; i < source.pictures.size(); ++i) {
        if (source.pictures[i].kind != PictureKind::kIcon)
            continue;
        const art::Canvas& c = canvases[i];
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (c.At(x, y) >= 0) {
                    sheet.Set(x0 + x, kGap + y, c.At(x, y));
                    sheet.Fill(x0 + x * kZoom, 2 * kGap + tallest + y * kZoom, kZoom, kZoom, c.At(x, y));
                }
        // Each column advances by the enlarged width, so the real-size icon sits at the left edge
        // of its column.
        x0 += c.width * kZoom + kGap;
    }
    return sheet;
}

}  // namespace

Result<void> WritePreviews(const ArtSource& source, const std::vector<art::Canvas>& canvases,
                           const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool icons = false;
    for (std::size_t i = 0; i < source.pictures.size(); ++i) {
        const Picture& p = source.pictures[i];
        // The preview keeps the picture's file stem, so "Go.ico" is written as "Go.png" in the
        // folder; the parser's unique-stem check keeps these names apart.
        const std::filesystem::path path = folder / std::filesystem::path(p.file).replace_extension(".png");
        icons = icons || p.kind == PictureKind::kIcon;
        Result<void> saved = p.kind == PictureKind::kIcon ? SaveCanvas(canvases[i], path)
                                                          : SaveBitmapFile(Encode(p, canvases[i]), path);
        // The first failed save ends the run, and the sheet is then not written.
        if (!saved)
            return saved;
    }
    if (icons)
        return SaveCanvas(Sheet(source, canvases), folder / "sheet.png");
    return {};
}

}  // namespace zn::effectart
