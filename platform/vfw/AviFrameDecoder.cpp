/*
 * Decodes frames of one AviStream with libavcodec and converts them with libswscale into one
 * buffer: a BITMAPINFOHEADER followed by the bottom-up BGR24 or BGRA rows. Open checks the
 * request, takes the stream's single reader claim and decodes frame 0. GetFrame maps a frame
 * position to a stored frame and returns the buffer unchanged when that frame is already in it.
 * Otherwise Decode either keeps reading from where the demuxer stands or has Seek go back to a key
 * frame. It then feeds packets until a decoded frame carries the wanted timestamp, and Convert
 * writes that frame into the buffer.
 */
#include "platform/vfw/AviFrameDecoder.h"

#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace zn::vfw {
namespace {

// Frames a codec may hold back before it gives out the first one.
constexpr std::size_t kDecoderDelay = 64;

std::int64_t FrameTimestamp(const AVFrame& frame) {
    // Falls back to the DTS of the packet the frame came from when the decoder has no best-effort
    // estimate.
    if (frame.best_effort_timestamp != AV_NOPTS_VALUE) return frame.best_effort_timestamp;
    return frame.pkt_dts;
}

std::int64_t PacketTimestampAviFrameDecoder(const AVPacket& packet) {
    // DTS first, since packets come in decode order; PTS when the file gives no DTS.
    return packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
}

// The deprecated full-range formats of JPEG decoders, as their plain formats with the
// range stated separately (what the scaler expects).
AVPixelFormat PlainFormat(AVPixelFormat format, bool* full_range) {
    switch (format) {
        case AV_PIX_FMT_YUVJ420P: *full_range = true; return AV_PIX_FMT_YUV420P;
        case AV_PIX_FMT_YUVJ422P: *full_range = true; return AV_PIX_FMT_YUV422P;
        case AV_PIX_FMT_YUVJ444P: *full_range = true; return AV_PIX_FMT_YUV444P;
        case AV_PIX_FMT_YUVJ440P: *full_range = true; return AV_PIX_FMT_YUV440P;
        case AV_PIX_FMT_YUVJ411P: *full_range = true; return AV_PIX_FMT_YUV411P;
        default: return format;
    }
}

}  // namespace

AviFrameDecoder* AviFrameDecoder::Open(AviStream* stream, const BITMAPINFOHEADER* wanted) {
    // Only uncompressed RGB output of 24 or 32 bits is delivered.
    if (!stream || !wanted || wanted->biSize < sizeof(BITMAPINFOHEADER) || wanted->biCompression != BI_RGB) {
        return nullptr;
    }
    if (wanted->biBitCount != 24 && wanted->biBitCount != 32) return nullptr;
    // A width or height of 0 accepts the stream's own size; any other value must match it.
    if ((wanted->biWidth != 0 && wanted->biWidth != stream->Width()) ||
        (wanted->biHeight != 0 && wanted->biHeight != stream->Height())) {
        return nullptr;
    }
    // Only one decoder may read a stream at a time. Setting m_reader after the claim lets the
    // destructor release it even when a later step fails and unique_ptr deletes the decoder.
    if (!stream->ClaimReader()) return nullptr;
    std::unique_ptr<AviFrameDecoder> decoder(new AviFrameDecoder(stream));
    decoder->m_reader = true;
    // Decoding frame 0 up front makes Open fail on streams that cannot be decoded.
    if (!decoder->OpenCodec(wanted->biBitCount) || !decoder->GetFrame(0)) return nullptr;
    return decoder.release();
}

AviFrameDecoder::AviFrameDecoder(AviStream* stream) : m_stream(stream) { m_stream->AddRef(); }

AviFrameDecoder::~AviFrameDecoder() {
    sws_freeContext(m_scaler);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
    if (m_reader) m_stream->ReleaseReader();
    m_stream->Release();
}

bool AviFrameDecoder::OpenCodec(int bits) {
    if (!m_stream->Format()) return false;
    const AVCodecParameters* parameters = m_stream->Codec();
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) return false;
    m_codec = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_codec || !m_frame || !m_packet) return false;
    if (avcodec_parameters_to_context(m_codec, parameters) < 0) return false;
    // One thread: frame threading would hold frames back, and one frame per rendered
    // field change is all a transition asks.
    m_codec->thread_count = 1;
    if (avcodec_open2(m_codec, codec, nullptr) < 0) return false;

    const int width = m_stream->Width();
    const int height = m_stream->Height();
    m_bits = bits;
    // Rows are padded to a multiple of 4 bytes: width 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes.
    m_stride = ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
    m_dib.assign(sizeof(BITMAPINFOHEADER) + m_stride * static_cast<std::size_t>(height), 0);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(m_stride * static_cast<std::size_t>(height));
    std::memcpy(m_dib.data(), &header, sizeof(header));
    return true;
}

const void* AviFrameDecoder::GetFrame(LONG pos) {
    // Positions below 0 or at the stream's length and beyond give null.
    if (pos < 0 || pos >= m_stream->Length() || !m_codec) return nullptr;
    const std::size_t target = m_stream->StoredIndexOf(pos);
    // Two positions that map to the same stored frame decode it only once.
    if (target != m_shown && !Decode(target)) return nullptr;
    return m_dib.data();
}

bool AviFrameDecoder::Seek(std::size_t key) {
    // Flushing drops frames the codec still holds from before the seek, and both positions become
    // unknown until the seek is known to have worked.
    avcodec_flush_buffers(m_codec);
    m_last_output = kUnknown;
    m_next_read = kUnknown;
    AVFormatContext* format = m_stream->Format();
    const std::int64_t timestamp = m_stream->Stored()[key].timestamp;
    // AVSEEK_FLAG_BACKWARD lands at or before the key frame's timestamp, so reading resumes at the
    // key frame.
    if (format && av_seek_frame(format, m_stream->StreamIndex(), timestamp, AVSEEK_FLAG_BACKWARD) >= 0) {
        m_next_read = key;
        return true;
    }
    // A file without index cannot seek: read again from its start.
    if (!m_stream->Rewind()) return false;
    m_next_read = 0;
    return true;
}

bool AviFrameDecoder::Decode(std::size_t target) {
    const std::vector<StoredFrame>& stored = m_stream->Stored();
    const std::size_t key = m_stream->KeyIndexBefore(target);
    // The demuxer is past the key frame and the decoder has not yet given out the target or
    // anything later, so reading on reaches the target. Example: next read 10, key 8, target 12
    // continues; target 5 after output 9 seeks.
    const bool forward = m_next_read != kUnknown && key < m_next_read &&
                         (m_last_output == kUnknown || m_last_output < target);
    if (!forward && !Seek(key)) return false;

    const std::int64_t wanted = stored[target].timestamp;
    // Every packet read moves through the file, so the loop ends at its end at the
    // latest; the budget only keeps a damaged file from making one call read it all.
    std::size_t budget = target - std::min(target, m_next_read) + kDecoderDelay;
    bool drained = false;
    for (;;) {
        int result;
        while ((result = avcodec_receive_frame(m_codec, m_frame)) == 0) {
            const std::int64_t timestamp = FrameTimestamp(*m_frame);
            // Records how far decoding has got, which the forward test of the next call uses.
            if (timestamp != AV_NOPTS_VALUE) m_last_output = m_stream->StoredIndexAtOrAfter(timestamp);
            // A frame is recognized by the stored timestamp of the target.
            if (timestamp == wanted) {
                const bool converted = Convert(*m_frame);
                av_frame_unref(m_frame);
                if (!converted) return false;
                m_shown = target;
                return true;
            }
            av_frame_unref(m_frame);
            if (timestamp != AV_NOPTS_VALUE && timestamp > wanted) {
                // The wanted frame did not decode; start over next time.
                m_next_read = kUnknown;
                return false;
            }
        }
        // EAGAIN means the codec wants more input. Anything else, or needing input once drained or
        // once out of budget, ends the attempt and forces a seek next time.
        if (result != AVERROR(EAGAIN) || drained || budget == 0) {
            m_next_read = kUnknown;
            return false;
        }
        if (av_read_frame(m_stream->Format(), m_packet) < 0) {
            avcodec_send_packet(m_codec, nullptr);  // give out what the codec holds back
            drained = true;
            continue;
        }
        // Packets of other streams and empty packets are skipped without using budget.
        if (m_packet->stream_index != m_stream->StreamIndex() || m_packet->size == 0) {
            av_packet_unref(m_packet);
            continue;
        }
        --budget;
        const std::int64_t timestamp = PacketTimestampAviFrameDecoder(*m_packet);
        // Timestamp + 1 makes the next read the stored frame after the one just read.
        if (timestamp != AV_NOPTS_VALUE) m_next_read = m_stream->StoredIndexAtOrAfter(timestamp + 1);
        // A damaged packet is the codec's to refuse; the frames after it may still decode.
        avcodec_send_packet(m_codec, m_packet);
        av_packet_unref(m_packet);
    }
}

bool AviFrameDecoder::Convert(const AVFrame& frame) {
    if (frame.width <= 0 || frame.height <= 0) return false;
    // Starts from the frame's own range; PlainFormat sets it to full for the JPEG formats.
    bool full_range = frame.color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat source = PlainFormat(static_cast<AVPixelFormat>(frame.format), &full_range);
    const AVPixFmtDescriptor* description = av_pix_fmt_desc_get(source);
    if (!description) return false;
    // BT.709 when the frame says so, BT.601 otherwise.
    const int matrix = frame.colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    const int width = m_stream->Width();
    const int height = m_stream->Height();
    const AVPixelFormat destination = m_bits == 32 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
    // The scaler is rebuilt only when the source format, size, range or matrix changes; on failure
    // m_source_format = -1 forces a rebuild next time.
    if (!m_scaler || source != m_source_format || frame.width != m_source_width ||
        frame.height != m_source_height || static_cast<int>(full_range) != m_source_full_range ||
        matrix != m_source_matrix) {
        sws_freeContext(m_scaler);
        m_scaler = sws_getContext(frame.width, frame.height, source, width, height, destination,
                                  SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
        if (!m_scaler) {
            m_source_format = -1;
            return false;
        }
        const int* coefficients = sws_getCoefficients(matrix);
        // Source range from the frame, destination full range, brightness 0, contrast and
        // saturation 1 << 16, which is 1.0 in 16.16 fixed point.
        sws_setColorspaceDetails(m_scaler, coefficients, full_range ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);
        m_source_format = source;
        m_source_width = frame.width;
        m_source_height = frame.height;
        m_source_full_range = full_range ? 1 : 0;
        m_source_matrix = matrix;
    }
    // Bottom-up rows, as a DIB with a positive height stores them: the top picture row
    // is the last one in memory.
    std::uint8_t* bits = m_dib.data() + sizeof(BITMAPINFOHEADER);
    std::uint8_t* top = bits + m_stride * static_cast<std::size_t>(height - 1);
    std::uint8_t* planes[4] = {top, nullptr, nullptr, nullptr};
    // A negative stride makes the scaler write each row above the last, so picture row 0 lands at
    // the top address.
    int strides[4] = {-static_cast<int>(m_stride), 0, 0, 0};
    // The frame is scaled to the stream's size, so sws_scale must report all height rows written.
    if (sws_scale(m_scaler, frame.data, frame.linesize, 0, frame.height, planes, strides) != height) return false;
    if (m_bits == 32 && (description->flags & AV_PIX_FMT_FLAG_ALPHA)) {
        // Clip pixels are opaque whatever the file stores.
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = bits + m_stride * static_cast<std::size_t>(y);
            // Byte 3 of each BGRA pixel is its alpha.
            for (int x = 0; x < width; ++x) row[4 * x + 3] = 255;
        }
    }
    return true;
}

}  // namespace zn::vfw
