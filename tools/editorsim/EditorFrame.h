#pragma once

// A frame as the editor keeps it: 24-bit pixels (blue, green, red), rows bottom-up, each
// row padded to 4 bytes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace zn::editorsim {

class EditorFrame {
public:
    EditorFrame() = default;
    EditorFrame(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int RowBytes() const { return (3 * m_width + 3) & ~3; }
    std::uint8_t* Data() { return m_pixels.data(); }
    const std::uint8_t* Data() const { return m_pixels.data(); }
    std::size_t Bytes() const { return m_pixels.size(); }
    // Image row y from the top.
    std::uint8_t* Row(int y) { return m_pixels.data() + static_cast<std::size_t>(m_height - 1 - y) * RowBytes(); }
    const std::uint8_t* Row(int y) const {
        return m_pixels.data() + static_cast<std::size_t>(m_height - 1 - y) * RowBytes();
    }

    // One field as a frame of half height (rounded up): the rows first, first + 2, ... from
    // the top (first 0: the upper field, 1: the lower). A row past the frame repeats its
    // last row.
    EditorFrame Field(int first) const;
    // A frame made by Field(first) written back into the rows it came from.
    void PutField(const EditorFrame& field, int first);
    // This frame averaged (area resize) to another size.
    EditorFrame Resized(int width, int height) const;
    // The frame as a packed DIB: a 40-byte header, then the pixels.
    std::vector<std::uint8_t> PackedDib() const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};

// PNG and BMP pictures in and out.
Result<EditorFrame> ReadPicture(const std::filesystem::path& path);
Result<void> WritePng(const EditorFrame& frame, const std::filesystem::path& path);

// The two sample pictures the program draws itself (which 0: A, 1: B).
EditorFrame SamplePicture(int which, int width, int height);

}  // namespace zn::editorsim
