/*
 * Opens a clip either as an AVI video stream, decoded frame by frame through Video for Windows
 * into 24-bit RGB, or as one BMP or PNG picture that answers every frame index. The Avi part owns
 * the stream and its frame decoder, and a clip without one serves its still frame. Open fixes the
 * size and length once. Frame then clamps the index, checks each decoded bitmap against that size
 * and resizes it to the size asked for.
 */
#include "tools/editorsim/EditorClip.h"

#include <algorithm>
#include <cstring>

#include "platform/base/AsciiCase.h"
#include "platform/vfw/Vfw.h"

namespace zn::editorsim {

// Owns the two Video for Windows handles. Either may still be null when Open fails part way, and
// returning the error then releases whatever was opened.
struct EditorClip::Avi {
    PAVISTREAM stream = nullptr;
    PGETFRAME frames = nullptr;
    // The frame decoder is closed before the stream it was opened on is released.
    ~Avi() {
        if (frames)
            AVIStreamGetFrameClose(frames);
        if (stream)
            AVIStreamRelease(stream);
    }
};

EditorClip::EditorClip(EditorClip&&) noexcept = default;
EditorClip& EditorClip::operator=(EditorClip&&) noexcept = default;
EditorClip::~EditorClip() = default;

// A still keeps m_length at 1 and has no Avi part, so Frame answers any index with this picture.
EditorClip EditorClip::Still(EditorFrame frame) {
    EditorClip clip;
    clip.m_width = frame.Width();
    clip.m_height = frame.Height();
    clip.m_still = std::move(frame);
    return clip;
}

Result<EditorClip> EditorClip::Open(const std::filesystem::path& path) {
    // Case is ignored, so "clip.AVI" opens as video; anything else must read as a BMP or PNG
    // picture.
    if (!zn::EqualsNoCase(path.extension().string(), ".avi")) {
        Result<EditorFrame> picture = ReadPicture(path);
        if (!picture)
            return picture.Err();
        return Still(std::move(picture.Value()));
    }
    EditorClip clip;
    clip.m_avi = std::make_unique<Avi>();
    if (AVIStreamOpenFromFile(&clip.m_avi->stream, path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr) != 0)
        return Error{0, path.string() + ": not an AVI file with a video stream that can be read"};
    AVISTREAMINFO info{};
    AVIStreamInfo(clip.m_avi->stream, &info, sizeof(info));
    BITMAPINFOHEADER wanted{};
    wanted.biSize = sizeof(wanted);
    wanted.biPlanes = 1;
    wanted.biBitCount = 24;
    wanted.biCompression = BI_RGB;
    // Asks for uncompressed 24-bit RGB, so each decoded frame can be copied straight into an
    // EditorFrame's bottom-up padded rows.
    clip.m_avi->frames = AVIStreamGetFrameOpen(clip.m_avi->stream, &wanted);
    if (!clip.m_avi->frames)
        return Error{0, path.string() + ": the video stream cannot be decoded"};
    // A stream that reports no frames still counts as one, so m_length - 1 in Frame is never
    // negative.
    clip.m_length = std::max<int>(1, static_cast<int>(info.dwLength));
    clip.m_width = info.rcFrame.right - info.rcFrame.left;
    clip.m_height = info.rcFrame.bottom - info.rcFrame.top;
    if (clip.m_width <= 0 || clip.m_height <= 0 || clip.m_width > 4096 || clip.m_height > 4096)
        return Error{0, path.string() + ": a video of 1 to 4096 pixels a side is needed"};
    return clip;
}

Result<EditorFrame> EditorClip::Frame(int index, int width, int height) {
    if (!m_avi)
        return m_still.Resized(width, height);
    // Example: a 50-frame clip asked for frame 60 gives frame 49; a negative index gives frame 0.
    index = std::clamp(index, 0, m_length - 1);
    const auto* dib = static_cast<const std::uint8_t*>(AVIStreamGetFrame(m_avi->frames, index));
    if (!dib)
        return Error{0, "frame " + std::to_string(index) + " of the AVI file cannot be decoded"};
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib, sizeof(header));
    if (header.biWidth != m_width || header.biHeight != m_height || header.biBitCount != 24)
        return Error{0, "frame " + std::to_string(index) + " of the AVI file has another size"};
    EditorFrame frame(m_width, m_height);
    std::memcpy(frame.Data(), dib + header.biSize, frame.Bytes());
    return frame.Resized(width, height);
}

}  // namespace zn::editorsim
