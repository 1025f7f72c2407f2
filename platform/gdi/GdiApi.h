#pragma once

// The drawing functions, in their Windows shapes (names without the A/W suffix, UTF-8
// text). Failures answer as Windows does: 0, FALSE, null, CLR_INVALID or GDI_ERROR.
//
// Ownership follows Windows: objects made by Create*/Load* (without LR_SHARED) belong to
// the caller and end with DeleteObject/DestroyIcon/DeleteDC; a bitmap selected into a
// device context cannot be deleted; stock objects and shared images are never deleted.
// Device contexts draw into their selected bitmap (memory DCs start with a 1x1 one) or,
// for GetDC, into the surface the window system names.

#include "platform/base/Export.h"
#include "platform/gdi/GdiTypes.h"

extern "C" {
ZN_PLATFORM_API_BEGIN

// ---- objects ----
int GetObject(HANDLE object, int size, LPVOID out);  // size: sizeof(BITMAP), sizeof(DIBSECTION), ...
DWORD GetObjectType(HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);  // a region: returns the region kind, as Windows does
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// ---- bitmaps ----
// Depths 1, 4, 8, 16, 24, 32; BI_RGB, or BI_BITFIELDS for 16 and 32. dc may be null.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// Always a 32-bit device bitmap (our screen depth), whatever the DC holds.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A device bitmap; bits (may be null) in rows padded to 2 bytes, as Windows takes them.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);  // of the DC's selected bitmap
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);
// bits null: fills the header (size, image size, and the colour table for palette depths).
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
int SetDIBitsToDevice(HDC dc, int x_dest, int y_dest, DWORD width, DWORD height, int x_src, int y_src,
                      UINT start_scan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC dc, int x_dest, int y_dest, int dest_width, int dest_height, int x_src, int y_src,
                  int src_width, int src_height, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);

// Images from files (LR_LOADFROMFILE: name is a path; .bmp as a DIB section) or from a
// module's resources (name is a resource name or MAKEINTRESOURCE id; null module: system
// icons and cursors).
HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags);
HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name);  // a DIB section (our port: never a device bitmap)
HICON LoadIcon(HINSTANCE module, LPCSTR name);      // shared; do not destroy
HCURSOR LoadCursor(HINSTANCE module, LPCSTR name);  // shared; do not destroy

// ---- device contexts ----
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HDC GetDC(HWND window);  // null window: the screen
int ReleaseDC(HWND window, HDC dc);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);  // negative: relative to the latest save
int GetDeviceCaps(HDC dc, int index);

HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HPEN CreatePen(int style, int width, COLORREF color);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old);

// Logical coordinates are device coordinates minus nothing but the viewport origin.
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);

// ---- regions and clipping (rectangles) ----
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int GetRgnBox(HRGN region, RECT* rect);
int SelectClipRgn(HDC dc, HRGN region);  // device coordinates; null removes the clip
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);  // logical coordinates
int GetClipBox(HDC dc, RECT* rect);

// ---- drawing ----
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL DrawFocusRect(HDC dc, const RECT* rect);
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL LineTo(HDC dc, int x, int y);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int x_src, int y_src, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int x_src, int y_src, int src_width,
                int src_height, DWORD rop);
// Source and destination 32-bit premultiplied where AC_SRC_ALPHA asks for per-pixel alpha.
BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int x_src, int y_src, int src_width,
                int src_height, BLENDFUNCTION blend);

// ---- fonts and text ----
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision,
                 DWORD quality, DWORD pitch_and_family, LPCSTR face);
HFONT CreateFontIndirect(const LOGFONT* font);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// count: bytes of UTF-8 text (-1 for DrawText: up to the terminating zero).
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size);
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx);
int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);  // returns the text height

// ---- icons and cursors ----
HICON CreateIconIndirect(const ICONINFO* info);
BOOL GetIconInfo(HICON icon, ICONINFO* info);  // the caller owns (and deletes) both bitmaps
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker_free, UINT flags);
BOOL DrawState(HDC dc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wdata, int x, int y, int cx, int cy,
               UINT flags);

// ---- image lists ----
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);  // a strip: width / cx images
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask_color);
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);  // index -1 appends
BOOL ImageList_Remove(HIMAGELIST list, int index);                  // -1 removes all
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

ZN_PLATFORM_API_END
}  // extern "C"
