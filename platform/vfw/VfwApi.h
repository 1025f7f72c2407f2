#pragma once

// Reading video streams of AVI files, in the shapes of the Windows AVIFile functions
// (names without the A/W suffix, UTF-8 paths). Frames are decoded with FFmpeg.
//
// A stream is read-only and used by one thread at a time. Frame numbers run from 0 to
// dwLength - 1 whatever the file stores; a frame stored as empty repeats the one before.
// An empty, undecodable or unreadable clip is refused at open, never left to hang later.

#include "platform/base/Export.h"
#include "platform/vfw/VfwTypes.h"

extern "C" {
ZN_PLATFORM_API_BEGIN

// Thread initialisation of the component system: nothing to set up here, but calls must
// balance. Returns 0 (S_OK) the first time on a thread, 1 (S_FALSE) on further calls.
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();

// Counted library initialisation; the stream functions work without it.
void AVIFileInit();
void AVIFileExit();

// Opens the lParam-th stream of type fccType (only streamtypeVIDEO) of an AVI file.
// AVIERR_FILEOPEN: missing or not an AVI file; AVIERR_NODATA: no such stream or no
// frame in it; AVIERR_BADFORMAT: a stream the layer cannot describe (size, rate);
// AVIERR_READONLY: a write mode. clsid_handler must be null.
HRESULT AVIStreamOpenFromFile(PAVISTREAM* out, LPCSTR file, DWORD fccType, LONG lParam, UINT mode,
                              const void* clsid_handler);
HRESULT AVIStreamInfo(PAVISTREAM stream, AVISTREAMINFO* info, LONG size);
// Drops one reference; the stream closes with the last. Returns the references left.
ULONG AVIStreamRelease(PAVISTREAM stream);

// A decoder that delivers frames as packed DIBs in the requested depth: wanted must ask
// for BI_RGB with 24 or 32 bits and either the stream's size or 0 for width and height.
// The first frame is decoded at once so that an undecodable clip fails here (null). At
// most one decoder is open per stream; it keeps the stream open until closed.
PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM stream, const BITMAPINFOHEADER* wanted);
// The packed DIB (BITMAPINFOHEADER, then rows bottom-up, each padded to 4 bytes; 32-bit
// pixels have alpha 255) of frame pos, valid until the next call on this decoder or its
// close; null when pos is outside the stream or the frame cannot be decoded.
LPVOID AVIStreamGetFrame(PGETFRAME frames, LONG pos);
HRESULT AVIStreamGetFrameClose(PGETFRAME frames);

ZN_PLATFORM_API_END
}  // extern "C"
