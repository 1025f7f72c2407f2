#pragma once

// One open video stream of an AVI file: the demuxer and the table of the stream's stored
// frames, checked at open so that later reads need no further validation of the file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vfw/VfwTypes.h"

struct AVFormatContext;
struct AVCodecParameters;

struct IAVIStream {
    virtual ~IAVIStream() = default;
};

namespace zn::vfw {

// A frame that the file stores (empty chunks are not stored frames).
struct StoredFrame {
    std::int64_t timestamp;  // in the stream's time base: one unit per frame
    bool key;
};

class AviStream final : public IAVIStream {
public:
    static HRESULT Open(const char* path, LONG stream_number, std::unique_ptr<AviStream>* out);
    ~AviStream() override;
    AviStream(const AviStream&) = delete;
    AviStream& operator=(const AviStream&) = delete;

    void AddRef() { ++m_references; }
    ULONG Release();  // deletes this object with the last reference

    const AVISTREAMINFO& Info() const { return m_info; }
    LONG Length() const { return static_cast<LONG>(m_info.dwLength); }
    int Width() const { return m_info.rcFrame.right; }
    int Height() const { return m_info.rcFrame.bottom; }

    // The stored frame shown at frame number pos (0 <= pos < Length()): the last stored
    // frame at or before it.
    std::size_t StoredIndexOf(LONG pos) const;
    // The last key frame at or before stored frame i (0 when the file marks none).
    std::size_t KeyIndexBefore(std::size_t i) const;
    // The stored frame with this timestamp or the first after it (size() when none).
    std::size_t StoredIndexAtOrAfter(std::int64_t timestamp) const;
    const std::vector<StoredFrame>& Stored() const { return m_stored; }

    AVFormatContext* Format() const { return m_format; }
    int StreamIndex() const { return m_stream_index; }
    const AVCodecParameters* Codec() const;

    // One decoder at a time may read the demuxer.
    bool ClaimReader();
    void ReleaseReader() { m_reader_claimed = false; }
    // Opens the file again and stands before its first packet: the way back when the
    // demuxer cannot seek (a file without index).
    bool Rewind();

private:
    AviStream() = default;
    HRESULT OpenDemuxer();
    HRESULT LoadStoredFrames();
    bool TakeDemuxerIndex();
    bool ScanPackets();

    std::string m_path;
    LONG m_stream_number = 0;
    AVFormatContext* m_format = nullptr;
    int m_stream_index = -1;
    std::int64_t m_file_size = 0;
    std::vector<StoredFrame> m_stored;  // sorted by timestamp, unique
    std::vector<std::size_t> m_keys;    // indices into m_stored of the key frames, ascending
    AVISTREAMINFO m_info{};
    ULONG m_references = 1;
    bool m_reader_claimed = false;
};

}  // namespace zn::vfw
