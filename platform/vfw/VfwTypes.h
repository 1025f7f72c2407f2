#pragma once

// Records and constants of the AVI stream interface, with the field order and numeric
// values that the system's code relies on.

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

// Opaque handles: an open stream of an AVI file and a frame decoder on one stream.
struct IAVIStream;
struct IGetFrame;
using PAVISTREAM = IAVIStream*;
using PGETFRAME = IGetFrame*;

constexpr DWORD mmioFOURCC(char a, char b, char c, char d) {
    return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}

inline constexpr DWORD streamtypeVIDEO = mmioFOURCC('v', 'i', 'd', 's');

// Open modes; only reading is supported. Linux has no share modes, so the share flags
// are accepted and have no effect.
inline constexpr UINT OF_READ = 0x0000;
inline constexpr UINT OF_WRITE = 0x0001;
inline constexpr UINT OF_READWRITE = 0x0002;
inline constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
inline constexpr UINT OF_CREATE = 0x1000;

constexpr HRESULT MAKE_AVIERR(int error) { return static_cast<HRESULT>(0x80044000u + static_cast<unsigned>(error)); }

inline constexpr HRESULT AVIERR_OK = 0;
inline constexpr HRESULT AVIERR_UNSUPPORTED = MAKE_AVIERR(101);
inline constexpr HRESULT AVIERR_BADFORMAT = MAKE_AVIERR(102);
inline constexpr HRESULT AVIERR_MEMORY = MAKE_AVIERR(103);
inline constexpr HRESULT AVIERR_INTERNAL = MAKE_AVIERR(104);
inline constexpr HRESULT AVIERR_BADFLAGS = MAKE_AVIERR(105);
inline constexpr HRESULT AVIERR_BADPARAM = MAKE_AVIERR(106);
inline constexpr HRESULT AVIERR_BADSIZE = MAKE_AVIERR(107);
inline constexpr HRESULT AVIERR_BADHANDLE = MAKE_AVIERR(108);
inline constexpr HRESULT AVIERR_FILEREAD = MAKE_AVIERR(109);
inline constexpr HRESULT AVIERR_FILEOPEN = MAKE_AVIERR(111);
inline constexpr HRESULT AVIERR_NOCOMPRESSOR = MAKE_AVIERR(113);
inline constexpr HRESULT AVIERR_READONLY = MAKE_AVIERR(114);
inline constexpr HRESULT AVIERR_NODATA = MAKE_AVIERR(115);

struct AVISTREAMINFO {
    DWORD fccType;     // streamtypeVIDEO
    DWORD fccHandler;  // the codec's four-character code as stored in the file
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    DWORD dwScale;  // dwRate / dwScale frames per second
    DWORD dwRate;
    DWORD dwStart;   // number of the first frame (always 0 here)
    DWORD dwLength;  // frames
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality;  // 0xFFFFFFFF: unknown
    DWORD dwSampleSize;
    RECT rcFrame;  // (0, 0, width, height)
    DWORD dwEditCount;
    DWORD dwFormatChangeCount;
    char szName[64];  // UTF-8, NUL-terminated
};
static_assert(sizeof(AVISTREAMINFO) == 140);
