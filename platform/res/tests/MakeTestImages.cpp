// Writes the tiny image and sound files that the test resource scripts name, into the
// folder given as the only argument:
//   small.bmp  3x2, 24 bits, bottom-up (rows padded to 4 bytes)
//   large.bmp  4x4, 8 bits with a 2-colour table
//   app.ico    one 16x16 32-bit image with its AND mask
//   arrow.cur  the same image as a cursor with hot spot (3, 5)
//   click.wav  8 samples of 8-bit mono PCM

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

class Bytes {
public:
    void U8(unsigned v) { m_data.push_back(static_cast<std::uint8_t>(v)); }
    void U16(unsigned v) { U8(v & 0xFF), U8(v >> 8); }
    void U32(std::uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
    void Text(const char* s) {
        while (*s) U8(static_cast<unsigned char>(*s++));
    }
    std::size_t Size() const { return m_data.size(); }
    const std::vector<std::uint8_t>& Data() const { return m_data; }

private:
    std::vector<std::uint8_t> m_data;
};

void InfoHeader(Bytes& b, int width, int height, int bits, int colours) {
    b.U32(40);
    b.U32(static_cast<std::uint32_t>(width));
    b.U32(static_cast<std::uint32_t>(height));
    b.U16(1);
    b.U16(static_cast<unsigned>(bits));
    b.U32(0);  // BI_RGB
    b.U32(0);
    b.U32(2835), b.U32(2835);
    b.U32(static_cast<std::uint32_t>(colours)), b.U32(0);
}

Bytes BmpFile(const Bytes& dib, std::uint32_t bits_offset) {
    Bytes f;
    f.Text("BM");
    f.U32(static_cast<std::uint32_t>(14 + dib.Size()));
    f.U32(0);
    f.U32(14 + bits_offset);
    for (auto v : dib.Data()) f.U8(v);
    return f;
}

Bytes SmallBmp() {
    Bytes dib;
    InfoHeader(dib, 3, 2, 24, 0);
    // Bottom row first: blue, green, red; then white, black, grey. Each row 9 bytes + 3 pad.
    const unsigned rows[2][9] = {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {255, 255, 255, 0, 0, 0, 128, 128, 128}};
    for (const auto& row : rows) {
        for (unsigned v : row) dib.U8(v);
        dib.U8(0), dib.U8(0), dib.U8(0);
    }
    return BmpFile(dib, 40);
}

Bytes LargeBmp() {
    Bytes dib;
    InfoHeader(dib, 4, 4, 8, 2);
    dib.U32(0x00000000), dib.U32(0x00FFFFFF);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) dib.U8(static_cast<unsigned>((x + y) & 1));
    }
    return BmpFile(dib, 40 + 8);
}

Bytes IconFile(bool cursor) {
    Bytes image;
    InfoHeader(image, 16, 32, 32, 0);  // height counts the colour and the mask rows
    for (int i = 0; i < 16 * 16; ++i) image.U32(0xFF000000u | static_cast<std::uint32_t>(i * 0x010101));
    for (int i = 0; i < 16 * 4; ++i) image.U8(0);  // AND mask: 16 rows of 32 bits
    Bytes f;
    f.U16(0);
    f.U16(cursor ? 2 : 1);
    f.U16(1);
    f.U8(16), f.U8(16), f.U8(0), f.U8(0);
    f.U16(cursor ? 3 : 1);   // planes, or the hot spot's x
    f.U16(cursor ? 5 : 32);  // bit count, or the hot spot's y
    f.U32(static_cast<std::uint32_t>(image.Size()));
    f.U32(6 + 16);
    for (auto v : image.Data()) f.U8(v);
    return f;
}

Bytes WaveFile() {
    Bytes f;
    f.Text("RIFF");
    f.U32(36 + 8);
    f.Text("WAVEfmt ");
    f.U32(16);
    f.U16(1), f.U16(1), f.U32(8000), f.U32(8000), f.U16(1), f.U16(8);
    f.Text("data");
    f.U32(8);
    for (unsigned v : {128, 200, 255, 200, 128, 56, 0, 56}) f.U8(v);
    return f;
}

bool Write(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.Data().data()), static_cast<std::streamsize>(bytes.Size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeTestImages <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = Write(dir + "/small.bmp", SmallBmp()) && Write(dir + "/large.bmp", LargeBmp()) &&
                    Write(dir + "/app.ico", IconFile(false)) && Write(dir + "/arrow.cur", IconFile(true)) &&
                    Write(dir + "/click.wav", WaveFile());
    if (!ok) {
        std::fprintf(stderr, "MakeTestImages: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
