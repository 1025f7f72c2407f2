/*
 * Implements the exported C functions over AviStream and AviFrameDecoder; each handle is the
 * object itself cast to its opaque pointer type, and each call casts it back. Opens and frame
 * reads run inside GuardEdge. GuardEdge is given the value to return on a fault: null, or for
 * stream opens a function mapping the fault's kind to an error code. CoInitialize and the library
 * init functions only keep counters, which the stream functions never read.
 */
#include "platform/vfw/VfwApi.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "platform/base/EdgeGuard.h"
#include "platform/vfw/AviFrameDecoder.h"
#include "platform/vfw/AviStream.h"

namespace {

// Per-thread depth: the first call on a thread returns 0 and later ones return 1.
thread_local int t_com_depth = 0;
// Shared by all threads, hence atomic.
std::atomic<int> g_avifile_users{0};

zn::vfw::AviStream* StreamOf(PAVISTREAM stream) { return static_cast<zn::vfw::AviStream*>(stream); }
zn::vfw::AviFrameDecoder* DecoderOf(PGETFRAME frames) { return static_cast<zn::vfw::AviFrameDecoder*>(frames); }

}  // namespace

extern "C" {

HRESULT CoInitialize(LPVOID) { return t_com_depth++ == 0 ? 0 : 1; }

void CoUninitialize() {
    if (t_com_depth > 0) --t_com_depth;
}

void AVIFileInit() { ++g_avifile_users; }

void AVIFileExit() {
    int users = g_avifile_users.load();
    // Decrements only while the count is positive, so an extra exit leaves it at 0. A failed
    // exchange reloads users and tries again.
    while (users > 0 && !g_avifile_users.compare_exchange_weak(users, users - 1)) {
    }
}

HRESULT AVIStreamOpenFromFile(PAVISTREAM* out, LPCSTR file, DWORD fccType, LONG lParam, UINT mode,
                              const void* clsid_handler) {
    if (!out) return AVIERR_BADPARAM;
    *out = nullptr;
    if (clsid_handler) return AVIERR_UNSUPPORTED;
    if (mode & (OF_WRITE | OF_READWRITE | OF_CREATE)) return AVIERR_READONLY;
    if (fccType != streamtypeVIDEO) return AVIERR_NODATA;
    // Out of memory maps to AVIERR_MEMORY and every other fault to AVIERR_INTERNAL.
    const auto failed = [](const zn::Fault& fault) {
        return fault.kind == zn::FaultKind::kOutOfMemory ? AVIERR_MEMORY : AVIERR_INTERNAL;
    };
    return zn::GuardEdge(failed, [&] {
        std::unique_ptr<zn::vfw::AviStream> stream;
        const HRESULT result = zn::vfw::AviStream::Open(file, lParam, &stream);
        // The caller takes ownership together with the stream's starting reference.
        if (result == AVIERR_OK) *out = stream.release();
        return result;
    });
}

HRESULT AVIStreamInfo(PAVISTREAM stream, AVISTREAMINFO* info, LONG size) {
    if (!stream || !info || size < 0) return AVIERR_BADPARAM;
    const AVISTREAMINFO& own = StreamOf(stream)->Info();
    // Copies at most size bytes, so a shorter record receives the prefix and size 0 copies
    // nothing.
    std::memcpy(info, &own, std::min(static_cast<std::size_t>(size), sizeof(own)));
    return AVIERR_OK;
}

ULONG AVIStreamRelease(PAVISTREAM stream) { return stream ? StreamOf(stream)->Release() : 0; }

PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM stream, const BITMAPINFOHEADER* wanted) {
    if (!stream) return nullptr;
    return zn::GuardEdge(nullptr, [&] { return zn::vfw::AviFrameDecoder::Open(StreamOf(stream), wanted); });
}

LPVOID AVIStreamGetFrame(PGETFRAME frames, LONG pos) {
    if (!frames) return nullptr;
    return zn::GuardEdge(nullptr, [&] { return const_cast<void*>(DecoderOf(frames)->GetFrame(pos)); });
}

HRESULT AVIStreamGetFrameClose(PGETFRAME frames) {
    if (!frames) return AVIERR_BADHANDLE;
    delete DecoderOf(frames);
    return AVIERR_OK;
}

}  // extern "C"
