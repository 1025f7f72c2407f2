/*
 * Checks icons built from a colour bitmap and a mask, how they draw plain, scaled and disabled,
 * image lists, and loading from a resource table. MakeIcon builds a 4 x 4 icon whose source
 * bitmaps are freed before it is drawn. IcoFile and TestResources assemble .ico, .cur and packed
 * DIB bytes. The global g_resources table points into those bytes and is registered only for the
 * duration of the loading test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/tests/GdiTestSupport.h"
#include "platform/kernel/Library.h"
#include "platform/res/Resources.h"

namespace {

using zn::gdi::testing::DibSurface;

// A 4 x 4 icon: the left half opaque red, the right half transparent.
HICON MakeIcon() {
    DibSurface colour(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) colour.At(x, y) = 0x00FF0000;
    // Each 1-bit row is padded to two bytes. With the high bit at x = 0, 0x30 sets bits for x = 2
    // and 3, the transparent half.
    const BYTE mask_rows[] = {0x30, 0, 0x30, 0, 0x30, 0, 0x30, 0};  // 1 = transparent
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, mask_rows);
    ICONINFO info{TRUE, 0, 0, mask, colour.Bitmap()};
    HICON icon = CreateIconIndirect(&info);
    // The mask and the colour surface are both freed before drawing, so the draws below depend on
    // the icon's own data.
    DeleteObject(mask);
    return icon;
}

TEST(GdiIcon, MaskedIconsDrawOverTheBackground) {
    HICON icon = MakeIcon();
    ASSERT_NE(icon, nullptr);
    DibSurface s(8, 8);
    s.Fill(0x0000FF00);
    // Size 0 draws at the icon's own 4 x 4. Icon (0,0) lands at (1,1), (3,1) is icon x = 2
    // (transparent), and (5,1) is past 1 + 4.
    ASSERT_TRUE(DrawIconEx(s.Dc(), 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(s.At(1, 1), 0x00FF0000u);
    EXPECT_EQ(s.At(2, 4), 0x00FF0000u);
    EXPECT_EQ(s.At(3, 1), 0x0000FF00u);  // transparent
    EXPECT_EQ(s.At(5, 1), 0x0000FF00u);  // outside
    // Scaled to 8 x 8.
    s.Fill(0x0000FF00);
    // Doubling maps icon columns 0..1 to 0..3, so x = 3 is red and x = 4 is transparent.
    DrawIconEx(s.Dc(), 0, 0, icon, 8, 8, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(s.At(3, 7), 0x00FF0000u);
    EXPECT_EQ(s.At(4, 7), 0x0000FF00u);

    ICONINFO info{};
    // The returned bitmaps belong to the caller and are deleted below.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm{};
    GetObject(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 4);
    GetObject(info.hbmMask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(info.fIcon, TRUE);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_TRUE(DestroyIcon(icon));
    // After DestroyIcon the handle no longer draws.
    EXPECT_FALSE(DrawIcon(s.Dc(), 0, 0, icon));
}

TEST(GdiIcon, DisabledDrawStateEmbossesTheMask) {
    HICON icon = MakeIcon();
    DibSurface s(8, 8);
    s.Fill(0x00FFFFFF);
    // Opaque icon pixels are drawn in the shadow colour, and a highlight copy is shifted by (1,1).
    // (2,4) is the copy of icon (1,3); the shadow does not cover it because icon x = 2 is
    // transparent.
    ASSERT_TRUE(DrawState(s.Dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0, 0, 0, DST_ICON | DSS_DISABLED));
    const auto color = [](int index) {
        const COLORREF c = zn::gdi::DefaultSysColor(index);
        return static_cast<std::uint32_t>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    };
    EXPECT_EQ(s.At(0, 0), color(16));  // shadow over the opaque pixels
    EXPECT_EQ(s.At(1, 3), color(16));
    EXPECT_EQ(s.At(2, 4), color(20));  // the highlight copy, one pixel down and right
    EXPECT_EQ(s.At(3, 0), 0x00FFFFFFu);
    // Disabled text draws too.
    s.Fill(0x00FFFFFF);
    // Only checks that some shadow-coloured pixel appears in the 8 x 8 area.
    ASSERT_TRUE(DrawState(s.Dc(), nullptr, nullptr, reinterpret_cast<LPARAM>("Ab"), 0, 0, 0, 8, 8, DST_TEXT | DSS_DISABLED));
    bool shadow = false;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) shadow |= s.At(x, y) == color(16);
    EXPECT_TRUE(shadow);
    DestroyIcon(icon);
}

TEST(GdiIcon, ImageListsCutStripsAndDrawMasked) {
    for (int size : {8, 16, 64}) {
        SCOPED_TRACE(size);
        // Room for 4 images at first, growing by 4.
        HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 4, 4);
        ASSERT_NE(list, nullptr);
        DibSurface strip(size * 3, size);
        // In each image the left half is magenta, the mask colour, and the right half is 0x10 × (i
        // + 1), so image 2 is 0x30.
        for (int i = 0; i < 3; ++i)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) strip.At(i * size + x, y) = x < size / 2 ? 0x00FF00FFu : 0x00000010u * (i + 1);
        // The strip is three images wide. The return value is the index of the first added image.
        EXPECT_EQ(ImageList_AddMasked(list, strip.Bitmap(), RGB(255, 0, 255)), 0);
        EXPECT_EQ(ImageList_GetImageCount(list), 3);
        DibSurface s(size, size);
        s.Fill(0x00ABCDEF);
        // Magenta pixels are left unpainted, so the background stays.
        ASSERT_TRUE(ImageList_Draw(list, 2, s.Dc(), 0, 0, ILD_TRANSPARENT));
        EXPECT_EQ(s.At(0, 0), 0x00ABCDEFu);  // the mask colour is transparent
        EXPECT_EQ(s.At(size - 1, 0), 0x00000030u);
        // Replace image 2 with an opaque picture.
        DibSurface other(size, size);
        other.Fill(0x00123456);
        // With no mask the replacement is opaque, so (0,0) is painted this time.
        ASSERT_TRUE(ImageList_Replace(list, 2, other.Bitmap(), nullptr));
        ImageList_Draw(list, 2, s.Dc(), 0, 0, ILD_NORMAL);
        EXPECT_EQ(s.At(0, 0), 0x00123456u);
        // Only indices 0..2 exist.
        EXPECT_FALSE(ImageList_Draw(list, 3, s.Dc(), 0, 0, ILD_NORMAL));
        // Appends three more images starting at index 3.
        EXPECT_EQ(ImageList_Add(list, strip.Bitmap(), nullptr), 3);
        EXPECT_EQ(ImageList_GetImageCount(list), 6);
        EXPECT_TRUE(ImageList_Destroy(list));
        EXPECT_EQ(ImageList_GetImageCount(list), 0);
    }
}

// Resources of this test program: a packed DIB, an .ico and a .cur, registered the way a
// compiled resource script registers its table.
std::vector<std::byte> IcoFile(int type, int size, std::uint32_t color) {
    // Mask rows are padded to 4 bytes. For sizes 16 and 32 this gives 4.
    const int mask_stride = ((size + 31) / 32) * 4;
    // 40-byte header + 32-bit pixels + mask. For 16: 40 + 1024 + 64 = 1128.
    const std::uint32_t image_size = 40 + size * size * 4 + mask_stride * size;
    // A 6-byte directory header, then one 16-byte entry. b[2] holds the type and b[4] the image
    // count of 1.
    std::vector<BYTE> b(6 + 16, 0);
    b[2] = static_cast<BYTE>(type);
    b[4] = 1;
    b[6] = static_cast<BYTE>(size);
    b[7] = static_cast<BYTE>(size);
    // For type 2 the entry's planes and bit-count words carry the hotspot instead.
    if (type == 2) {
        b[10] = 3;  // hotspot 3, 5
        b[12] = 5;
    } else {
        b[12] = 32;
    }
    std::memcpy(&b[14], &image_size, 4);
    // 22 = 6 + 16: the image follows the directory.
    const std::uint32_t offset = 22;
    std::memcpy(&b[18], &offset, 4);
    // The height is doubled to count the colour rows and the mask rows together.
    BITMAPINFOHEADER h{40, size, 2 * size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    const BYTE* hp = reinterpret_cast<const BYTE*>(&h);
    b.insert(b.end(), hp, hp + 40);
    for (int i = 0; i < size * size; ++i) {
        const BYTE* cp = reinterpret_cast<const BYTE*>(&color);
        b.insert(b.end(), cp, cp + 4);
    }
    // A mask of all zeros leaves every pixel opaque.
    b.insert(b.end(), static_cast<std::size_t>(mask_stride) * size, 0);
    std::vector<std::byte> out(b.size());
    std::memcpy(out.data(), b.data(), b.size());
    return out;
}

// The entries and the table point into the byte vectors, so this object must outlive any
// registration of table.
struct TestResources {
    std::vector<std::byte> dib, ico, cur;
    zn::res::ResourceEntry entries[3];
    zn::res::ResourceTable table;
    TestResources() {
        // A 2 x 1 bottom-up 24-bit DIB. Its 6-byte row pads to 8, and 40 + 8 = 48.
        BITMAPINFOHEADER h{40, 2, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        dib.resize(48);
        std::memcpy(dib.data(), &h, 40);
        dib[40] = std::byte{30};  // blue, green, red of pixel 0
        dib[41] = std::byte{20};
        dib[42] = std::byte{10};
        ico = IcoFile(1, 16, 0xFF00FF00);
        cur = IcoFile(2, 32, 0xFF000000);
        // The bitmap is looked up by the number 101, while the icon and cursor are looked up by
        // name.
        entries[0] = {2, nullptr, 101, nullptr, 2052, dib.data(), static_cast<DWORD>(dib.size())};
        entries[1] = {3, nullptr, 0, "APP", 2052, ico.data(), static_cast<DWORD>(ico.size())};
        entries[2] = {1, nullptr, 0, "HAND", 2052, cur.data(), static_cast<DWORD>(cur.size())};
        table = {entries, 3, nullptr, 0};
    }
};

// A global, so the table and the bytes it points to stay valid for the whole program.
TestResources g_resources;

TEST(GdiIcon, ModuleResourcesLoadAsBitmapsIconsAndCursors) {
    zn::res::TableRegistration registration(&g_resources.table);
    // Maps the registered table to a module handle for the Load calls.
    HMODULE module = zn::kernel::ModuleOf(&g_resources.table);
    ASSERT_NE(module, nullptr);

    HBITMAP bitmap = LoadBitmap(module, MAKEINTRESOURCE(101));
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidth, 2);
    // Byte 2 of pixel 0 is its red value, 10, in stored order.
    EXPECT_EQ(static_cast<BYTE*>(ds.dsBm.bmBits)[2], 10);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(LoadBitmap(module, MAKEINTRESOURCE(102)), nullptr);

    // The lowercase name still finds "APP", and both lookups return the same handle.
    HICON icon = LoadIcon(module, "app");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(module, "APP"), icon);  // shared
    // DestroyIcon reports success, yet the handle still draws afterwards.
    EXPECT_TRUE(DestroyIcon(icon));            // ... and never destroyed
    DibSurface s(32, 32);
    EXPECT_TRUE(DrawIcon(s.Dc(), 0, 0, icon));
    // A green bottom-right pixel shows the 16 x 16 image filled all 32 x 32.
    EXPECT_EQ(s.At(31, 31), 0x0000FF00u);  // 16 x 16 made 32 x 32
    // Asking for 16 x 16 gives a separate icon at its stored width, which is destroyed after the
    // check.
    auto small = static_cast<HICON>(LoadImage(module, "APP", IMAGE_ICON, 16, 16, 0));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(small, &info));
    BITMAP bm{};
    GetObject(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 16);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(small);

    HCURSOR cursor = LoadCursor(module, "HAND");
    ASSERT_NE(cursor, nullptr);
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_EQ(info.fIcon, FALSE);
    // The hotspot comes from the directory fields that IcoFile set for type 2.
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 5u);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    // With a null module the built-in arrow cursor and application icon still load.
    EXPECT_NE(LoadCursor(nullptr, IDC_ARROW), nullptr);
    EXPECT_NE(LoadIcon(nullptr, IDI_APPLICATION), nullptr);
}

}  // namespace
