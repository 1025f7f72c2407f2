/*
 * Declares the DirectDraw 7 vocabulary shared by the d3d7 layer: the GUID identity record with
 * field-wise equality, HRESULT success tests and error codes, flag constants grouped by the call
 * or record field they belong to, and the records that describe surfaces, pixel formats,
 * capabilities, device identity and fills. Flags and records work together as in DirectDraw: a
 * dwFlags word tells which fields of its record are filled, and the dwCaps words carry DDSCAPS_*
 * bits.
 */
#pragma once

// DirectDraw 7 records and constants as the render stage uses them. Our own
// declarations: the numeric values are the ones the stage's code relies on, and
// only the fields and flags it reads or writes are declared.

#include <cstdint>

#include "platform/base/WinTypes.h"

// Identifies interfaces and drivers; IID and CLSID below are the same record under other names.
struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

// Two GUIDs are equal only when Data1, Data2 and Data3 match and each of the eight Data4 bytes
// matches.
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

using HMONITOR = void*;
using D3DCOLOR = DWORD;

// Only the sign decides: zero and any positive code count as success, and any negative code counts
// as failure.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Puts a DirectDraw error code in the low bits under a fixed high word, so MakeDDHResult(130) is
// 0x88760082. Because the top bit is set, the value is negative when HRESULT is a signed 32-bit
// type, so FAILED holds for it.
constexpr HRESULT MakeDDHResult(unsigned code) { return static_cast<HRESULT>(0x88760000u | code); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT DD_OK = 0;
inline constexpr HRESULT D3D_OK = 0;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
// These four DirectDraw names have the same values as the general codes above, so either spelling
// compares equal.
inline constexpr HRESULT DDERR_GENERIC = E_FAIL;
inline constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
inline constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
inline constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
inline constexpr HRESULT DDERR_INVALIDOBJECT = MakeDDHResult(130);
inline constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDDHResult(145);
inline constexpr HRESULT DDERR_NOTFOUND = MakeDDHResult(255);
inline constexpr HRESULT DDERR_SURFACEALREADYATTACHED = MakeDDHResult(410);
inline constexpr HRESULT DDERR_SURFACEBUSY = MakeDDHResult(430);
inline constexpr HRESULT DDERR_SURFACELOST = MakeDDHResult(450);
inline constexpr HRESULT DDERR_SURFACENOTATTACHED = MakeDDHResult(460);
inline constexpr HRESULT DDERR_CANTCREATEDC = MakeDDHResult(562);
inline constexpr HRESULT DDERR_NOTLOCKED = MakeDDHResult(584);

// DirectDrawEnumerateEx flags.
inline constexpr DWORD DDENUM_ATTACHEDSECONDARYDEVICES = 0x1;
inline constexpr DWORD DDENUM_DETACHEDSECONDARYDEVICES = 0x2;
inline constexpr DWORD DDENUM_NONDISPLAYDEVICES = 0x4;

// SetCooperativeLevel.
inline constexpr DWORD DDSCL_FULLSCREEN = 0x1;
inline constexpr DWORD DDSCL_NORMAL = 0x8;
inline constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

// DDCAPS.dwCaps2.
inline constexpr DWORD DDCAPS2_CANRENDERWINDOWED = 0x80000;

// DDSURFACEDESC2.dwFlags.
inline constexpr DWORD DDSD_CAPS = 0x1;
inline constexpr DWORD DDSD_HEIGHT = 0x2;
inline constexpr DWORD DDSD_WIDTH = 0x4;
inline constexpr DWORD DDSD_PITCH = 0x8;
inline constexpr DWORD DDSD_LPSURFACE = 0x800;
inline constexpr DWORD DDSD_PIXELFORMAT = 0x1000;
inline constexpr DWORD DDSD_MIPMAPCOUNT = 0x20000;

// DDSCAPS2.dwCaps.
inline constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
inline constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
inline constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
inline constexpr DWORD DDSCAPS_TEXTURE = 0x1000;
inline constexpr DWORD DDSCAPS_3DDEVICE = 0x2000;
inline constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;
inline constexpr DWORD DDSCAPS_ZBUFFER = 0x20000;
inline constexpr DWORD DDSCAPS_MIPMAP = 0x400000;
inline constexpr DWORD DDSCAPS_ALLOCONLOAD = 0x4000000;
inline constexpr DWORD DDSCAPS_LOCALVIDMEM = 0x10000000;
// DDSCAPS2.dwCaps2.
inline constexpr DWORD DDSCAPS2_TEXTUREMANAGE = 0x10;
inline constexpr DWORD DDSCAPS2_HINTANTIALIASING = 0x100;

// DDPIXELFORMAT.dwFlags.
inline constexpr DWORD DDPF_ALPHAPIXELS = 0x1;
inline constexpr DWORD DDPF_PALETTEINDEXED4 = 0x8;
inline constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;
inline constexpr DWORD DDPF_RGB = 0x40;
inline constexpr DWORD DDPF_ZBUFFER = 0x400;
inline constexpr DWORD DDPF_STENCILBUFFER = 0x4000;

// Lock flags.
inline constexpr DWORD DDLOCK_WAIT = 0x1;
inline constexpr DWORD DDLOCK_READONLY = 0x10;
inline constexpr DWORD DDLOCK_WRITEONLY = 0x20;

// Blt flags.
inline constexpr DWORD DDBLT_COLORFILL = 0x400;
inline constexpr DWORD DDBLT_WAIT = 0x1000000;

// Bit depths (DDBD_*), as D3DDEVICEDESC7 reports them.
inline constexpr DWORD DDBD_8 = 0x800;
inline constexpr DWORD DDBD_16 = 0x400;
inline constexpr DWORD DDBD_24 = 0x200;
inline constexpr DWORD DDBD_32 = 0x100;

// The four unions overlay colour and depth views of the same words, and dwFlags decides which
// names to read: with DDPF_RGB, the bit count and the R, G and B masks; with DDPF_ZBUFFER, the
// depth bit depth and the depth and stencil fields. dwRGBAlphaBitMask counts only with
// DDPF_ALPHAPIXELS.
struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    union {
        DWORD dwRGBBitCount;
        DWORD dwZBufferBitDepth;
    };
    union {
        DWORD dwRBitMask;
        DWORD dwStencilBitDepth;
    };
    union {
        DWORD dwGBitMask;
        DWORD dwZBitMask;
    };
    union {
        DWORD dwBBitMask;
        DWORD dwStencilBitMask;
    };
    DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    DWORD dwCaps4;
};

// lpSurface is native pointer size; the record only lives in memory.
struct DDSURFACEDESC2 {
    DWORD dwSize;
    // Holds DDSD_* bits that tell which of the following fields carry values.
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    // Signed byte distance from the start of one row of pixels to the next.
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwMipMapCount;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    // Address of the pixels, meaningful when DDSD_LPSURFACE is set in dwFlags.
    void* lpSurface;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage;
};

// Driver capabilities: only the words the stage reads.
struct DDCAPS {
    DWORD dwSize;
    DWORD dwCaps;
    // Carries DDCAPS2_* bits such as DDCAPS2_CANRENDERWINDOWED.
    DWORD dwCaps2;
};

// Size of each text buffer in DDDEVICEIDENTIFIER2, the terminating zero included.
inline constexpr int MAX_DDDEVICEID_STRING = 512;

struct DDDEVICEIDENTIFIER2 {
    char szDriver[MAX_DDDEVICEID_STRING];
    char szDescription[MAX_DDDEVICEID_STRING];
    LONGLONG liDriverVersion;
    DWORD dwVendorId;
    DWORD dwDeviceId;
    DWORD dwSubSysId;
    DWORD dwRevision;
    GUID guidDeviceIdentifier;
    DWORD dwWHQLLevel;
};

// Blt effects: only the fill colour of DDBLT_COLORFILL is read.
struct DDBLTFX {
    DWORD dwSize;
    DWORD dwDDFX;
    DWORD dwFillColor;
};
