// The deliverable as hosts see it: every export bound by name, frame buffers, the video
// format table of the installation folder and the shared resources.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "common/tests/CommonTestSupport.h"
#include "fxcore/CFxStage.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/tests/GdiTestSupport.h"
#include "platform/kernel/Kernel.h"
#include "platform/res/Resources.h"
#include "platform/testing/TestEnv.h"
#include "runtime/FxFrameDesc.h"

namespace zn::common::testing {

// One load of build/dist/Orvanta.so for this program, with DestDir = build/dist.
const CommonLibrary& DistLibrary() {
    // Created once and never deleted, so every test shares one dlopen and the library stays loaded
    // until the process exits. DestDir is written before the dlopen, so it is already in the
    // registry when the library loads.
    static const CommonLibrary* library = [] {
        SetDestDir(zn::testing::DistDir());
        return new CommonLibrary;
    }();
    return *library;
}

namespace {

// Names come from the two export lists in the source tree, one per line. Empty lines and lines
// starting with '#' are skipped. A missing file adds nothing, which the size check in the test
// catches.
std::vector<std::string> ExportNames() {
    std::vector<std::string> names;
    for (const char* list : {"common/Exports.txt", "fxcore/KelExports.txt"}) {
        std::ifstream in(zn::testing::SourceDir() / list);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#')
                names.push_back(line);
    }
    return names;
}

TEST(CommonLibraryTest, BindsEveryExportByName) {
    const CommonLibrary& library = DistLibrary();
    ASSERT_TRUE(library.Loaded()) << dlerror();
    const auto names = ExportNames();
    // Keeps an empty or unreadable list from passing the loop below with nothing checked.
    ASSERT_GT(names.size(), 100u);
    for (const std::string& name : names)
        EXPECT_NE(library.Symbol(name.c_str()), nullptr) << name;
    // Internals stay inside.
    for (const char* name : {"g_fx_shared_page", "FxsLoadStage", "KelTable", "ZrlConvertScaleImage"})
        EXPECT_EQ(library.Symbol(name), nullptr) << name;
}

using AllocateFn = int (*)(FxFrameDesc*, DWORD);
using ReleaseFnCommonLibraryTest = void (*)(FxFrameDesc*);

TEST(CommonLibraryTest, BuffersTakeTheirStrideFromTheFormat) {
    const CommonLibrary& library = DistLibrary();
    auto allocate = library.Get<AllocateFn>("FXSAllocateBuffer");
    auto release = library.Get<ReleaseFnCommonLibraryTest>("FXSReleaseBuffer");
    ASSERT_TRUE(allocate && release);
    struct Case {
        int format, width, height, bpp, stride;
        int expected_stride;  // 0: refused
    };
    // Expected strides are row bytes rounded up to 4. RGB24 width 3 is 9 bytes, so 12; YUV422
    // width 5 is 10, so 12; GRAY8 width 5 gives 8. A bpp of 24 overrides RGB32 (width 3 gives 12),
    // and a given stride of 40 is kept. Format 7, a zero size and a negative width are refused.
    const Case cases[] = {
        {FX_PIXFMT_RGB24, 3, 2, 0, 0, 12}, {FX_PIXFMT_YUV422, 5, 3, 0, 0, 12}, {FX_PIXFMT_GRAY8, 5, 1, 0, 0, 8},
        {FX_PIXFMT_RGB32, 7, 4, 0, 0, 28}, {FX_PIXFMT_RGB32, 3, 2, 24, 0, 12}, {FX_PIXFMT_RGB24, 4, 3, 0, 40, 40},
        {7, 4, 4, 0, 0, 0},                {FX_PIXFMT_RGB32, 0, 0, 0, 0, 0},   {FX_PIXFMT_RGB32, -4, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        FxFrameDesc desc;
        desc.format = c.format;
        desc.width = c.width;
        desc.height = c.height;
        desc.bpp = c.bpp;
        desc.stride = c.stride;
        const int ok = allocate(&desc, 0);
        // Refused cases must return exactly 0 and leave pixels null.
        EXPECT_EQ(ok, c.expected_stride != 0) << c.format << " " << c.width;
        if (!ok) {
            EXPECT_EQ(desc.pixels, nullptr);
            continue;
        }
        EXPECT_EQ(desc.stride, c.expected_stride);
        std::memset(desc.pixels, 0xA5, static_cast<std::size_t>(desc.stride) * desc.height);  // ASan checks the size
        release(&desc);
        EXPECT_EQ(desc.pixels, nullptr);
    }
    // release must accept both a null descriptor and one that was never allocated.
    FxFrameDesc none;
    EXPECT_EQ(allocate(nullptr, 0), 0);
    release(nullptr);
    release(&none);
}

TEST(CommonLibraryTest, BottomUpBuffersAreFreedFromTheirLowestAddress) {
    const CommonLibrary& library = DistLibrary();
    auto allocate = library.Get<AllocateFn>("FXSAllocateBuffer");
    auto release = library.Get<ReleaseFnCommonLibraryTest>("FXSReleaseBuffer");
    // Allocated top-down, then turned bottom-up by the caller.
    FxFrameDesc desc;
    desc.format = FX_PIXFMT_RGB24;
    desc.width = 3;
    desc.height = 5;
    ASSERT_EQ(allocate(&desc, 0), 1);
    std::uint8_t* block = desc.pixels;
    // Example: width 3 in RGB24 gives stride 12 and height 5. pixels moves 48 bytes on to the last
    // row and stride becomes -12. release must still free the original block.
    desc.pixels = block + desc.stride * (desc.height - 1);
    desc.stride = -desc.stride;
    release(&desc);  // ASan reports a free of anything but the block
    EXPECT_EQ(desc.pixels, nullptr);
    // Asked for bottom-up: the pointer is the top row, every row is inside the block.
    FxFrameDesc up;
    up.format = FX_PIXFMT_RGB32;
    up.width = 4;
    up.height = 3;
    // A negative stride on input asks for a bottom-up buffer. Writing 16 bytes through Row(y) for
    // each of the three rows makes ASan check that every row lies inside the allocation.
    up.stride = -16;
    ASSERT_EQ(allocate(&up, 0), 1);
    for (int y = 0; y < up.height; ++y)
        std::memset(up.Row(y), y, 16);
    release(&up);
    // Explicit byte counts.
    FxFrameDesc sized;
    // A non-zero second argument gives the byte count directly, with the descriptor left as
    // default-constructed.
    ASSERT_EQ(allocate(&sized, 100), 1);
    std::memset(sized.pixels, 1, 100);
    release(&sized);
}

using CheckFn = int (*)(DWORD, float*, std::int16_t*);

TEST(CommonLibraryTest, VideoFormatsComeFromTheInstalledTable) {
    auto check = DistLibrary().Get<CheckFn>("FXSCheckVideoFormat");
    ASSERT_TRUE(check);
    float aspect = -1;
    std::int16_t under[4] = {-1, -1, -1, -1};
    // Height goes in the high 16 bits and width in the low 16, so this asks for 720x480. Both
    // outputs are compared with the values the installed table gives.
    ASSERT_EQ(check(480u << 16 | 720u, &aspect, under), 1);
    EXPECT_NEAR(aspect, 0.9091f, 1e-4);
    EXPECT_EQ(under[0], 8);
    EXPECT_EQ(under[1], 8);
    EXPECT_EQ(under[2], 704);
    EXPECT_EQ(under[3], 464);
    ASSERT_EQ(check(576u << 16 | 720u, &aspect, under), 1);
    EXPECT_NEAR(aspect, 1.0926f, 1e-4);
    ASSERT_EQ(check(480u << 16 | 640u, &aspect, under), 1);
    EXPECT_EQ(aspect, 1.0f);
    aspect = -1;
    under[0] = -1;
    // An unknown size returns 0 and must leave both outputs untouched, which the -1 sentinels
    // reveal.
    EXPECT_EQ(check(45u << 16 | 123u, &aspect, under), 0);
    EXPECT_EQ(aspect, -1);
    EXPECT_EQ(under[0], -1);
}

HMODULE CommonModule() {
    // The module is found from the address of an exported function, so resource lookups hit the
    // loaded library and not the test program.
    return zn::kernel::ModuleOf(DistLibrary().Symbol("FXSAllocateBuffer"));
}

TEST(CommonLibraryTest, CarriesTheFrameworkStrings) {
    HMODULE module = CommonModule();
    ASSERT_NE(module, nullptr);
    struct Case {
        UINT id;
        const char* text;
    };
    const Case cases[] = {{400, "Orvanta转变错误"},       {401, "设定初值失败."}, {417, "安装错误: 不能查找共同的成分!"},
                          {419, "安装错误: 错误的版本安装!"}, {504, "错误图象格式."}, {506, "可能不载入AVI文件."},
                          {306, "选择设置文件"},            {322, "阴影"},        {550, "删除设置\"%s\" ?"}};
    for (const Case& c : cases) {
        char text[256] = {};
        EXPECT_GT(LoadString(module, c.id, text, sizeof text), 0) << c.id;
        EXPECT_STREQ(text, c.text) << c.id;
    }
    // These ids need only exist with non-empty text.
    for (UINT id : {403u, 404u, 410u, 411u, 416u, 418u, 501u, 502u, 503u, 505u, 300u, 305u}) {
        char text[256] = {};
        EXPECT_GT(LoadString(module, id, text, sizeof text), 0) << id;
    }
}

// The packed DIB of a bitmap resource, and its pixel at (x, y) from the top.
struct Dib {
    const BITMAPINFOHEADER* header = nullptr;
    const std::uint8_t* pixels = nullptr;
    int stride = 0;
    // Rows of a DIB with positive biHeight are stored bottom-up, so row y from the top is row
    // biHeight-1-y. One byte per pixel is read.
    std::uint8_t Grey(int x, int y) const { return pixels[(header->biHeight - 1 - y) * stride + x]; }
};

Dib BitmapResource(UINT id) {
    Dib dib;
    HMODULE module = CommonModule();
    HRSRC found = FindResource(module, MAKEINTRESOURCE(id), RT_BITMAP);
    if (!found)
        return dib;
    dib.header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module, found)));
    // Depths up to 8 bits carry a table of 2^bpp four-byte colours (256 for 8 bits) that sits
    // between header and pixels.
    const int colors = dib.header->biBitCount <= 8 ? 1 << dib.header->biBitCount : 0;
    dib.pixels = reinterpret_cast<const std::uint8_t*>(dib.header) + dib.header->biSize + 4 * colors;
    // Rows are padded to 32 bits. Width 32 at 8 bits gives (256+31)/32*4 = 32 bytes; width 320 at
    // 24 bits gives 960.
    dib.stride = ((dib.header->biWidth * dib.header->biBitCount + 31) / 32) * 4;
    return dib;
}

TEST(CommonLibraryTest, CarriesTheRampAndPreviewBitmaps) {
    const Dib ramp1 = BitmapResource(360);
    ASSERT_NE(ramp1.header, nullptr);
    EXPECT_EQ(ramp1.header->biWidth, 32);
    EXPECT_EQ(ramp1.header->biHeight, 128);
    EXPECT_EQ(ramp1.header->biBitCount, 8);
    // The ramp runs from 0 at the top-left to 254 at the bottom-right and is equal along a row, as
    // x 5 and x 30 at y 64 show.
    EXPECT_EQ(ramp1.Grey(0, 0), 0);
    EXPECT_EQ(ramp1.Grey(31, 127), 254);
    EXPECT_EQ(ramp1.Grey(5, 64), ramp1.Grey(30, 64));

    const Dib ramp2 = BitmapResource(361);
    ASSERT_NE(ramp2.header, nullptr);
    EXPECT_EQ(ramp2.header->biWidth, 256);
    EXPECT_EQ(ramp2.header->biHeight, 256);
    // Along the bottom row the values rise unevenly (75 at x 64, 142 at x 128). Away from that
    // row, the top row and the left column stay 0.
    const int bottom[5][2] = {{0, 0}, {64, 75}, {128, 142}, {192, 202}, {255, 255}};
    for (const auto& [x, value] : bottom)
        EXPECT_EQ(ramp2.Grey(x, 255), value) << x;
    EXPECT_EQ(ramp2.Grey(200, 0), 0);
    EXPECT_EQ(ramp2.Grey(0, 200), 0);

    for (UINT id : {370u, 371u}) {
        const Dib picture = BitmapResource(id);
        ASSERT_NE(picture.header, nullptr) << id;
        EXPECT_EQ(picture.header->biBitCount, 24);
        EXPECT_EQ(picture.header->biWidth, 320);
    }
}

TEST(CommonLibraryTest, CarriesTheTurnIcons) {
    HMODULE module = CommonModule();
    ASSERT_NE(module, nullptr);
    // Icons 408 to 413 in a row, at their real size and four times as large, on the dialog face.
    constexpr std::uint32_t kFace = 0xD4D0C8;
    // Each icon takes a 136-pixel column: an 8-pixel margin and the 128-pixel copy. The height is
    // 8 + 32 + 8 + 128 + 8 = 184.
    zn::gdi::testing::DibSurface sheet(6 * 136 + 8, 184);
    // Holds only the 32x32 draws side by side for the pixel checks; sheet is only saved as a
    // picture.
    zn::gdi::testing::DibSurface shown(6 * 32, 32);
    sheet.Fill(kFace);
    shown.Fill(kFace);
    for (int i = 0; i < 6; ++i) {
        HICON icon = static_cast<HICON>(LoadImage(module, MAKEINTRESOURCE(408 + i), IMAGE_ICON, 32, 32, 0));
        ASSERT_NE(icon, nullptr) << 408 + i;
        EXPECT_TRUE(DrawIconEx(shown.Dc(), 32 * i, 0, icon, 32, 32, 0, nullptr, DI_NORMAL));
        DrawIconEx(sheet.Dc(), 8 + 136 * i, 8, icon, 32, 32, 0, nullptr, DI_NORMAL);
        DrawIconEx(sheet.Dc(), 8 + 136 * i, 48, icon, 128, 128, 0, nullptr, DI_NORMAL);
        DestroyIcon(icon);
    }
    EXPECT_TRUE(zn::gdi::SavePng(sheet.Dc(), zn::testing::BinaryDir() / "screens" / "art" / "common-turns.png"));
    // Only the low 24 bits are compared, so whatever sits in the top byte does not count.
    auto pixel = [&](int icon, int x, int y) { return shown.At(32 * (icon - 408) + x, y) & 0xFFFFFF; };
    // The senses of a turn about x are mirror images top to bottom; about y, left to right;
    // the turn about y is the turn about x with x and y exchanged.
    int mirrored_x = 0, mirrored_y = 0, exchanged = 0, drawn = 0, like_412 = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            mirrored_x += pixel(409, x, y) != pixel(408, x, 31 - y);
            mirrored_y += pixel(411, x, y) != pixel(410, 31 - x, y);
            exchanged += pixel(410, x, y) != pixel(408, y, x);
            drawn += pixel(408, x, y) != kFace;
            like_412 += pixel(408, x, y) == pixel(412, x, y);
        }
    EXPECT_EQ(mirrored_x, 0);
    EXPECT_EQ(mirrored_y, 0);
    EXPECT_EQ(exchanged, 0);
    // More than 150 drawn pixels proves icon 408 is more than the bare face. like_412 below 974
    // (1024 - 50) requires icons 412 and 408 to differ in at least 50 pixels.
    EXPECT_GT(drawn, 150);
    EXPECT_LT(like_412, 32 * 32 - 50);
}

}  // namespace
}  // namespace zn::common::testing
