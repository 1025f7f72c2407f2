// Image files into frames: every listed format that the image library reads, made here
// by ImageMagick or written byte by byte, checked for size, depth and pixels; damaged
// files are refused without touching the frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/tests/CommonTestSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/testing/TestEnv.h"
#include "runtime/FxFrameDesc.h"

namespace zn::common::testing {

// Returns the common library whose three image entry points SetUp takes.
const CommonLibrary& DistLibrary();

namespace {

using LoadBufferFn = int (*)(FxFrameDesc*, const char*);
using LoadImageFn = HBITMAP (*)(const char*);
using ReleaseFnImageLoadingTest = void (*)(FxFrameDesc*);

// With x up to 7 and y up to 5, Expected gives red 5 to 215, green 10 to 210 and blue 105 to 200.
// All of these fit the byte casts in SetUp.
constexpr int kWidth = 8, kHeight = 6;

struct Rgb {
    int r, g, b;
};

// The reference picture: every pixel different.
Rgb Expected(int x, int y) { return {x * 30 + 5, y * 40 + 10, 200 - x * 10 - y * 5}; }

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A path that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ImageLoadingTest : public ::testing::Test {
protected:
    // Every test converts from one binary PPM: the header "P6", "8 6" and "255", then 8 x 6 x 3 =
    // 144 bytes in red, green, blue order, rows top first.
    void SetUp() override {
        const CommonLibrary& library = DistLibrary();
        m_load = library.Get<LoadBufferFn>("FXSLoadImageBuffer");
        m_load_bitmap = library.Get<LoadImageFn>("FXSLoadImage");
        m_release = library.Get<ReleaseFnImageLoadingTest>("FXSReleaseBuffer");
        ASSERT_TRUE(m_load && m_load_bitmap && m_release);
        std::string ppm = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
        std::vector<std::uint8_t> bytes(ppm.begin(), ppm.end());
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Rgb c = Expected(x, y);
                bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                           static_cast<std::uint8_t>(c.b)});
            }
        WriteBytes(Path("source.ppm"), bytes);
    }

    std::filesystem::path Path(const std::string& name) const { return m_dir.Path() / name; }

    // Converts the reference picture with ImageMagick.
    // prefix: an output format of ImageMagick ("BMP3:").
    std::filesystem::path Make(const std::string& name, const std::vector<std::string>& options = {},
                               const std::string& prefix = {}) {
        // The source, then the options, then the output. The output's format comes from the prefix
        // when one is given, otherwise from the name's extension. A failed conversion is only an
        // EXPECT, so the load that follows is what fails.
        std::vector<std::string> args = {Path("source.ppm").string()};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(prefix + Path(name).string());
        EXPECT_TRUE(RunTool("convert", args)) << name;
        return Path(name);
    }

    // Loads into a fresh RGB32 frame (bottom-up when asked), or into the given frame.
    FxFrameDesc Load(const std::filesystem::path& path, int format = FX_PIXFMT_RGB32, bool bottom_up = false) {
        // No pixels are given, so the loader supplies the frame; m_release gives it back. A stride
        // of -1 asks for rows bottom first and 0 for top first. The result is kept in m_ok.
        FxFrameDesc desc;
        desc.format = format;
        desc.bpp = FxFrameDesc::BitsPerPixel(format);
        desc.stride = bottom_up ? -1 : 0;
        m_ok = m_load(&desc, path.c_str());
        return desc;
    }

    // Row(y) hides the row order, so one check serves both orientations. Pixels are blue, green,
    // red in memory. The largest channel difference must stay within the tolerance, and a 32-bit
    // frame must be fully opaque.
    void ExpectPixels(const FxFrameDesc& desc, int tolerance, const std::string& what) {
        ASSERT_EQ(desc.width, kWidth) << what;
        ASSERT_EQ(desc.height, kHeight) << what;
        const int bytes = desc.bpp / 8;
        int worst = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t* p = desc.Row(y) + bytes * x;
                const Rgb c = Expected(x, y);
                worst = std::max({worst, std::abs(p[0] - c.b), std::abs(p[1] - c.g), std::abs(p[2] - c.r)});
                if (bytes == 4) {
                    EXPECT_EQ(p[3], 255) << what << " alpha at " << x << "," << y;
                }
            }
        EXPECT_LE(worst, tolerance) << what;
    }

    zn::testing::ScopedTempDir m_dir;
    LoadBufferFn m_load = nullptr;
    LoadImageFn m_load_bitmap = nullptr;
    ReleaseFnImageLoadingTest m_release = nullptr;
    int m_ok = 0;
};

TEST_F(ImageLoadingTest, LoadsEveryFormatImageMagickWrites) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        int tolerance;
    };
    const Case cases[] = {
        // ImageMagick writes its rows top first; without the orientation set it labels
        // them bottom first.
        {"a.tga", {"-orient", "TopLeft"}, 0},
        {"a.psd", {"-depth", "8"}, 0},
        {"a.tif", {"-depth", "8", "-compress", "none"}, 0},
        {"a.tiff", {"-depth", "8"}, 0},
        {"a.bmp", {}, 0},  // an old-style header, read by the image library
        {"a.ras", {}, 0},
        {"a.pcx", {}, 0},
        {"a.mng", {"-depth", "8"}, 0},
        {"a.jng", {"-depth", "8", "-quality", "100"}, 14},
        {"a.jpg", {"-quality", "100"}, 14},
        {"a.jpeg", {"-quality", "100"}, 14},
        {"A.JPG", {"-quality", "100"}, 14},  // the extension is compared in lower case
        {"a.png", {"-depth", "8"}, 0},       // any other extension: found by its signature
        {"a.picture", {"-depth", "8"}, 0},
    };
    // The BMP is written with the BMP3 prefix for the old-style header. The unknown extension is a
    // PNG copied under a new name, so only its signature can identify it.
    for (const Case& c : cases) {
        const std::string name = c.name;
        std::filesystem::path path;
        if (name == "a.bmp") {
            path = Make(name, c.options, "BMP3:");
        } else if (name == "a.picture") {
            std::filesystem::copy_file(Make("p.png", c.options), Path(name));
            path = Path(name);
        } else {
            path = Make(name, c.options);
        }
        // Each file is loaded four ways, RGB32 and RGB24 each top first and bottom first, and its
        // frame released each time. The JPEG family gets a tolerance of 14 because that
        // compression loses detail even at quality 100.
        for (int format : {FX_PIXFMT_RGB32, FX_PIXFMT_RGB24}) {
            for (bool bottom_up : {false, true}) {
                FxFrameDesc desc = Load(path, format, bottom_up);
                ASSERT_EQ(m_ok, 1) << c.name;
                EXPECT_EQ(desc.stride < 0, bottom_up) << c.name;
                EXPECT_EQ(desc.bpp, FxFrameDesc::BitsPerPixel(format));
                ExpectPixels(desc, c.tolerance, c.name);
                m_release(&desc);
            }
        }
    }
}

TEST_F(ImageLoadingTest, LoadsPhotoCdAndOneBitWirelessBitmaps) {
    // Converted from the 8 x 6 source, yet it comes back 768 x 512.
    FxFrameDesc pcd = Load(Make("a.pcd"));
    ASSERT_EQ(m_ok, 1);
    EXPECT_EQ(pcd.width, 768);  // the base resolution of a Photo CD picture
    EXPECT_EQ(pcd.height, 512);
    m_release(&pcd);

    // Black and white columns.
    const std::vector<std::string> draw = {"-size", "8x4", "pattern:VERTICAL2", Path("stripes.wbmp").string()};
    ASSERT_TRUE(RunTool("convert", draw));
    FxFrameDesc wbmp = Load(Path("stripes.wbmp"));
    ASSERT_EQ(m_ok, 1);
    ASSERT_EQ(wbmp.width, 8);
    ASSERT_EQ(wbmp.height, 4);
    // Row 2, first byte of each pixel: 0 or 255, and different from the pixel to its right. The
    // right neighbour of x 7 is x 0.
    for (int x = 0; x < 8; ++x) {
        const std::uint8_t v = wbmp.Row(2)[4 * x];
        EXPECT_TRUE(v == 0 || v == 255);
        EXPECT_NE(v, wbmp.Row(2)[4 * ((x + 1) % 8)]) << x;
        EXPECT_EQ(wbmp.Row(2)[4 * x + 3], 255);
    }
    m_release(&wbmp);
}

// High byte first, e.g. 0x0102 gives {1, 2}. Bits above 16 are dropped by the casts.
std::vector<std::uint8_t> BigEndian16(unsigned v) {
    return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

// An 8 x 2 ILBM with two bit planes: row 0 colours 0,1,2,3,0,1,2,3; row 1 3,3,3,3,1,1,1,1.
std::vector<std::uint8_t> IlbmFile() {
    // A 4-byte type, the data's size as a big-endian 32-bit word, the data, and a zero pad byte
    // when the size is odd. The stored size leaves out the pad. The header here is 8 + 8 + 4 = 20
    // bytes, so it gets no pad.
    auto chunk = [](const char* type, const std::vector<std::uint8_t>& data) {
        std::vector<std::uint8_t> out(type, type + 4);
        const auto size = static_cast<std::uint32_t>(data.size());
        out.insert(out.end(), {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                               static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)});
        out.insert(out.end(), data.begin(), data.end());
        if (size % 2)
            out.push_back(0);
        return out;
    };
    std::vector<std::uint8_t> header;
    for (unsigned v : {8u, 2u, 0u, 0u})
        for (auto b : BigEndian16(v))
            header.push_back(b);
    header.insert(header.end(), {2, 0, 0, 0, 0, 0, 10, 11});  // planes, mask, compression, pad, key, aspect
    for (unsigned v : {8u, 2u})
        for (auto b : BigEndian16(v))
            header.push_back(b);
    // Four red, green, blue triples: black, red, green, blue. They give colours 0 to 3 of the
    // expected words.
    const std::vector<std::uint8_t> palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    // Colour bit 0 goes to plane 0 and bit 1 to plane 1, with the leftmost pixel in bit 0x80. Each
    // plane's byte is padded to a 16-bit word. Row 0 gives plane 0 = 0x55 and plane 1 = 0x33; row
    // 1 gives 0xFF and 0xF0.
    auto row = [](const int (&colors)[8]) {
        std::uint8_t plane0 = 0, plane1 = 0;
        for (int i = 0; i < 8; ++i) {
            if (colors[i] & 1)
                plane0 |= static_cast<std::uint8_t>(0x80 >> i);
            if (colors[i] & 2)
                plane1 |= static_cast<std::uint8_t>(0x80 >> i);
        }
        return std::vector<std::uint8_t>{plane0, 0, plane1, 0};
    };
    std::vector<std::uint8_t> body = row({0, 1, 2, 3, 0, 1, 2, 3});
    const auto second = row({3, 3, 3, 3, 1, 1, 1, 1});
    body.insert(body.end(), second.begin(), second.end());
    std::vector<std::uint8_t> form = {'I', 'L', 'B', 'M'};
    for (const auto& part : {chunk("BMHD", header), chunk("CMAP", palette), chunk("BODY", body)})
        form.insert(form.end(), part.begin(), part.end());
    return chunk("FORM", form);
}

// An 8 x 2 Dr. Halo picture: grey levels 10..80 in row 0, 200 in row 1.
std::vector<std::uint8_t> CutFile() {
    // Width 8 and height 2 as little-endian 16-bit words, then a zero word. Each row is a
    // little-endian byte count followed by its run: a length byte of 8, eight literal values and a
    // 0. The count is 10 bytes.
    std::vector<std::uint8_t> out = {8, 0, 2, 0, 0, 0};
    const std::vector<std::vector<std::uint8_t>> rows = {{10, 20, 30, 40, 50, 60, 70, 80}, {200, 200, 200, 200, 200, 200, 200, 200}};
    for (const auto& r : rows) {
        std::vector<std::uint8_t> run = {static_cast<std::uint8_t>(r.size())};
        run.insert(run.end(), r.begin(), r.end());
        run.push_back(0);  // end of line
        out.push_back(static_cast<std::uint8_t>(run.size()));
        out.push_back(0);
        out.insert(out.end(), run.begin(), run.end());
    }
    return out;
}

// A 320 x 200 multicolour Koala picture: load address, bitmap, screen and colour memory,
// background; every byte of the bitmap selects the four sources in turn.
std::vector<std::uint8_t> KoalaFile() {
    // Load address bytes 0x00 0x60, then 8000 bitmap, 1000 screen and 1000 colour bytes, and a
    // background byte: 10,003 bytes in all.
    std::vector<std::uint8_t> out = {0x00, 0x60};
    out.insert(out.end(), 8000, 0x1B);
    out.insert(out.end(), 1000, 0x21);
    out.insert(out.end(), 1000, 0x05);
    out.push_back(0);
    return out;
}

TEST_F(ImageLoadingTest, LoadsFormatsWrittenByHand) {
    WriteBytes(Path("a.iff"), IlbmFile());
    FxFrameDesc iff = Load(Path("a.iff"));
    ASSERT_EQ(m_ok, 1);
    ASSERT_EQ(iff.width, 8);
    ASSERT_EQ(iff.height, 2);
    // Black, red, green, blue as whole 32-bit pixels read by memcpy, so alpha must also be 0xFF.
    const std::uint32_t colors[4] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};  // ARGB words
    const int rows[2][8] = {{0, 1, 2, 3, 0, 1, 2, 3}, {3, 3, 3, 3, 1, 1, 1, 1}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, iff.Row(y) + 4 * x, 4);
            EXPECT_EQ(pixel, colors[rows[y][x]]) << x << "," << y;
        }
    m_release(&iff);

    WriteBytes(Path("a.cut"), CutFile());
    // Loaded as RGB24, three bytes a pixel. There is no palette, so grey shows as equal channels:
    // blue and red of row 0 are 10, 20 and so on up to 80.
    FxFrameDesc cut = Load(Path("a.cut"), FX_PIXFMT_RGB24);
    ASSERT_EQ(m_ok, 1);
    ASSERT_EQ(cut.width, 8);
    ASSERT_EQ(cut.height, 2);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(cut.Row(0)[3 * x], 10 * (x + 1));
        EXPECT_EQ(cut.Row(0)[3 * x + 2], 10 * (x + 1));
        EXPECT_EQ(cut.Row(1)[3 * x + 1], 200);
    }
    m_release(&cut);

    WriteBytes(Path("a.koa"), KoalaFile());
    FxFrameDesc koala = Load(Path("a.koa"));
    ASSERT_EQ(m_ok, 1);
    EXPECT_EQ(koala.width, 320);
    EXPECT_EQ(koala.height, 200);
    std::uint32_t first, second;
    std::memcpy(&first, koala.Row(0), 4);
    // Byte 8 is the third 4-byte pixel. Each source pixel is two frame pixels wide, so this is the
    // second source pixel.
    std::memcpy(&second, koala.Row(0) + 8, 4);  // the next double-wide pixel
    EXPECT_NE(first, second);
    m_release(&koala);
}

TEST_F(ImageLoadingTest, ReadsBmpFilesWithV5Headers) {
    // What current tools write by default: a 24-bit BMP with a 124-byte header.
    const auto path = Make("v5.bmp");
    const auto bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 18u);
    // Byte 14 begins the info header's size field, just after the 14-byte file header. 124 marks
    // the V5 header.
    ASSERT_EQ(bytes[14], 124);
    FxFrameDesc desc = Load(path);
    ASSERT_EQ(m_ok, 1);
    ExpectPixels(desc, 0, "v5.bmp");
    m_release(&desc);
    // The same through FXSLoadImage: a 32-bit bottom-up DIB section.
    HBITMAP bitmap = m_load_bitmap(path.c_str());
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION dib{};
    ASSERT_EQ(GetObject(bitmap, sizeof dib, &dib), static_cast<int>(sizeof dib));
    EXPECT_EQ(dib.dsBmih.biWidth, kWidth);
    EXPECT_EQ(dib.dsBmih.biHeight, kHeight);
    EXPECT_EQ(dib.dsBmih.biBitCount, 32);
    // A positive biHeight means rows bottom first, so image row 0 is last in memory: (6 - 1) x 8 x
    // 4 = 160 bytes in. Offset 2 is red of pixel 0 and offset 5 is green of pixel 1.
    const auto* top_row = static_cast<const std::uint8_t*>(dib.dsBm.bmBits) + (kHeight - 1) * kWidth * 4;
    EXPECT_EQ(top_row[2], Expected(0, 0).r);
    EXPECT_EQ(top_row[4 + 1], Expected(1, 0).g);
    DeleteObject(bitmap);
}

TEST_F(ImageLoadingTest, AlphaFollowsTheSourceDepth) {
    // A 32-bit picture whose alpha is 0 everywhere becomes opaque.
    FxFrameDesc clear = Load(Make("clear.tga", {"-alpha", "set", "-channel", "A", "-evaluate", "set", "0", "+channel"}));
    ASSERT_EQ(m_ok, 1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(clear.Row(y)[4 * x + 3], 255);
    m_release(&clear);
    // A half-transparent 32-bit picture keeps its alpha.
    FxFrameDesc half = Load(Make("half.tga", {"-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "+channel"}));
    ASSERT_EQ(m_ok, 1);
    // 50% of 255 is stored near 128, checked at pixel (3, 3).
    EXPECT_NEAR(half.Row(3)[4 * 3 + 3], 128, 1);
    m_release(&half);
    // An 8-bit picture with a transparent colour is opaque after conversion.
    FxFrameDesc palette = Load(Make("palette.png", {"-transparent", "rgb(5,10,200)", "-type", "PaletteAlpha"}));
    ASSERT_EQ(m_ok, 1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(palette.Row(y)[4 * x + 3], 255);
    m_release(&palette);
}

TEST_F(ImageLoadingTest, ScalesIntoAFrameThatHasPixels) {
    // A 16 x 12 frame with a stride of 16 x 4 = 64 bytes over 768 bytes of caller memory. The 8 x
    // 6 picture is scaled into it: size and pointer stay, and the first pixel is no longer all
    // zero.
    FxFrameDesc desc;
    desc.format = FX_PIXFMT_RGB32;
    desc.width = 16;
    desc.height = 12;
    desc.bpp = 32;
    desc.stride = 64;
    std::vector<std::uint8_t> pixels(64 * 12, 0);
    desc.pixels = pixels.data();
    ASSERT_EQ(m_load(&desc, Make("a.tga").c_str()), 1);
    EXPECT_EQ(desc.width, 16);
    EXPECT_EQ(desc.pixels, pixels.data());
    EXPECT_NE(pixels[0] | pixels[1] | pixels[2], 0);
}

TEST_F(ImageLoadingTest, RefusesDamagedAndMislabelledFiles) {
    std::vector<std::filesystem::path> bad;
    // Cut to two thirds.
    for (const char* name : {"t.png", "t.jpg", "t.tga", "t.tif", "t.psd", "t.ras", "t.wbmp", "t.jng", "t.mng"}) {
        const auto path = Make(name, {"-depth", "8"});
        auto bytes = ReadBytes(path);
        // Keeps two thirds of each file, e.g. 900 bytes become 600.
        bytes.resize(bytes.size() * 2 / 3);
        WriteBytes(path, bytes);
        bad.push_back(path);
    }
    // An old-style and a V5 header, both missing their last pixels.
    for (const auto& path : {Make("t3.bmp", {}, "BMP3:"), Make("t5.bmp")}) {
        auto bytes = ReadBytes(path);
        bytes.resize(bytes.size() - 20);
        WriteBytes(path, bytes);
        bad.push_back(path);
    }
    // A PNG named as a JPEG; a JPEG named as a BMP; no extension; nothing at all.
    std::filesystem::copy_file(Make("m.png"), Path("png.jpg"));
    std::filesystem::copy_file(Make("m.jpg"), Path("jpg.bmp"));
    std::filesystem::copy_file(Make("n.png"), Path("noextension"));
    WriteBytes(Path("empty.tga"), {});
    WriteBytes(Path("junk.bin"), std::vector<std::uint8_t>(64, 0x5A));
    for (const char* name : {"png.jpg", "jpg.bmp", "noextension", "empty.tga", "junk.bin", "missing.png"})
        bad.push_back(Path(name));
    bad.push_back(m_dir.Path());  // a folder

    // Each refusal must leave the frame without pixels or width, and FXSLoadImage must also give
    // no bitmap for the same path.
    for (const auto& path : bad) {
        FxFrameDesc desc = Load(path);
        EXPECT_EQ(m_ok, 0) << path.filename();
        EXPECT_EQ(desc.pixels, nullptr) << path.filename();
        EXPECT_EQ(desc.width, 0) << path.filename();
        EXPECT_EQ(m_load_bitmap(path.c_str()), nullptr) << path.filename();
    }
    FxFrameDesc desc;
    // A null path and a null frame are both refused with 0.
    EXPECT_EQ(m_load(&desc, nullptr), 0);
    EXPECT_EQ(m_load(nullptr, Path("m.png").c_str()), 0);
}

}  // namespace
}  // namespace zn::common::testing
