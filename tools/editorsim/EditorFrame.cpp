/*
 * Keeps a frame's pixels in one bottom-up buffer of padded 24-bit rows. On that buffer it splits
 * frames into fields and joins them back, resizes them, wraps them as a packed DIB, and moves them
 * to and from BMP and PNG files through FreeImage. Row(y) hides the bottom-up order, so the loops
 * here count rows from the top. SamplePicture draws two test pictures of any size without a file.
 */
#include "tools/editorsim/EditorFrame.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "runtime/Zrl.h"

namespace zn::editorsim {

namespace {

struct BitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, BitmapDeleter>;

FxFrameDesc Desc(const EditorFrame& frame) {
    FxFrameDesc desc;
    desc.format = FX_PIXFMT_RGB24;
    desc.width = frame.Width();
    desc.height = frame.Height();
    desc.bpp = 24;
    // Row(0), the top row, lies last in the buffer, so a negative stride walks downward from it.
    // Example: for 2 x 3 pixels with RowBytes 8, the top row is at offset 16, the next at 8 and
    // the bottom at 0.
    desc.stride = -frame.RowBytes();
    desc.pixels = const_cast<std::uint8_t*>(frame.Row(0));
    return desc;
}

}  // namespace

// RowBytes reads m_width, which is declared and so set before m_pixels. Example: width 5 gives 15
// bytes padded to 16, so height 3 takes 48 zeroed bytes.
EditorFrame::EditorFrame(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(RowBytes()) * height) {}

EditorFrame EditorFrame::Field(int first) const {
    EditorFrame field(m_width, (m_height + 1) / 2);
    for (int y = 0; y < field.m_height; ++y)
        std::memcpy(field.Row(y), Row(std::min(2 * y + first, m_height - 1)), static_cast<std::size_t>(RowBytes()));
    return field;
}

void EditorFrame::PutField(const EditorFrame& field, int first) {
    // Stops at the frame's end, so a repeated last row from Field is not written back. With height
    // 5 and first 1, only rows 1 and 3 are written.
    for (int y = 0; y < field.m_height && 2 * y + first < m_height; ++y)
        std::memcpy(Row(2 * y + first), field.Row(y), static_cast<std::size_t>(RowBytes()));
}

EditorFrame EditorFrame::Resized(int width, int height) const {
    if (width == m_width && height == m_height)
        return *this;
    EditorFrame out(width, height);
    FxFrameDesc dst = Desc(out), src = Desc(*this);
    ZrlResizeImage(&dst, &src);
    return out;
}

std::vector<std::uint8_t> EditorFrame::PackedDib() const {
    std::vector<std::uint8_t> dib(40 + m_pixels.size());
    // The ten words form a BITMAPINFOHEADER. Planes 1 and 24 bits share one word, low half first,
    // as the two 16-bit fields lie in memory on a little-endian host. Compression 0 is BI_RGB, and
    // the positive height keeps the rows bottom-up like m_pixels.
    const std::uint32_t header[10] = {40, static_cast<std::uint32_t>(m_width), static_cast<std::uint32_t>(m_height),
                                      1u | (24u << 16), 0, static_cast<std::uint32_t>(m_pixels.size()), 0, 0, 0, 0};
    std::memcpy(dib.data(), header, sizeof(header));
    std::memcpy(dib.data() + 40, m_pixels.data(), m_pixels.size());
    return dib;
}

Result<EditorFrame> ReadPicture(const std::filesystem::path& path) {
    const FREE_IMAGE_FORMAT type = FreeImage_GetFileType(path.c_str(), 0);
    if (type != FIF_BMP && type != FIF_PNG)
        return Error{0, path.string() + ": not a BMP or PNG picture"};
    BitmapPtr loaded(FreeImage_Load(type, path.c_str(), 0));
    if (!loaded)
        return Error{0, path.string() + ": the picture cannot be read"};
    // Every loaded picture is converted, so palette and 32-bit images also come out as 3 bytes per
    // pixel.
    BitmapPtr rgb(FreeImage_ConvertTo24Bits(loaded.get()));
    if (!rgb)
        return Error{0, path.string() + ": the picture cannot be converted to 24 bits"};
    const int width = static_cast<int>(FreeImage_GetWidth(rgb.get()));
    const int height = static_cast<int>(FreeImage_GetHeight(rgb.get()));
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return Error{0, path.string() + ": a picture of 1 to 4096 pixels a side is needed"};
    // FreeImage's scan line y is row y from the bottom, and Row(height - 1 - y) is the same buffer
    // row. Only 3 x width bytes are copied, so the row padding stays zero.
    EditorFrame frame(width, height);
    // FreeImage keeps rows bottom-up with blue first, as the editor does.
    for (int y = 0; y < height; ++y)
        std::memcpy(frame.Row(height - 1 - y), FreeImage_GetScanLine(rgb.get(), y), static_cast<std::size_t>(3) * width);
    return frame;
}

Result<void> WritePng(const EditorFrame& frame, const std::filesystem::path& path) {
    BitmapPtr bitmap(FreeImage_Allocate(frame.Width(), frame.Height(), 24));
    if (!bitmap)
        return Error{0, "out of memory"};
    for (int y = 0; y < frame.Height(); ++y)
        std::memcpy(FreeImage_GetScanLine(bitmap.get(), y), frame.Row(frame.Height() - 1 - y),
                    static_cast<std::size_t>(3) * frame.Width());
    if (!FreeImage_Save(FIF_PNG, bitmap.get(), path.c_str(), 0))
        return Error{0, path.string() + ": the picture cannot be written"};
    return {};
}

EditorFrame SamplePicture(int which, int width, int height) {
    EditorFrame frame(width, height);
    // The sun sits at 0.8 of the centre: for 640 x 480 that is (256, 192) with radius 144.
    const double cx = width * 0.5, cy = height * 0.5, radius = std::min(width, height) * 0.3;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = frame.Row(y);
        for (int x = 0; x < width; ++x) {
            // u and v run from 0 at the left and top to 1 at the right and bottom. max(1, ...)
            // keeps a width or height of 1 from dividing by zero.
            const double u = static_cast<double>(x) / std::max(1, width - 1);
            const double v = static_cast<double>(y) / std::max(1, height - 1);
            int r, g, b;
            if (which == 0) {
                // A: a sky from deep to light blue with a warm sun.
                r = static_cast<int>(30 + 60 * v);
                g = static_cast<int>(70 + 120 * v);
                b = static_cast<int>(160 + 80 * v);
                const double d = std::hypot(x - cx * 0.8, y - cy * 0.8);
                if (d < radius) {
                    r = 250;
                    g = static_cast<int>(200 - 80 * d / radius);
                    b = 40;
                }
            } else {
                // B: green and yellow stripes across a darkening field.
                const bool stripe = static_cast<int>((x + y) / std::max(1.0, width / 12.0)) % 2 == 0;
                r = stripe ? static_cast<int>(220 - 100 * u) : 40;
                g = static_cast<int>((stripe ? 200 : 150) - 60 * v);
                b = stripe ? 40 : 60;
            }
            // Every value stays within 0 to 255 in both pictures, and bytes go blue, green, red as
            // the frame keeps them.
            row[3 * x] = static_cast<std::uint8_t>(b);
            row[3 * x + 1] = static_cast<std::uint8_t>(g);
            row[3 * x + 2] = static_cast<std::uint8_t>(r);
        }
    }
    return frame;
}

}  // namespace zn::editorsim
