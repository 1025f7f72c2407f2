/*
 * Declares the bitmap, icon, font, brush and pen records and the numeric flags of the drawing
 * calls, with the same layout and values as the Windows definitions. That lets .bmp files, packed
 * DIB resources and callers written against those definitions be read and written directly. The
 * records are plain data with no behaviour; other files fill and read them. Packing and the
 * static_asserts pin the two header sizes that file parsing depends on. Constants that alias
 * another, such as HOLLOW_BRUSH, BS_HOLLOW, the STRETCH_ names and IDI_HAND, share its value, so
 * either name may be passed.
 */
#pragma once

// Records and constants of the drawing interface, with the field order and numeric values
// that the system's code and its stored images rely on.

#include "platform/base/WinTypes.h"

using HIMAGELIST = HIMAGELIST_;

#pragma pack(push, 2)
// The 14-byte header in front of a .bmp file.
struct BITMAPFILEHEADER {
    WORD bfType;
    // Under pack(2) this DWORD sits at offset 2, directly after the two-byte bfType, as it does in
    // the file.
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    // Byte offset from the start of the file to the first pixel row, past the info header and any
    // colour table.
    DWORD bfOffBits;
};
#pragma pack(pop)
// With default alignment the DWORD fields would be padded to 4-byte offsets, giving 16 bytes.
// Packed, it is 2+4+2+2+4 = 14, the size on disk, so the header can be copied straight out of the
// file bytes.
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER {
    // Size of the header itself, which tells which header version this is. The larger versions
    // begin with these same fields. The colour table or masks start biSize bytes after the
    // header's start.
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // > 0: bottom-up rows; < 0: top-down rows
    WORD biPlanes;
    // Bits per pixel: 1, 4 or 8 for palette images, and 16, 24 or 32 for direct colour.
    WORD biBitCount;
    DWORD biCompression;
    // May be 0 for BI_RGB images, where the size follows from the width, depth and height.
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // Number of colour table entries. 0 means the full 2^biBitCount for depths up to 8, for
    // example 256 entries at 8 bits.
    DWORD biClrUsed;
    DWORD biClrImportant;
};
// Every field is naturally aligned (nine 4-byte fields and two WORDs that together fill 4 bytes),
// so there is no padding and the struct matches the 40-byte header on disk.
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// One colour table entry, stored blue first in four bytes. This is the same byte order that a
// 32-bit BI_RGB pixel has in memory.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// Callers allocate room for more colour entries than the one declared, so sizeof(BITMAPINFO) is
// not the size of a real one. With BI_BITFIELDS and a 40-byte header, the three DWORD masks sit
// where bmiColors begins.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];  // as many as the header's depth needs follow in memory
};

// Rows of bmWidthBytes bytes (even for device bitmaps, a multiple of 4 for DIB sections).
// bmBits is null for bitmaps that are not DIB sections.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// What GetObject fills in for a DIB section: the BITMAP summary, followed by the header the
// section was created with and its channel masks.
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;  // biHeight keeps the sign the section was created with
    // Red, green and blue masks; these are meaningful with BI_BITFIELDS.
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

// The input of CreateIconIndirect and the output of GetIconInfo. Both calls copy the bitmaps. The
// caller therefore keeps and deletes its own handles, and the handles GetIconInfo returns are new
// objects the caller must delete.
struct ICONINFO {
    // Nonzero for an icon. MakeIcon then places the hotspot at the centre and ignores the given
    // one. Zero means a cursor, which keeps its hotspot.
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;   // 1 bit; twice the icon's height when there is no colour bitmap
    HBITMAP hbmColor;  // may be null (monochrome icon)
};

// Bytes in lfFaceName including the terminating zero, so a UTF-8 name can have at most 31 bytes.
inline constexpr int LF_FACESIZE = 32;

// lfFaceName holds UTF-8 bytes.
struct LOGFONT {
    LONG lfHeight;  // < 0: character height in pixels; > 0: cell height; 0: default
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    // One of the FW_ weights below; FW_DONTCARE (0) asks for the default weight.
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    // A pitch constant in the low bits combined with | with a family constant in the high nibble,
    // for example VARIABLE_PITCH | FF_SWISS = 0x22.
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};

// Measurements of the selected font in pixels.
struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

// lbHatch is pointer-sized so that it can carry a value as wide as a handle. Only the BS_SOLID and
// BS_NULL styles are defined here.
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

// The pen width is taken from lopnWidth.x.
struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

// AlphaBlend's parameters. SourceConstantAlpha scales every source pixel, and 255 leaves them
// unchanged. AC_SRC_ALPHA in AlphaFormat means the source carries per-pixel alpha.
struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};

using DRAWSTATEPROC = BOOL (*)(HDC dc, LPARAM data, WPARAM wdata, int cx, int cy);

// Object types (GetObjectType).
inline constexpr DWORD OBJ_PEN = 1;
inline constexpr DWORD OBJ_BRUSH = 2;
inline constexpr DWORD OBJ_DC = 3;
inline constexpr DWORD OBJ_FONT = 6;
inline constexpr DWORD OBJ_BITMAP = 7;
inline constexpr DWORD OBJ_REGION = 8;
// GetObjectType reports a memory DC as OBJ_MEMDC rather than OBJ_DC.
inline constexpr DWORD OBJ_MEMDC = 10;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
// The same stock object as NULL_BRUSH, a brush that paints nothing.
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Pens and brushes.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
// Keeps wide pen strokes inside the bounding rectangle of the shape.
inline constexpr int PS_INSIDEFRAME = 6;
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;

// Raster operations.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
// SRCAND followed by SRCINVERT is the masked-drawing pair: AND with the mask, then XOR the image
// in. DrawIconOn combines icon pixels the same way.
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
// BLACKNESS and WHITENESS ignore both source and pattern.
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Stretching.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
// The older STRETCH_ names alias the modes above one to one.
inline constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
inline constexpr int STRETCH_ORSCANS = WHITEONBLACK;
inline constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
inline constexpr int STRETCH_HALFTONE = HALFTONE;

// Alpha blending.
inline constexpr BYTE AC_SRC_OVER = 0;
inline constexpr BYTE AC_SRC_ALPHA = 1;

// Device-independent bitmaps.
inline constexpr DWORD BI_RGB = 0;
// Run-length compressed formats. ReadBmp expands them into an uncompressed DIB section.
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
// 16- or 32-bit pixels whose channels are given by three masks, kept in Bitmap::masks and
// dsBitfields.
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
// The colour table holds WORD palette indices instead of RGBQUADs.
inline constexpr UINT DIB_PAL_COLORS = 1;

// Device capabilities.
inline constexpr int TECHNOLOGY = 2;
// Indices for GetDeviceCaps.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
// Dots per inch horizontally; LOGPIXELSY gives it vertically.
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int DT_RASDISPLAY = 1;

// Background, text alignment, text output.
inline constexpr int TRANSPARENT = 1;
// SetBkMode values. OPAQUE is the default in DcState::bk_mode.
inline constexpr int OPAQUE = 2;
inline constexpr UINT TA_NOUPDATECP = 0;
// Text starts at the DC's current position and advances it.
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
// TA_CENTER (6) includes the TA_RIGHT bit (2), so flags & TA_RIGHT is nonzero for centred text
// too. Test the horizontal alignment by masking with 6 and comparing the result.
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
// TA_BASELINE (24) includes the TA_BOTTOM bit (8), so the vertical alignment likewise must be
// masked with 24 and compared.
inline constexpr UINT TA_BASELINE = 24;
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// DrawText.
inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
// DT_VCENTER and DT_BOTTOM take effect only together with DT_SINGLELINE.
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_TABSTOP = 0x00000080;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_EXTERNALLEADING = 0x00000200;
// Measures without drawing, setting the rectangle's right and bottom to the text extent. DrawState
// passes a zero rectangle with it to learn an item's size.
inline constexpr UINT DT_CALCRECT = 0x00000400;
// '&' is then drawn literally rather than marking a mnemonic. DrawState adds this flag for
// DST_TEXT but not for DST_PREFIXTEXT.
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_INTERNAL = 0x00001000;
inline constexpr UINT DT_EDITCONTROL = 0x00002000;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_MODIFYSTRING = 0x00010000;
inline constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
// DrawState maps DSS_HIDEPREFIX and DSS_PREFIXONLY onto this flag and DT_PREFIXONLY.
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;
inline constexpr UINT DT_PREFIXONLY = 0x00200000;

// Fonts.
inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_THIN = 100;
inline constexpr LONG FW_LIGHT = 300;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_MEDIUM = 500;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;
inline constexpr LONG FW_HEAVY = 900;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE GB2312_CHARSET = 134;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE CLEARTYPE_QUALITY = 5;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;

// Regions and clipping results.
inline constexpr int ERROR = 0;
// Results of region and clipping calls; ERROR (0) reports failure.
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_COPY = 5;

// CLR_INVALID and CLR_NONE share 0xFFFFFFFF, which no RGB colour reaches because RGB values keep
// the top byte 0.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000u;
inline constexpr DWORD GDI_ERROR = 0xFFFFFFFFu;
// The failure handle: a pointer with every bit set, distinct from a null handle.
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1)))

// DrawEdge.
inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
inline constexpr UINT BDR_OUTER = BDR_RAISEDOUTER | BDR_SUNKENOUTER;
inline constexpr UINT BDR_INNER = BDR_RAISEDINNER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
inline constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
// All four sides, 0x000F.
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr UINT BF_MIDDLE = 0x0800;
inline constexpr UINT BF_SOFT = 0x1000;
// Shrinks the caller's rectangle by the edges that were drawn.
inline constexpr UINT BF_ADJUST = 0x2000;
inline constexpr UINT BF_FLAT = 0x4000;
inline constexpr UINT BF_MONO = 0x8000;

// DrawState.
inline constexpr UINT DST_COMPLEX = 0x0000;
inline constexpr UINT DST_TEXT = 0x0001;
inline constexpr UINT DST_PREFIXTEXT = 0x0002;
inline constexpr UINT DST_ICON = 0x0003;
inline constexpr UINT DST_BITMAP = 0x0004;
inline constexpr UINT DSS_NORMAL = 0x0000;
inline constexpr UINT DSS_UNION = 0x0010;
// Drawn embossed in the highlight and shadow system colours.
inline constexpr UINT DSS_DISABLED = 0x0020;
// Drawn as a silhouette in the brush's colour.
inline constexpr UINT DSS_MONO = 0x0080;
inline constexpr UINT DSS_HIDEPREFIX = 0x0200;
inline constexpr UINT DSS_PREFIXONLY = 0x0400;
inline constexpr UINT DSS_RIGHT = 0x8000;

// DrawIconEx.
inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
// DI_NORMAL = DI_MASK | DI_IMAGE = 3.
inline constexpr UINT DI_NORMAL = 0x0003;
inline constexpr UINT DI_COMPAT = 0x0004;
// When passed with a zero cx or cy, DrawIconEx uses 32 for that side instead of the icon's own
// size.
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;

// LoadImage.
inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_MONOCHROME = 0x0001;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_LOADTRANSPARENT = 0x0020;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_LOADMAP3DCOLORS = 0x1000;
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;
// Marks images whose destroy calls succeed and do nothing, through GdiObject::shared.
inline constexpr UINT LR_SHARED = 0x8000;

// System icons and cursors (LoadIcon / LoadCursor with a null module).
#define ZN_INTRESOURCE(id) (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(id)))
// Resource numbers cast to pointers. Cursor and icon numbers overlap (32512 is both IDC_ARROW and
// IDI_APPLICATION) because cursors and icons are separate resource types.
#define IDC_ARROW ZN_INTRESOURCE(32512)
#define IDC_IBEAM ZN_INTRESOURCE(32513)
#define IDC_WAIT ZN_INTRESOURCE(32514)
#define IDC_CROSS ZN_INTRESOURCE(32515)
#define IDC_UPARROW ZN_INTRESOURCE(32516)
#define IDC_SIZENWSE ZN_INTRESOURCE(32642)
#define IDC_SIZENESW ZN_INTRESOURCE(32643)
#define IDC_SIZEWE ZN_INTRESOURCE(32644)
#define IDC_SIZENS ZN_INTRESOURCE(32645)
#define IDC_SIZEALL ZN_INTRESOURCE(32646)
#define IDC_NO ZN_INTRESOURCE(32648)
#define IDC_HAND ZN_INTRESOURCE(32649)
#define IDC_APPSTARTING ZN_INTRESOURCE(32650)
#define IDI_APPLICATION ZN_INTRESOURCE(32512)
#define IDI_ERROR ZN_INTRESOURCE(32513)
#define IDI_QUESTION ZN_INTRESOURCE(32514)
#define IDI_WARNING ZN_INTRESOURCE(32515)
#define IDI_INFORMATION ZN_INTRESOURCE(32516)
#define IDI_HAND IDI_ERROR
#define IDI_EXCLAMATION IDI_WARNING
#define IDI_ASTERISK IDI_INFORMATION

// Image lists.
inline constexpr UINT ILC_MASK = 0x0001;
// ILC_COLOR (0) leaves the depth to the default. For ILC_COLOR4 to ILC_COLOR32 the value is the
// bits per pixel, for example ILC_COLOR24 = 0x18 = 24.
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLORDDB = 0x00FE;
inline constexpr UINT ILC_COLOR4 = 0x0004;
inline constexpr UINT ILC_COLOR8 = 0x0008;
inline constexpr UINT ILC_COLOR16 = 0x0010;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
inline constexpr UINT ILD_BLEND25 = 0x0002;
// ILD_FOCUS and ILD_SELECTED alias the 25% and 50% blend flags.
inline constexpr UINT ILD_FOCUS = ILD_BLEND25;
inline constexpr UINT ILD_BLEND50 = 0x0004;
inline constexpr UINT ILD_SELECTED = ILD_BLEND50;
inline constexpr UINT ILD_MASK = 0x0010;
inline constexpr UINT ILD_IMAGE = 0x0020;
