// The example source drawn at build time and bound by a resource script, as a plug-in
// binds its art: the icons and the one-bit matte come back through the resource functions
// with the pixels the generator draws.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/tests/GdiTestSupport.h"
#include "platform/kernel/Library.h"
#include "platform/res/Resources.h"
#include "platform/testing/TestEnv.h"
#include "tools/effectart/ArtPictures.h"
#include "tools/effectart/ArtSource.h"

namespace zn::effectart {
namespace {

constexpr std::uint32_t kKey = 0x123456;  // shows where an icon is transparent

std::vector<art::Canvas> ExamplePictures(ArtSource& source) {
    std::ifstream in(ZN_ART_EXAMPLE, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Result<ArtSource> parsed = ParseArtSource(text.str());
    EXPECT_TRUE(parsed) << (parsed ? "" : parsed.Err().text);
    if (!parsed)
        return {};
    source = *parsed;
    return DrawPictures(source);
}

// The icon drawn over the key colour at its real size: 0xRRGGBB, -1 where the key shows.
std::vector<int> IconPixels(HICON icon, int side) {
    gdi::testing::DibSurface surface(side, side);
    surface.Fill(kKey);
    EXPECT_TRUE(DrawIconEx(surface.Dc(), 0, 0, icon, side, side, 0, nullptr, DI_NORMAL));
    std::vector<int> out;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::uint32_t pixel = surface.At(x, y) & 0xFFFFFF;
            out.push_back(pixel == kKey ? -1 : static_cast<int>(pixel));
        }
    return out;
}

class ArtModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pictures = ExamplePictures(m_source);
        m_module = LoadLibrary((zn::testing::BinaryDir() / ZN_ART_TEST_MODULE).c_str());
        ASSERT_NE(m_module, nullptr);
    }
    void TearDown() override {
        if (m_module)
            FreeLibrary(m_module);
    }
    const art::Canvas& Drawn(const char* file) const {
        for (std::size_t i = 0; i < m_source.pictures.size(); ++i)
            if (m_source.pictures[i].file == file)
                return m_pictures[i];
        ADD_FAILURE() << file;
        return m_pictures.front();
    }

    ArtSource m_source;
    std::vector<art::Canvas> m_pictures;
    HMODULE m_module = nullptr;
};

TEST_F(ArtModuleTest, IconsComeBackAsDrawn) {
    const struct {
        WORD id;
        const char* file;
    } icons[] = {{101, "TurnAboutX.ico"}, {102, "TurnAboutXBack.ico"}, {103, "RollLeft.ico"},
                 {104, "NarrowEnds.ico"}, {105, "NarrowMiddle.ico"}};
    for (const auto& icon : icons) {
        HICON handle = static_cast<HICON>(LoadImage(m_module, MAKEINTRESOURCE(icon.id), IMAGE_ICON, 32, 32, 0));
        ASSERT_NE(handle, nullptr) << icon.id;
        const std::vector<int> shown = IconPixels(handle, 32);
        EXPECT_EQ(shown, Drawn(icon.file).pixels) << icon.file;
        DestroyIcon(handle);
    }
    // The second sense is the first mirrored top to bottom.
    const art::Canvas& x = Drawn("TurnAboutX.ico");
    const art::Canvas& back = Drawn("TurnAboutXBack.ico");
    for (int y = 0; y < 32; ++y)
        for (int px = 0; px < 32; ++px)
            ASSERT_EQ(back.At(px, y), x.At(px, 31 - y)) << px << ", " << y;
}

TEST_F(ArtModuleTest, TheMatteIsOneBitPerPixel) {
    HBITMAP bitmap = LoadBitmap(m_module, MAKEINTRESOURCE(107));
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION section{};
    ASSERT_EQ(GetObject(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
    EXPECT_EQ(section.dsBmih.biBitCount, 1);
    EXPECT_EQ(section.dsBm.bmWidth, 512);
    EXPECT_EQ(std::abs(section.dsBm.bmHeight), 512);
    EXPECT_EQ(section.dsBm.bmWidthBytes, 64);

    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RGBQUAD table[256] = {};
    EXPECT_EQ(GetDIBColorTable(dc, 0, 256, table), 2u);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(table[0].rgbRed | table[0].rgbGreen | table[0].rgbBlue, 0);
    EXPECT_EQ(table[1].rgbRed & table[1].rgbGreen & table[1].rgbBlue, 255);

    // Every pixel: set where the drawing is white, the rows stored bottom up.
    const art::Canvas& drawn = Drawn("Rings.bmp");
    const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
    int mismatches = 0, set = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            const int row = section.dsBmih.biHeight > 0 ? 511 - y : y;
            const bool bit = (bits[row * 64 + x / 8] >> (7 - x % 8)) & 1;
            mismatches += bit != (drawn.At(x, y) == 0xFFFFFF);
            set += bit;
        }
    EXPECT_EQ(mismatches, 0);
    // Rings: about as much of each colour, the middle in the first.
    EXPECT_GT(set, 512 * 512 / 3);
    EXPECT_LT(set, 512 * 512 * 2 / 3);
    EXPECT_EQ(drawn.At(256, 256), 0xFFFFFF);
    DeleteObject(bitmap);
}

}  // namespace
}  // namespace zn::effectart
