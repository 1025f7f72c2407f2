/*
 * Checks the AVIFile functions against clips made by ffmpeg, covering stream info, exact frames in
 * any seek order at 24 and 32 bits for raw and MJPEG video, the one-decoder rule, rejected
 * requests, truncated and refused files, and balanced init calls. The fixture makes standard clips
 * once per test program in a suite-wide temporary directory. Each test gets its own directory for
 * altered copies. ShownFrame reads four pixels of a decoded DIB, checks them against the pattern
 * and recovers the frame number from red.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/TestEnv.h"
#include "platform/vfw/Vfw.h"
#include "platform/vfw/tests/AviClips.h"

namespace {

using zn::testing::AviClipSpec;
using zn::testing::AviPatternColor;
using zn::testing::MakeAviClip;

class Vfw : public ::testing::Test {
protected:
    // The shared directory lives for the whole suite, so Clip can reuse files that earlier tests
    // made.
    static void SetUpTestSuite() { s_clips = new zn::testing::ScopedTempDir; }
    static void TearDownTestSuite() {
        delete s_clips;
        s_clips = nullptr;
    }

    // Clips are made once per test program (the encoder is slow to start); tests that
    // change a clip work on a copy.
    static std::filesystem::path Clip(const std::string& name, const AviClipSpec& spec) {
        const std::filesystem::path path = s_clips->Path() / name;
        // Only the name decides reuse, so different specs need different names.
        if (!std::filesystem::exists(path) && !MakeAviClip(path, spec)) {
            // The test then goes on to the open, which fails on the missing file.
            ADD_FAILURE() << "ffmpeg could not make " << name;
        }
        return path;
    }
    static std::filesystem::path Standard(const char* codec) {
        AviClipSpec spec;
        spec.codec = codec;
        return Clip(std::string(codec) + ".avi", spec);
    }

    static std::vector<char> ReadAll(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        // Reads the file whole; a missing file gives an empty vector.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void WriteAll(const std::filesystem::path& path, const std::vector<char>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    static zn::testing::ScopedTempDir* s_clips;
    zn::testing::ScopedTempDir m_dir;
};

zn::testing::ScopedTempDir* Vfw::s_clips = nullptr;

// Width and height stay 0, which asks for the stream's own size.
BITMAPINFOHEADER Request(int bits) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = BI_RGB;
    return header;
}

// Frame number shown by a decoded DIB (the pattern's red is 5 n), checking the rest of
// the pattern on the way: rows bottom-up and padded, alpha 255 at 32 bits.
int ShownFrame(const void* dib, int width, int height, int bits, int tolerance) {
    const auto* header = static_cast<const BITMAPINFOHEADER*>(dib);
    EXPECT_EQ(header->biWidth, width);
    EXPECT_EQ(header->biHeight, height);  // positive: bottom-up
    EXPECT_EQ(header->biBitCount, bits);
    EXPECT_EQ(header->biCompression, BI_RGB);
    // Rows round up to 4 bytes: width 62 at 24 bits is 186 bytes, padded to 188; at 32 bits it is
    // 248.
    const int stride = ((width * bits + 31) / 32) * 4;
    EXPECT_EQ(header->biSizeImage, static_cast<DWORD>(stride * height));
    const auto* rows = static_cast<const std::uint8_t*>(dib) + sizeof(BITMAPINFOHEADER);
    const int bytes = bits / 8;
    int red = -1;
    // The middles of the four quadrants (away from the edges lossy coding blurs).
    for (const auto& [x, y] : {std::pair{width / 4, height / 4}, std::pair{3 * width / 4, height / 4},
                              std::pair{width / 4, 3 * height / 4}, std::pair{3 * width / 4, 3 * height / 4}}) {
        // Image row y sits at memory row height - 1 - y because the DIB is bottom-up.
        const std::uint8_t* pixel = rows + static_cast<std::ptrdiff_t>(height - 1 - y) * stride + x * bytes;
        // Frame 0 is passed because only green and blue are checked against the pattern; red
        // depends on the frame.
        const zn::testing::AviRgb expected = AviPatternColor(0, x, y, width, height);
        EXPECT_NEAR(pixel[0], expected.b, tolerance) << x << "," << y;
        EXPECT_NEAR(pixel[1], expected.g, tolerance) << x << "," << y;
        if (bits == 32) {
            EXPECT_EQ(pixel[3], 255);
        }
        // The first sample sets red, and the other quadrants must match it.
        if (red < 0) red = pixel[2];
        EXPECT_NEAR(pixel[2], red, tolerance);
    }
    // Adding 2 rounds to the nearest multiple of 5: red 48 gives 10, red 47 gives 9, and frame
    // 49's red 245 gives 49.
    return (red + 2) / 5;
}

struct ClipCase {
    const char* codec;
    int bits;
    // Largest allowed difference per channel: 0 for raw video, 3 for lossy MJPEG.
    int tolerance;
};

class VfwClip : public Vfw, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(VfwClip, PlaysEveryFrameExactlyInAnyOrder) {
    const ClipCase& c = GetParam();
    const auto path = Standard(c.codec);

    AVIFileInit();
    PAVISTREAM stream = nullptr;
    // The share flag is accepted and has no effect.
    ASSERT_EQ(AVIStreamOpenFromFile(&stream, path.c_str(), streamtypeVIDEO, 0, OF_SHARE_DENY_WRITE, nullptr),
              AVIERR_OK);
    AVISTREAMINFO info{};
    ASSERT_EQ(AVIStreamInfo(stream, &info, sizeof(info)), AVIERR_OK);
    EXPECT_EQ(info.fccType, streamtypeVIDEO);
    // A clip made at 25 per second reads back as rate 25 and scale 1.
    EXPECT_EQ(info.dwRate, 25u);
    EXPECT_EQ(info.dwScale, 1u);
    EXPECT_EQ(info.dwLength, 50u);
    EXPECT_EQ(info.rcFrame.right, 62);
    EXPECT_EQ(info.rcFrame.bottom, 48);

    const BITMAPINFOHEADER wanted = Request(c.bits);
    PGETFRAME frames = AVIStreamGetFrameOpen(stream, &wanted);
    ASSERT_NE(frames, nullptr);
    // Forward, repeated, backwards, jumps and both ends.
    for (const int n : {0, 1, 2, 2, 3, 25, 24, 49, 10, 11, 48, 0, 49}) {
        const void* dib = AVIStreamGetFrame(frames, n);
        ASSERT_NE(dib, nullptr) << n;
        EXPECT_EQ(ShownFrame(dib, 62, 48, c.bits, c.tolerance), n);
    }
    // Positions outside 0 to dwLength - 1 give null.
    EXPECT_EQ(AVIStreamGetFrame(frames, -1), nullptr);
    EXPECT_EQ(AVIStreamGetFrame(frames, 50), nullptr);
    // The decoder keeps the stream alive after the caller's release.
    EXPECT_EQ(AVIStreamRelease(stream), 1u);
    ASSERT_NE(AVIStreamGetFrame(frames, 7), nullptr);
    EXPECT_EQ(AVIStreamGetFrameClose(frames), AVIERR_OK);
    AVIFileExit();
}

INSTANTIATE_TEST_SUITE_P(Codecs, VfwClip,
                         ::testing::Values(ClipCase{"rawvideo", 24, 0}, ClipCase{"rawvideo", 32, 0},
                                           ClipCase{"mjpeg", 24, 3}, ClipCase{"mjpeg", 32, 3}),
                         [](const auto& info) {
                             // Names such as rawvideo24 come from the codec and depth.
                             return std::string(info.param.codec) + std::to_string(info.param.bits);
                         });

TEST_F(Vfw, RateAndScaleComeFromTheStream) {
    struct Case {
        const char* rate;
        DWORD dw_rate, dw_scale;
    };
    // The test expects ffmpeg's 30000/1001 rate to come back as scale 1001 and rate 30000.
    for (const Case c : {Case{"30000/1001", 30000, 1001}}) {
        AviClipSpec spec;
        spec.rate = c.rate;
        spec.frames = 3;
        // Named by rate so it cannot collide with the standard clips.
        const auto path = Clip(std::to_string(c.dw_rate) + ".avi", spec);
        PAVISTREAM stream = nullptr;
        ASSERT_EQ(AVIStreamOpenFromFile(&stream, path.c_str(), streamtypeVIDEO, 0, 0, nullptr), AVIERR_OK);
        AVISTREAMINFO info{};
        AVIStreamInfo(stream, &info, sizeof(info));
        EXPECT_EQ(info.dwRate, c.dw_rate) << c.rate;
        EXPECT_EQ(info.dwScale, c.dw_scale) << c.rate;
        EXPECT_EQ(info.dwLength, 3u);
        AVIStreamRelease(stream);
    }
}

TEST_F(Vfw, OneDecoderPerStream) {
    const auto path = Standard("mjpeg");
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIStreamOpenFromFile(&stream, path.c_str(), streamtypeVIDEO, 0, 0, nullptr), AVIERR_OK);
    const BITMAPINFOHEADER wanted = Request(32);
    PGETFRAME first = AVIStreamGetFrameOpen(stream, &wanted);
    ASSERT_NE(first, nullptr);
    // A second decoder on the same stream is refused while the first is open.
    EXPECT_EQ(AVIStreamGetFrameOpen(stream, &wanted), nullptr);
    AVIStreamGetFrameClose(first);
    PGETFRAME second = AVIStreamGetFrameOpen(stream, &wanted);
    EXPECT_NE(second, nullptr);
    AVIStreamGetFrameClose(second);
    // Requests the layer does not deliver.
    for (BITMAPINFOHEADER bad : {Request(16), Request(8), Request(32), Request(24)}) {
        // The requests refused: 16 and 8 bits, 32 bits with width 31 (neither 62 nor 0), and 24
        // bits with compression 3 instead of BI_RGB.
        if (bad.biBitCount == 32) bad.biWidth = 31;
        if (bad.biBitCount == 24) bad.biCompression = 3;
        EXPECT_EQ(AVIStreamGetFrameOpen(stream, &bad), nullptr) << bad.biBitCount;
    }
    EXPECT_EQ(AVIStreamGetFrameOpen(stream, nullptr), nullptr);
    // No decoder remains, so this release returns 0 and closes the stream.
    EXPECT_EQ(AVIStreamRelease(stream), 0u);
}

// A truncated clip keeps the frames that are whole; the file's index is gone with its
// end, so going back reads the file again from its start.
TEST_F(Vfw, TruncatedClipPlaysItsWholeFrames) {
    for (const char* codec : {"rawvideo", "mjpeg"}) {
        const auto path = m_dir.Path() / "cut.avi";
        std::vector<char> bytes = ReadAll(Standard(codec));
        // Halving the file loses the index at its end and leaves a partial frame, so the open
        // scans packets and stops at that frame.
        bytes.resize(bytes.size() / 2);
        WriteAll(path, bytes);

        PAVISTREAM stream = nullptr;
        ASSERT_EQ(AVIStreamOpenFromFile(&stream, path.c_str(), streamtypeVIDEO, 0, 0, nullptr), AVIERR_OK) << codec;
        AVISTREAMINFO info{};
        AVIStreamInfo(stream, &info, sizeof(info));
        // Only a range is checked, because the frames kept depend on each codec's frame sizes.
        EXPECT_GT(info.dwLength, 10u) << codec;
        EXPECT_LT(info.dwLength, 50u) << codec;
        const BITMAPINFOHEADER wanted = Request(24);
        PGETFRAME frames = AVIStreamGetFrameOpen(stream, &wanted);
        ASSERT_NE(frames, nullptr) << codec;
        const int last = static_cast<int>(info.dwLength) - 1;
        for (const int n : {last, 3, 2, last, 0}) {
            const void* dib = AVIStreamGetFrame(frames, n);
            ASSERT_NE(dib, nullptr) << codec << " " << n;
            EXPECT_EQ(ShownFrame(dib, 62, 48, 24, 3), n) << codec;
        }
        EXPECT_EQ(AVIStreamGetFrame(frames, last + 1), nullptr);
        AVIStreamGetFrameClose(frames);
        AVIStreamRelease(stream);
    }
}

TEST_F(Vfw, BadClipsAreRefusedQuickly) {
    AviClipSpec empty_spec;
    empty_spec.frames = 0;
    const auto empty = Clip("empty.avi", empty_spec);

    const auto raw = Standard("rawvideo");
    std::vector<char> bytes = ReadAll(raw);
    const auto cut = m_dir.Path() / "cut.avi";
    const std::string movi = "movi";
    // Finds the movi list, where the frame data begins.
    const auto frames_start = std::search(bytes.begin(), bytes.end(), movi.begin(), movi.end());
    ASSERT_NE(frames_start, bytes.end());
    WriteAll(cut, std::vector<char>(bytes.begin(), frames_start + 100));  // inside the first frame
    const auto text = m_dir.Path() / "text.avi";
    WriteAll(text, std::vector<char>(100, 'x'));
    const auto fifo = m_dir.Path() / "fifo.avi";
    // Opening a FIFO for reading would block, so it must be refused before any open.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        std::filesystem::path path;
        HRESULT result;
    };
    for (const Case& c : {Case{m_dir.Path() / "missing.avi", AVIERR_FILEOPEN}, Case{m_dir.Path(), AVIERR_FILEOPEN},
                          Case{fifo, AVIERR_FILEOPEN}, Case{text, AVIERR_FILEOPEN}, Case{empty, AVIERR_NODATA},
                          Case{cut, AVIERR_NODATA}}) {
        // A non-null start value shows that every failure clears the output.
        PAVISTREAM stream = reinterpret_cast<PAVISTREAM>(1);
        EXPECT_EQ(AVIStreamOpenFromFile(&stream, c.path.c_str(), streamtypeVIDEO, 0, 0, nullptr), c.result)
            << c.path;
        EXPECT_EQ(stream, nullptr);
    }

    PAVISTREAM stream = nullptr;
    // The audio type is refused as NODATA, and stream 1 does not exist in a single-video clip.
    EXPECT_EQ(AVIStreamOpenFromFile(&stream, raw.c_str(), mmioFOURCC('a', 'u', 'd', 's'), 0, 0, nullptr),
              AVIERR_NODATA);
    EXPECT_EQ(AVIStreamOpenFromFile(&stream, raw.c_str(), streamtypeVIDEO, 1, 0, nullptr), AVIERR_NODATA);
    EXPECT_EQ(AVIStreamOpenFromFile(&stream, raw.c_str(), streamtypeVIDEO, 0, OF_WRITE, nullptr), AVIERR_READONLY);
    EXPECT_EQ(AVIStreamOpenFromFile(&stream, nullptr, streamtypeVIDEO, 0, 0, nullptr), AVIERR_FILEOPEN);
    // A null output pointer gives BADPARAM.
    EXPECT_EQ(AVIStreamOpenFromFile(nullptr, raw.c_str(), streamtypeVIDEO, 0, 0, nullptr), AVIERR_BADPARAM);

    // Uncompressed pictures labelled as JPEG: the stream opens, its frames do not decode.
    for (std::size_t i = 0; i + 4 <= bytes.size() && i < 4096; ++i) {
        if (std::memcmp(&bytes[i], "strf", 4) == 0) {
            std::memcpy(&bytes[i + 8 + 16], "MJPG", 4);  // biCompression
        }
    }
    const auto mislabelled = m_dir.Path() / "mislabelled.avi";
    WriteAll(mislabelled, bytes);
    ASSERT_EQ(AVIStreamOpenFromFile(&stream, mislabelled.c_str(), streamtypeVIDEO, 0, 0, nullptr), AVIERR_OK);
    const BITMAPINFOHEADER wanted = Request(32);
    // The decoder open fails because it decodes the first frame at once.
    EXPECT_EQ(AVIStreamGetFrameOpen(stream, &wanted), nullptr);
    AVIStreamRelease(stream);
}

TEST(VfwInit, ComAndLibraryCallsBalance) {
    // Holds only if nothing earlier on this thread left the depth above zero.
    EXPECT_EQ(CoInitialize(nullptr), 0);
    EXPECT_EQ(CoInitialize(nullptr), 1);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), 0);
    CoUninitialize();
    AVIFileInit();
    AVIFileExit();
    AVIFileExit();  // one too many changes nothing
}

}  // namespace
