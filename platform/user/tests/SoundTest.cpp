/*
 * Builds small 8-bit mono PCM wave images and checks PlaySound with them. Memory images play both
 * asynchronously and synchronously, a purge stops playback, and a file with a non-ASCII name also
 * plays. A missing file, a truncated file, a wrong RIFF tag, an oversized RIFF size and a missing
 * resource are each refused. Every refusal runs synchronously under SCOPED_TRACE, so a failure
 * names its case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/testing/TestEnv.h"
#include "platform/res/Resources.h"
#include "platform/user/User.h"

namespace {

// A wave of `samples` 8-bit mono samples at 8000 Hz; `riff_size` overrides the header's size.
std::string Wave(int samples, long riff_size = -1) {
    // Both lambdas write their value little-endian, lowest byte first, as RIFF headers require.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The default RIFF size is 36 + samples. That is 4 bytes for "WAVE", 24 for the fmt chunk
    // header and body, and 8 for the data header. Wave(800) therefore declares 836. The fmt fields
    // are PCM, 1 channel, 8000 Hz, 8000 bytes/s, block align 1 and 8 bits.
    std::string w = "RIFF" + u32(riff_size >= 0 ? static_cast<uint32_t>(riff_size) : 36u + samples) + "WAVEfmt " +
                    u32(16) + u16(1) + u16(1) + u32(8000) + u32(8000) + u16(1) + u16(8) + "data" + u32(samples);
    // 0x80 is the midpoint of unsigned 8-bit PCM, so the samples are silence.
    w.append(static_cast<size_t>(samples), '\x80');
    return w;
}

// Tests run with the silent "dummy" audio driver (the shared test main).
TEST(SoundTest, PlaysWavesAndRefusesBadOnes) {
    zn::testing::ScopedTempDir dir;
    // 800 samples at 8000 Hz last 0.1 s; the 80-sample file below lasts 10 ms.
    std::string good = Wave(800);
    EXPECT_TRUE(PlaySound(good.data(), nullptr, SND_MEMORY | SND_ASYNC));
    // A new sound takes over from the playing one; a purge only stops.
    EXPECT_TRUE(PlaySound(good.data(), nullptr, SND_MEMORY | SND_SYNC));
    EXPECT_TRUE(PlaySound(nullptr, nullptr, SND_PURGE));

    std::string path = (dir.Path() / "短 声音.wav").string();
    std::ofstream(path, std::ios::binary) << Wave(80);
    EXPECT_TRUE(PlaySound(path.c_str(), nullptr, SND_FILENAME | SND_SYNC));

    // The 12-byte RIFF header plus the 8-byte fmt header end at byte 20, so a cut at 30 falls
    // inside the 16-byte fmt body.
    std::string truncated = Wave(80).substr(0, 30);
    std::string not_riff = "RIFX" + Wave(80).substr(4);
    // The header claims close to 2 GiB while only 8 sample bytes follow.
    std::string huge = Wave(8, 0x7FFFFFF0);
    struct Case {
        const char* what;
        LPCSTR sound;
        DWORD flags;
    } const cases[] = {
        {"a file that is not there", "/nonexistent/声音.wav", SND_FILENAME | SND_NODEFAULT},
        {"a wave cut short", nullptr, SND_MEMORY},
        {"not a RIFF wave", not_riff.data(), SND_MEMORY},
        {"a size beyond any wave", huge.data(), SND_MEMORY},
        {"a resource that is not there", MAKEINTRESOURCE(999), SND_RESOURCE},
    };
    std::string file_cut = (dir.Path() / "cut.wav").string();
    std::ofstream(file_cut, std::ios::binary) << truncated;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The truncated case carries no pointer of its own. It is redirected to the file written
        // just above and played as SND_FILENAME.
        LPCSTR sound = c.sound ? c.sound : file_cut.c_str();
        DWORD flags = c.sound ? c.flags : SND_FILENAME;
        EXPECT_FALSE(PlaySound(sound, nullptr, flags | SND_SYNC));
    }
}

}  // namespace
