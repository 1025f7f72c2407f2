/*
 * Opens one video stream of an AVI file through libavformat and builds a table of the stream's
 * stored frames with their key flags, so that frame numbers can be mapped to packets without
 * reading the file again. Open checks the path, opens the demuxer on the chosen stream, checks the
 * size and time base, and fills the AVISTREAMINFO record. It then loads the frame table from the
 * demuxer's index, or else by reading every packet once and rewinding. The context, stream index,
 * frame table and key list are shared with the decoders that read the stream. Rewind must land on
 * the same stream index again. The lookup methods binary-search the table.
 */
#include "platform/vfw/AviStream.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include "platform/base/ImageLimits.h"
#include "platform/base/Utf8.h"

namespace zn::vfw {
namespace {

// Far beyond any clip a transition plays (about a week at 25 frames per second), small
// enough that twice the count still fits the signed field counts of the callers.
constexpr std::int64_t kMaxFrames = std::int64_t{1} << 24;
// Upper bound in pixels on each side, checked before ImageWithinLimit looks at the area.
constexpr int kMaxSide = 16384;

// Lets a unique_ptr own an AVPacket; av_packet_free takes the pointer's address and frees the
// packet with any data it still references.
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// Only the file protocol: a path must never make the demuxer open a network address or
// run a pipe.
int OpenInput(const std::string& path, AVFormatContext** out) {
    // Forcing the avi demuxer means a file in another container fails here instead of being probed
    // as some other format, as the test's text file shows.
    const AVInputFormat* avi = av_find_input_format("avi");
    if (!avi) return AVERROR_DEMUXER_NOT_FOUND;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + path;
    // On failure avformat_open_input frees the context and leaves *out null; the options
    // dictionary is freed here on both paths.
    const int result = avformat_open_input(out, url.c_str(), avi, &options);
    av_dict_free(&options);
    return result;
}

// Prefers dts as the packet's place in frame units and falls back to pts; the result is
// AV_NOPTS_VALUE when both are missing, which the caller handles.
std::int64_t PacketTimestampAviStream(const AVPacket& packet) {
    return packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
}

}  // namespace

HRESULT AviStream::Open(const char* path, LONG stream_number, std::unique_ptr<AviStream>* out) {
    // Empty paths and negative stream numbers fail before the file system is touched.
    if (!path || !*path || stream_number < 0) return AVIERR_FILEOPEN;
    // Only regular files: a FIFO or device would block the demuxer forever.
    std::error_code error;
    // The error_code overload reports a missing path as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) return AVIERR_FILEOPEN;
    std::unique_ptr<AviStream> stream(new AviStream);
    // The size bounds the index entries in TakeDemuxerIndex; on error the overload sets error,
    // which is checked next.
    stream->m_file_size = static_cast<std::int64_t>(std::filesystem::file_size(path, error));
    if (error) return AVIERR_FILEOPEN;
    stream->m_path = path;
    stream->m_stream_number = stream_number;
    // On any failure from here on, the unique_ptr deletes the stream, and its destructor closes a
    // context already opened.
    const HRESULT opened = stream->OpenDemuxer();
    if (opened != AVIERR_OK) return opened;

    AVFormatContext* format = stream->m_format;
    const AVStream* video = format->streams[stream->m_stream_index];
    const AVCodecParameters* codec = video->codecpar;
    const int width = codec->width;
    // A negative height is taken by its magnitude, so -48 gives 48.
    const int height = codec->height < 0 ? -codec->height : codec->height;
    // The time base must be positive in both parts because it becomes the record's scale and rate:
    // 1/25 gives scale 1 and rate 25, and 1001/30000 gives scale 1001 and rate 30000.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        !ImageWithinLimit(width, height) || video->time_base.num <= 0 || video->time_base.den <= 0) {
        return AVIERR_BADFORMAT;
    }
    AVISTREAMINFO& info = stream->m_info;
    info.fccType = streamtypeVIDEO;
    info.fccHandler = codec->codec_tag;
    info.dwScale = static_cast<DWORD>(video->time_base.num);
    info.dwRate = static_cast<DWORD>(video->time_base.den);
    info.dwStart = 0;
    info.dwQuality = 0xFFFFFFFFu;
    info.rcFrame = RECT{0, 0, width, height};
    if (const AVDictionaryEntry* title = av_dict_get(video->metadata, "title", nullptr, 0)) {
        // Cut on a character boundary so the name stays valid UTF-8.
        zn::CopyUtf8Cut(info.szName, sizeof(info.szName), title->value);
    }

    // Reading the frames may reopen the demuxer: nothing of the old context is used after.
    const HRESULT loaded = stream->LoadStoredFrames();
    if (loaded != AVIERR_OK) return loaded;
    // The length spans the first to the last timestamp inclusive, so frame numbers left by empty
    // chunks still count. Stored timestamps 0, 1 and 3 give length 4. LoadStoredFrames has kept
    // the span below kMaxFrames, so it fits a DWORD.
    info.dwLength = static_cast<DWORD>(stream->m_stored.back().timestamp - stream->m_stored.front().timestamp + 1);
    *out = std::move(stream);
    return AVIERR_OK;
}

// Picks the m_stream_number-th video stream, not counting attached pictures. Every other stream is
// set to be discarded, so av_read_frame yields only the chosen stream's packets.
HRESULT AviStream::OpenDemuxer() {
    if (OpenInput(m_path, &m_format) < 0) return AVIERR_FILEOPEN;
    int found = -1;
    LONG seen = 0;
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        AVStream* candidate = m_format->streams[i];
        const bool video = candidate->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                           !(candidate->disposition & AV_DISPOSITION_ATTACHED_PIC);
        // The short circuit means seen++ runs only for real video streams and only until one is
        // found; later video streams are discarded too.
        if (video && found < 0 && seen++ == m_stream_number) {
            found = static_cast<int>(i);
        } else {
            candidate->discard = AVDISCARD_ALL;
        }
    }
    // When Rewind reopens the file, the stream must land on the same index as at first open, or
    // the frame table built earlier would describe another stream.
    if (found < 0 || (m_stream_index >= 0 && found != m_stream_index)) return AVIERR_NODATA;
    m_stream_index = found;
    return AVIERR_OK;
}

bool AviStream::Rewind() {
    // Closing the context also sets m_format to null before OpenDemuxer opens a fresh one
    // positioned at the start of the file.
    if (m_format) avformat_close_input(&m_format);
    return OpenDemuxer() == AVIERR_OK;
}

AviStream::~AviStream() {
    if (m_format) avformat_close_input(&m_format);
}

ULONG AviStream::Release() {
    // The count starts at 1 for the opener and AddRef raises it. The object deletes itself at 0,
    // so a caller must not use it after a 0 return.
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

// Usable only after a successful open, since it indexes the streams with m_stream_index.
const AVCodecParameters* AviStream::Codec() const { return m_format->streams[m_stream_index]->codecpar; }

bool AviStream::ClaimReader() {
    // A plain flag: the interface allows one thread per stream, and the flag only stops a second
    // decoder from reading the same demuxer.
    if (m_reader_claimed) return false;
    m_reader_claimed = true;
    return true;
}

HRESULT AviStream::LoadStoredFrames() {
    if (!TakeDemuxerIndex()) {
        // A rejected index may have pushed some entries already, so the table is cleared before
        // the scan refills it.
        m_stored.clear();
        if (!ScanPackets()) return AVIERR_FILEREAD;
    }
    if (m_stored.empty()) return AVIERR_NODATA;
    // A span of 2^24 or more is refused, which keeps dwLength and frame positions in range.
    if (m_stored.back().timestamp - m_stored.front().timestamp >= kMaxFrames) return AVIERR_BADFORMAT;
    for (std::size_t i = 0; i < m_stored.size(); ++i) {
        // Because i rises, m_keys comes out ascending, as KeyIndexBefore's binary search needs.
        if (m_stored[i].key) m_keys.push_back(i);
    }
    return AVIERR_OK;
}

// The file's own index, when it has one that lies wholly inside the file.
bool AviStream::TakeDemuxerIndex() {
    AVStream* video = m_format->streams[m_stream_index];
    const int count = avformat_index_get_entries_count(video);
    // A count of 0 means the demuxer holds no index, as in a file whose index was lost with its
    // end.
    if (count <= 0 || count > kMaxFrames) return false;
    m_stored.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(video, i);
        if (!entry || entry->pos < 0 || entry->timestamp < 0 || entry->size < 0) return false;
        // Written as size > file_size - pos so that the sum cannot overflow. An entry that reaches
        // past the end sends the load to the packet scan.
        if (entry->pos > m_file_size || entry->size > m_file_size - entry->pos) return false;
        // A zero-size entry is an empty chunk: it gets no stored frame, so its frame number shows
        // the stored frame before it.
        if (entry->size == 0) continue;
        m_stored.push_back({entry->timestamp, (entry->flags & AVINDEX_KEYFRAME) != 0});
    }
    // The comparator uses <=, so two equal timestamps also fail the check. The table must be
    // strictly ascending for the lookups.
    return std::is_sorted(m_stored.begin(), m_stored.end(),
                          [](const StoredFrame& a, const StoredFrame& b) { return a.timestamp <= b.timestamp; });
}

// Without a usable index every packet is read once. A packet cut short by the end of the
// file is no frame; reading stops there.
bool AviStream::ScanPackets() {
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!packet) return false;
    std::int64_t next = 0;
    // Bounds the table's growth; reaching kMaxFrames stops reading.
    while (static_cast<std::int64_t>(m_stored.size()) < kMaxFrames) {
        // End of file and read errors both end the scan, keeping the frames stored so far.
        if (av_read_frame(m_format, packet.get()) < 0) break;
        if (packet->stream_index != m_stream_index || packet->size == 0) {
            av_packet_unref(packet.get());
            continue;
        }
        // Nothing from the corrupt packet onward is stored.
        if (packet->flags & AV_PKT_FLAG_CORRUPT) {
            av_packet_unref(packet.get());
            break;
        }
        {
            std::int64_t timestamp = PacketTimestampAviStream(*packet);
            // A packet without a timestamp takes the number after the previous one: after 7 it
            // gets 8.
            if (timestamp == AV_NOPTS_VALUE) timestamp = next;
            if (timestamp < next) {  // out of order: not a stream we can address by frame
                av_packet_unref(packet.get());
                // next is one past the last stored frame, so an equal timestamp also fails here
                // and keeps the table strictly ascending.
                return false;
            }
            m_stored.push_back({timestamp, (packet->flags & AV_PKT_FLAG_KEY) != 0});
            next = timestamp + 1;
        }
        av_packet_unref(packet.get());
    }
    // The scan has consumed the demuxer, so it is reopened at the start for the decoder; a failed
    // reopen fails the load.
    return Rewind();
}

std::size_t AviStream::StoredIndexOf(LONG pos) const {
    // With stored timestamps 0, 1 and 3 and pos 2, the target is 2. upper_bound stops at index 2
    // (timestamp 3), so the result is 1. Requiring pos >= 0 keeps the result from wrapping below
    // 0.
    const std::int64_t timestamp = m_stored.front().timestamp + pos;
    const auto after = std::upper_bound(m_stored.begin(), m_stored.end(), timestamp,
                                        [](std::int64_t t, const StoredFrame& f) { return t < f.timestamp; });
    return static_cast<std::size_t>(after - m_stored.begin()) - 1;
}

std::size_t AviStream::KeyIndexBefore(std::size_t i) const {
    // upper_bound finds the first key after i, and the entry before it is the last key at or
    // before i. With keys {0, 12, 24} and i 15, the result is 12.
    const auto after = std::upper_bound(m_keys.begin(), m_keys.end(), i);
    return after == m_keys.begin() ? 0 : *(after - 1);
}

std::size_t AviStream::StoredIndexAtOrAfter(std::int64_t timestamp) const {
    // With timestamps 0, 1 and 3, timestamp 2 returns index 2 and timestamp 4 returns 3, the
    // table's size.
    const auto at = std::lower_bound(m_stored.begin(), m_stored.end(), timestamp,
                                     [](const StoredFrame& f, std::int64_t t) { return f.timestamp < t; });
    return static_cast<std::size_t>(at - m_stored.begin());
}

}  // namespace zn::vfw
