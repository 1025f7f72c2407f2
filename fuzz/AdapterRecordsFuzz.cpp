// The editor adapter's records: a render record's frame header, and the frames the editor's
// callback hands to a configuration's preview. The input is a 40-byte bitmap header, the
// configure record's swap flag and frame count and the preview's progress, then pixels;
// every buffer is exactly as large as its header says, as the editor's are.

#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "organizer/CVxInstance.h"
#include "runtime/Zrl.h"

namespace {

struct Input {
    VxBitmapHeader header{};
    std::uint32_t swap = 0;
    std::uint32_t frame_count = 0;
    float t = 0.0f;
};

// The packed DIB of the callback: the header, then the pixels it describes, filled from
// the input's remaining bytes over and over.
class EditorClip {
public:
    EditorClip(const VxBitmapHeader& header, const std::uint8_t* pixels, std::size_t size) {
        const std::size_t width = static_cast<std::size_t>(std::clamp(header.width, 0, VX_MAX_CALLBACK_SIDE + 1));
        const std::size_t height = static_cast<std::size_t>(std::clamp(header.height, 0, VX_MAX_CALLBACK_SIDE + 1));
        const std::size_t bits = std::min<std::size_t>(header.bit_count, 32);
        const std::size_t bytes = ((bits * width + 31) / 32) * 4 * height;
        if (bytes > kMaxPixelBytes)
            return;
        m_dib.resize(sizeof(VxBitmapHeader) + bytes);
        std::memcpy(m_dib.data(), &header, sizeof(header));
        for (std::size_t i = 0; size && i < bytes; ++i)
            m_dib[sizeof(VxBitmapHeader) + i] = pixels[i % size];
    }
    // Frames that would take more memory than a fuzz run has are left out.
    bool Made() const { return !m_dib.empty(); }
    static void* Callback(int, void* cookie, int index, int op) {
        auto* clip = static_cast<EditorClip*>(cookie);
        zn::fuzz::Check(index >= 0, "the frame index is within the clip");
        return op == VX_CALLBACK_FRAME ? clip->m_dib.data() : nullptr;
    }

private:
    static constexpr std::size_t kMaxPixelBytes = 64u << 20;
    std::vector<std::uint8_t> m_dib;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input;
    if (size < sizeof(input))
        return 0;
    std::memcpy(&input, data, sizeof(input));
    data += sizeof(input);
    size -= sizeof(input);

    // A render record is taken only for 24-bit uncompressed frames of a usable size.
    std::uint8_t pixel = 0;
    VxRenderRecord render{};
    render.header = &input.header;
    render.destination = &pixel;
    render.source_a = &pixel;
    render.source_b = &pixel;
    if (VxRenderRecordValid(render))
        zn::fuzz::Check(input.header.bit_count == 24 && input.header.compression == 0 && input.header.width > 0 &&
                            input.header.height > 0 && input.header.width <= VX_MAX_RENDER_SIDE &&
                            input.header.height <= VX_MAX_RENDER_SIDE,
                        "only 24-bit uncompressed frames of a usable size are rendered");
    const float progress = VxProgress(input.t);
    zn::fuzz::Check(progress >= 0.0f && progress <= 1.0f, "the progress is held to 0..1");
    const int index = VxFrameIndex(input.frame_count, input.t);
    zn::fuzz::Check(index >= 0 && (input.frame_count == 0 || static_cast<std::uint32_t>(index) < input.frame_count),
                    "the frame index is within the clip");

    // The preview's frame from the editor's callback.
    EditorClip clip(input.header, data, size);
    if (!clip.Made())
        return 0;
    VxConfigureRecord configure{};
    configure.swap = input.swap;
    configure.frame_count = input.frame_count;
    configure.cookie = &clip;
    configure.callback = &EditorClip::Callback;
    FxFrameDesc frame{};
    if (ZrlCreateImage(&frame, 48, 36, FX_PIXFMT_RGB32) != ZRL_OK)
        return 0;
    for (int which = 0; which < 2; ++which)
        VxDrawEditorFrame(configure, &frame, input.t, which);
    ZrlFreeImage(&frame);
    return 0;
}
