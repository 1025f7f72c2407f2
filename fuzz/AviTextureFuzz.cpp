// AVI clips of the scene's video textures: a clip that opens describes a usable size and
// field count, every t gives a field of the clip, and its first frames decode into packed
// pictures of the clip's size.

#include <cmath>
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxRef.h"
#include "platform/vfw/Vfw.h"
#include "scene/CFxAviTexture.h"

namespace {

// The first frames of the clip as the texture reads them: each is the clip's size.
void DecodeFirstFrames(const char* path) {
    PAVISTREAM stream = nullptr;
    if (AVIStreamOpenFromFile(&stream, path, streamtypeVIDEO, 0, OF_SHARE_DENY_WRITE, nullptr) != AVIERR_OK)
        return;
    AVISTREAMINFO info{};
    BITMAPINFOHEADER wanted{};
    wanted.biSize = sizeof(wanted);
    wanted.biPlanes = 1;
    wanted.biCompression = BI_RGB;
    wanted.biBitCount = 32;
    PGETFRAME frames = AVIStreamGetFrameOpen(stream, &wanted);
    if (frames && AVIStreamInfo(stream, &info, sizeof(info)) == AVIERR_OK) {
        for (LONG pos = 0; pos < 4 && static_cast<DWORD>(pos) < info.dwLength; ++pos) {
            const void* dib = AVIStreamGetFrame(frames, pos);
            if (!dib)
                continue;
            BITMAPINFOHEADER header;
            std::memcpy(&header, dib, sizeof(header));
            zn::fuzz::Check(header.biWidth == info.rcFrame.right && std::abs(header.biHeight) == info.rcFrame.bottom,
                            "a decoded frame has the clip's size");
        }
    }
    if (frames)
        AVIStreamGetFrameClose(frames);
    AVIStreamRelease(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = zn::fuzz::WriteInput("Input.avi", data, size).string();
    FxVideoFormat format{};
    format.width = format.active_width = 64;
    format.height = format.active_height = 48;
    format.duration = 2.0f;
    for (std::uint32_t flags : {static_cast<std::uint32_t>(FX_AVI_TIMING_WHOLE),
                                static_cast<std::uint32_t>(FX_AVI_TIMING_CENTRE | FX_AVI_FIELDS | FX_AVI_WRAP)}) {
        CFxAviTexture* avi = FxAssignRef<CFxAviTexture>(nullptr, new CFxAviTexture);
        if (avi->Open(&format, path.c_str(), flags, 0)) {
            const FxFrameDesc& frame = avi->GetUploadFrame();
            zn::fuzz::Check(frame.width > 0 && frame.height > 0, "an open clip has a size");
            zn::fuzz::Check(avi->GetFieldCount() >= 2, "an open clip has fields");
            for (float t : {0.0f, 0.37f, 1.0f, -2.5f, 1e9f, NAN}) {
                const int field = avi->FieldAt(t);
                zn::fuzz::Check(field >= 0 && field < avi->GetFieldCount(), "every t gives a field of the clip");
            }
        }
        FxReleaseRef(avi);
    }
    DecodeFirstFrames(path.c_str());
    return 0;
}
