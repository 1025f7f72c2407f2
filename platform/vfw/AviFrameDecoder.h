#pragma once

// Decodes frames of one AviStream by frame number into a packed bottom-up DIB of 24 or
// 32 bits. Reading forward continues from where the last frame left off; going back or
// far ahead seeks to the nearest key frame before the wanted one.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/vfw/AviStream.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

struct IGetFrame {
    virtual ~IGetFrame() = default;
};

namespace zn::vfw {

class AviFrameDecoder final : public IGetFrame {
public:
    // Null when the request is not one the layer delivers, the stream already has a
    // decoder, the codec is missing or the first frame cannot be decoded.
    static AviFrameDecoder* Open(AviStream* stream, const BITMAPINFOHEADER* wanted);
    ~AviFrameDecoder() override;
    AviFrameDecoder(const AviFrameDecoder&) = delete;
    AviFrameDecoder& operator=(const AviFrameDecoder&) = delete;

    const void* GetFrame(LONG pos);

private:
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

    explicit AviFrameDecoder(AviStream* stream);
    bool OpenCodec(int bits);
    bool Decode(std::size_t target);
    bool Seek(std::size_t key);
    bool Convert(const AVFrame& frame);

    AviStream* m_stream;  // one reference held
    bool m_reader = false;
    AVCodecContext* m_codec = nullptr;
    SwsContext* m_scaler = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    int m_bits = 0;
    std::size_t m_stride = 0;
    std::vector<std::uint8_t> m_dib;  // header, then the rows
    std::size_t m_shown = kUnknown;        // stored frame now in m_dib
    std::size_t m_next_read = kUnknown;    // stored frame the demuxer delivers next; kUnknown: seek first
    std::size_t m_last_output = kUnknown;  // stored frame the decoder gave last since the seek
    // Source conversion the scaler was set up for.
    int m_source_format = -1;
    int m_source_width = 0;
    int m_source_height = 0;
    int m_source_full_range = -1;
    int m_source_matrix = -1;
};

}  // namespace zn::vfw
