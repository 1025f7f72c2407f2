// Textures of the stage: creation in power-of-two sizes, bitmaps, copies, restores and
// uploads of host frames through the row converters.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fxcore/FxTexCoordRect.h"
#include "platform/base/EdgeGuard.h"
#include "platform/gdi/Gdi.h"
#include "runtime/FxTexConverterSet.h"
#include "runtime/Zrl.h"
#include "stages/d3d7/CFxD3D7BaseStage.h"
#include "stages/d3d7/FxStageResults.h"

namespace {

// Search state shared with ChooseFormat during one EnumTextureFormats call: the first two fields
// are the request, set by aggregate initialisation in CreateSurface, and the rest hold the best
// match so far.
struct FormatSearch {
    std::uint32_t bits_per_pixel;
    // Zero asks for a format without alpha. 1, 4 and 8 ask for one whose alpha mask is exactly the
    // mask ChooseFormat pairs with that count. Any other count matches no format.
    std::uint32_t alpha_bits;
    bool found = false;
    DDPIXELFORMAT best{};
    std::uint32_t best_bits = 0;
};

// Keeps the texture format nearest to the wanted bit count (never fewer bits) with the
// wanted kind of alpha.
HRESULT ChooseFormat(DDPIXELFORMAT* format, void* context) {
    // Every path returns D3DENUMRET_OK, so the enumeration runs through all formats and the choice
    // is whatever is kept after the last one.
    auto* search = static_cast<FormatSearch*>(context);
    if (!format)
        return D3DENUMRET_OK;
    const bool alpha = (format->dwFlags & DDPF_ALPHAPIXELS) != 0;
    if (search->alpha_bits == 0) {
        if (alpha)
            return D3DENUMRET_OK;
    } else {
        const DWORD mask = search->alpha_bits == 1   ? 0x01000000u
                           : search->alpha_bits == 4 ? 0x0F000000u
                           : search->alpha_bits == 8 ? 0xFF000000u
                                                     : 0u;
        if (!alpha || mask == 0 || format->dwRGBAlphaBitMask != mask)
            return D3DENUMRET_OK;
    }
    std::uint32_t bits = 0;
    // RGB formats of 8 bits or fewer are never chosen. Palette formats count as 8 bits, so they
    // qualify only for requests of at most 8 bits. A format that is neither RGB nor palette is
    // skipped.
    if (format->dwFlags & DDPF_RGB) {
        if (format->dwRGBBitCount <= 8)
            return D3DENUMRET_OK;
        bits = format->dwRGBBitCount;
    } else if (format->dwFlags & (DDPF_PALETTEINDEXED4 | DDPF_PALETTEINDEXED8)) {
        bits = 8;
    } else {
        return D3DENUMRET_OK;
    }
    if (bits < search->bits_per_pixel)
        return D3DENUMRET_OK;
    // Both differences are non-negative after the check above, so the unsigned subtraction cannot
    // wrap. Example: with 16 bits wanted and 32 then 16 offered, 0 < 16, so 16 replaces 32. An
    // equal distance keeps the earlier format.
    if (!search->found || bits - search->bits_per_pixel < search->best_bits - search->bits_per_pixel) {
        search->found = true;
        search->best = *format;
        search->best_bits = bits;
    }
    return D3DENUMRET_OK;
}

// Returns the smallest power of two not below value: 0 and 1 give 1, 600 gives 1024, and 1024
// stays 1024. The sizes passed in are 16-bit, so the result is at most 65536.
std::uint32_t PowerOfTwo(std::uint32_t value) {
    std::uint32_t p = 1;
    while (p < value)
        p <<= 1;
    return p;
}

bool HalfSizedCFxD3D7BaseStageTextures(std::uint32_t mode) { return mode == FX_STAGE_MODE_HALF || mode == FX_STAGE_MODE_QUICK; }

// Zero marks a format that UploadPicture leaves alone: it returns success without touching the
// texture.
int BytesPerPixel(std::int32_t format) {
    switch (format) {
    case FX_PIXFMT_YUV422: return 2;
    case FX_PIXFMT_RGB32: return 4;
    case FX_PIXFMT_RGB24: return 3;
    default: return 0;
    }
}

}  // namespace

// size is both in and out. It comes back rounded up to powers of two, each side clamped to 65535,
// even when the size check below then fails.
int CFxD3D7BaseStage::CreateSurface(std::uint16_t size[2], std::uint32_t bits_per_pixel, std::uint32_t alpha_bits,
                                    DWORD memory_caps, FxStageTexture** out) {
    FormatSearch search{bits_per_pixel, alpha_bits};
    if (FAILED(m_device->EnumTextureFormats(&ChooseFormat, &search)) || !search.found)
        return kFxFailed;
    const std::uint32_t width = PowerOfTwo(size[0]);
    const std::uint32_t height = PowerOfTwo(size[1]);
    // 65536 does not fit in 16 bits, so it is stored as 65535. The unclamped width and height
    // still go into the surface and the texture.
    size[0] = static_cast<std::uint16_t>(std::min<std::uint32_t>(width, 0xFFFF));
    size[1] = static_cast<std::uint16_t>(std::min<std::uint32_t>(height, 0xFFFF));
    if (width > kMaxTextureSide || height > kMaxTextureSide)
        return kFxFailed;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | memory_caps;
    desc.ddpfPixelFormat = search.best;
    // A spare surface matching desc is taken first, and a new surface is created only when none is
    // available.
    IDirectDrawSurface7* surface = m_spare_surfaces.Take(desc);
    if (!surface && (FAILED(m_ddraw->CreateSurface(&desc, &surface, nullptr)) || !surface))
        return kFxFailed;
    *out = new FxStageTexture{surface, width, height, m_device_generation};
    return 0;
}

// out is nulled first, so a failure before CreateSurface succeeds leaves it null.
int CFxD3D7BaseStage::CreateTexture(std::uint16_t size[2], std::uint32_t bitsPerPixel, std::uint32_t alphaBits,
                                    std::int32_t* mipLevels, std::int32_t, FxStageTexture** out,
                                    FxTexCoordRect* rect) {
    if (!out)
        return kFxFailed;
    *out = nullptr;
    if (!size || !m_device || !m_ddraw)
        return kFxFailed;
    return zn::GuardEdge(kFxFailed, [&] {
        // In the half and quick modes the caller's size is halved in place, so 1280x720 becomes
        // 640x360 before rounding. A side of 1 becomes 0 and is refused below.
        if (HalfSizedCFxD3D7BaseStageTextures(m_mode)) {
            size[0] /= 2;
            size[1] /= 2;
        }
        const std::uint32_t requested_width = size[0];
        const std::uint32_t requested_height = size[1];
        if (requested_width == 0 || requested_height == 0)
            return kFxFailed;
        if (mipLevels)
            *mipLevels = 0;
        // Hardware devices get video memory allocated on load; otherwise textures live in system
        // memory.
        const DWORD memory =
            (m_device_flags & FX_STAGE_DEV_HARDWARE) ? DDSCAPS_VIDEOMEMORY | DDSCAPS_ALLOCONLOAD : DDSCAPS_SYSTEMMEMORY;
        if (const int created = CreateSurface(size, bitsPerPixel, alphaBits, memory, out))
            return created;
        if (rect) {
            const float texture_width = static_cast<float>((*out)->width);
            const float texture_height = static_cast<float>((*out)->height);
            // In the half-sized modes u0 shifts the picture by a third of a texel, and u1 and v1
            // end at the picture, not the texture. Example: 640x360 in a 1024x512 texture with no
            // texel offset gives u1 = u0 + 0.625 and v1 = 360/512 ≈ 0.703.
            const float u0 = HalfSizedCFxD3D7BaseStageTextures(m_mode) ? 0.33f / static_cast<float>(requested_width) : 0.0f;
            const float u1 = u0 + (static_cast<float>(requested_width) - m_texel_offset) / texture_width;
            const float v1 = (static_cast<float>(requested_height) - m_texel_offset) / texture_height;
            rect->corner[0] = {u0, 0.0f};
            rect->corner[1] = {u1, 0.0f};
            rect->corner[2] = {u0, v1};
            rect->corner[3] = {u1, v1};
            // The first value is the texture's aspect ratio; the next two are the repeat limit,
            // divided by the texture side when m_repeat_scaled is set.
            rect->trailing[0] = texture_width / texture_height;
            rect->trailing[1] = m_repeat_scaled ? m_max_repeat / texture_width : m_max_repeat;
            rect->trailing[2] = m_repeat_scaled ? m_max_repeat / texture_height : m_max_repeat;
        }
        return 0;
    });
}

// The bitmap is copied into a system-memory surface of the texture's rounded size. If the copy
// fails after the texture exists, both are deleted and both handles come back null.
int CFxD3D7BaseStage::CreateTextureFromBitmap(std::uint16_t size[2], std::uint32_t bitsPerPixel,
                                              std::uint32_t alphaBits, HBITMAP bitmap, FxStageTexture** systemCopy,
                                              FxStageTexture** texture, FxTexCoordRect* rect) {
    if (!systemCopy || !texture)
        return kFxFailed;
    *systemCopy = nullptr;
    *texture = nullptr;
    if (!size || !bitmap)
        return kFxFailed;
    const int width = size[0];
    const int height = size[1];
    // CreateTexture halves the size again in these modes, so doubling it first yields a texture at
    // the bitmap's own size: a 300x200 bitmap asks for 600x400 and gets 300x200, rounded to
    // 512x256.
    if (HalfSizedCFxD3D7BaseStageTextures(m_mode)) {
        size[0] = static_cast<std::uint16_t>(std::min(2 * width, 0xFFFF));
        size[1] = static_cast<std::uint16_t>(std::min(2 * height, 0xFFFF));
    }
    if (const int created = CreateTexture(size, bitsPerPixel, alphaBits, nullptr, 0, texture, rect))
        return created;
    const int copied = zn::GuardEdge(kFxFailed, [&] {
        // The texture's sides are already powers of two, so CreateSurface keeps them, and the
        // system copy matches the texture texel for texel.
        std::uint16_t copy_size[2] = {static_cast<std::uint16_t>((*texture)->width),
                                      static_cast<std::uint16_t>((*texture)->height)};
        if (const int created = CreateSurface(copy_size, bitsPerPixel, alphaBits, DDSCAPS_SYSTEMMEMORY, systemCopy))
            return created;
        HDC surface_dc = nullptr;
        if (FAILED((*systemCopy)->surface->GetDC(&surface_dc)) || !surface_dc)
            return kFxFailed;
        HDC memory_dc = CreateCompatibleDC(nullptr);
        bool blitted = false;
        if (memory_dc) {
            HGDIOBJ previous = SelectObject(memory_dc, reinterpret_cast<HGDIOBJ>(bitmap));
            // Only the bitmap's own width and height are copied, to the top-left corner; the rest
            // of the surface is not written.
            blitted = previous && BitBlt(surface_dc, 0, 0, width, height, memory_dc, 0, 0, SRCCOPY);
            if (previous)
                SelectObject(memory_dc, previous);
            DeleteDC(memory_dc);
        }
        // ReleaseDC runs whether or not the blit succeeded, and a failure of either one fails the
        // whole copy.
        const bool released = SUCCEEDED((*systemCopy)->surface->ReleaseDC(surface_dc));
        return blitted && released ? 0 : kFxFailed;
    });
    if (copied)
        DeleteTexture(systemCopy, texture);
    return copied;
}

// Either handle may be null or point at null. Surfaces from the current device generation go back
// to the spares for CreateSurface to reuse, and older ones are released. Each handle is nulled
// afterwards, so a second delete does nothing.
int CFxD3D7BaseStage::DeleteTexture(FxStageTexture** a, FxStageTexture** b) {
    for (FxStageTexture** handle : {a, b}) {
        if (!handle || !*handle)
            continue;
        if ((*handle)->surface && (*handle)->generation == m_device_generation && m_ddraw)
            m_spare_surfaces.Keep((*handle)->surface);
        else if ((*handle)->surface)
            (*handle)->surface->Release();
        delete *handle;
        *handle = nullptr;
    }
    return 0;
}

int CFxD3D7BaseStage::UploadTexture(FxStageTexture* texture, const FxFrameDesc* frame) {
    // UploadPicture runs under zn::GuardEdge, with kFxFailed as the fallback result.
    return zn::GuardEdge(kFxFailed, [&] { return UploadPicture(texture, frame); });
}

int CFxD3D7BaseStage::PrefetchTexture(FxStageTexture*, const FxFrameDesc*) { return 0; }

int CFxD3D7BaseStage::CopyTexture(FxStageTexture* source, FxStageTexture* destination) {
    if (!source || !source->surface || !destination || !destination->surface)
        return kFxFailed;
    // With null rectangles Blt covers the whole of both surfaces, stretching when their sizes
    // differ. Its result is not checked, so 0 is returned once both surfaces exist.
    destination->surface->Blt(nullptr, source->surface, nullptr, DDBLT_WAIT, nullptr);
    return 0;
}

int CFxD3D7BaseStage::RestoreTexture(FxStageTexture* texture) {
    // Every surface of the DirectDraw object is restored, but only when this texture reports that
    // it was lost.
    if (texture && texture->surface && m_ddraw && texture->surface->IsLost() == DDERR_SURFACELOST)
        m_ddraw->RestoreAllSurfaces();
    return 0;
}

void CFxD3D7BaseStage::RestoreSurfaces() {
    if (m_ddraw)
        m_ddraw->RestoreAllSurfaces();
}

int CFxD3D7BaseStage::UploadPicture(FxStageTexture* texture, const FxFrameDesc* frame) {
    if (!texture || !texture->surface || !frame)
        return kFxFailed;
    const bool field_rows = HalfSizedCFxD3D7BaseStageTextures(m_mode);
    // In the half mode, while a field is active and it is not the same field, the upload is
    // skipped and reported as success, so the texture keeps its previous picture.
    if (m_mode == FX_STAGE_MODE_HALF && m_field_active && !m_same_field)
        return 0;
    RestoreSurfaces();
    // The texels written must lie inside the surface and the rows read inside the frame:
    // a frame larger than its texture is refused, never cut into the next row.
    const int width = frame->width;
    const int height = frame->height;
    const int bytes = BytesPerPixel(frame->format);
    // Field rows keep every second row and column. For YUV 4:2:2 the texel width is kept even,
    // since pixels come in pairs: a width of 722 gives 180*2 = 360 texels, while RGB gives 361.
    const int texel_width = field_rows ? (frame->format == FX_PIXFMT_YUV422 ? width / 4 * 2 : width / 2) : width;
    const int texel_height = field_rows ? height / 2 : height;
    const long long row_bytes = static_cast<long long>(width) * bytes;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    // The surface description is read before the format is checked, so even an unconverted format
    // fails when the description cannot be read.
    if (FAILED(texture->surface->GetSurfaceDesc(&desc)))
        return kFxFailed;
    if (bytes == 0)
        return 0;  // formats the stage does not convert leave the texture as it was
    // std::llabs admits bottom-up frames with a negative stride. The texture pitch must hold
    // texel_width texels of 4 bytes each.
    if (!frame->pixels || width <= 0 || height <= 0 || std::llabs(frame->stride) < row_bytes ||
        static_cast<DWORD>(texel_width) > desc.dwWidth || static_cast<DWORD>(texel_height) > desc.dwHeight ||
        desc.lPitch < texel_width * 4)
        return kFxFailed;
    const int texture_height = static_cast<int>(desc.dwHeight);
    // Only the picture's texels are locked, so that the surface knows what was written: a
    // texture it sends again in the middle of a frame takes no more than these.
    RECT picture{0, 0, std::max(texel_width, 1), std::max(texel_height, 1)};
    // The locked rectangle is at least 1x1, even when field rows shrink a 1-pixel side to 0.
    HRESULT locked = texture->surface->Lock(&picture, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
    // A lost surface is restored once and the lock is tried again; a second failure fails the
    // upload.
    if (locked == DDERR_SURFACELOST) {
        texture->surface->Restore();
        locked = texture->surface->Lock(&picture, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
    }
    if (FAILED(locked) || !desc.lpSurface)
        return kFxFailed;
    auto* texels = static_cast<std::uint8_t*>(desc.lpSurface);
    const int pitch = desc.lPitch;
    // Only YUV422, RGB32 and RGB24 reach this switch, because BytesPerPixel returns 0 for every
    // other format, so the default case handles RGB24.
    switch (frame->format) {
    case FX_PIXFMT_YUV422:
        if (field_rows)
            ConvertFieldRowsYUV422(width, height, frame->pixels, frame->stride, texels, pitch, texture_height);
        else
            ConvertRowsYUV422(width, height, frame->pixels, frame->stride, texels, pitch, texture_height);
        break;
    case FX_PIXFMT_RGB32:
        if (field_rows)
            ConvertFieldRowsRGB32(width, height, frame->pixels, frame->stride, texels, pitch, texture_height);
        else
            ConvertRowsRGB32(width, height, frame->pixels, frame->stride, texels, pitch, texture_height);
        break;
    default:
        if (field_rows)
            ConvertFieldRowsRGB24(width, height, frame->pixels, frame->stride, texels, pitch, texture_height);
        else
            ConvertRowsRGB24(width, height, frame->pixels, frame->stride, texels, pitch, texture_height);
        break;
    }
    return FAILED(texture->surface->Unlock(nullptr)) ? kFxFailed : 0;
}

void CFxD3D7BaseStage::ConvertRowsYUV422(int width, int height, const std::uint8_t* src, int src_stride,
                                         std::uint8_t* texels, int pitch, int) {
    ZrlLiveTable.ZrlYuv422ToRgb32(width, height, texels, pitch, src, src_stride);
}

void CFxD3D7BaseStage::ConvertRowsRGB32(int width, int height, const std::uint8_t* src, int src_stride,
                                        std::uint8_t* texels, int pitch, int) {
    ZrlLiveTable.ZrlCopyRows(texels, pitch, src, src_stride, width * 4, height);
}

void CFxD3D7BaseStage::ConvertRowsRGB24(int width, int height, const std::uint8_t* src, int src_stride,
                                        std::uint8_t* texels, int pitch, int) {
    ZrlLiveTable.ZrlRgb24ToRgb32(width, height, texels, pitch, src, src_stride);
}

void CFxD3D7BaseStage::ConvertFieldRowsYUV422(int width, int height, const std::uint8_t* src, int src_stride,
                                              std::uint8_t* texels, int pitch, int) {
    FxTexConverters.FxYuv422FieldToRgb32(width, height, src, src_stride, texels, pitch);
}

// Takes rows 0, 2, 4 and so on, and every second pixel of each row at an 8-byte step. A 720x576
// frame fills 360x288 texels, with texel (x, y) taken from pixel (2x, 2y). Odd sides round down,
// so the last row or column is dropped.
void CFxD3D7BaseStage::ConvertFieldRowsRGB32(int width, int height, const std::uint8_t* src, int src_stride,
                                             std::uint8_t* texels, int pitch, int) {
    for (int y = 0; y < height / 2; ++y) {
        const std::uint8_t* s = src + static_cast<std::ptrdiff_t>(2 * y) * src_stride;
        auto* d = texels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width / 2; ++x)
            std::memcpy(d + 4 * x, s + 8 * x, 4);
    }
}

// Uses the same sampling for 24-bit pixels at a 6-byte step. Each texel gets 3 bytes, and its
// fourth byte is not written.
void CFxD3D7BaseStage::ConvertFieldRowsRGB24(int width, int height, const std::uint8_t* src, int src_stride,
                                             std::uint8_t* texels, int pitch, int) {
    for (int y = 0; y < height / 2; ++y) {
        const std::uint8_t* s = src + static_cast<std::ptrdiff_t>(2 * y) * src_stride;
        auto* d = texels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width / 2; ++x)
            std::memcpy(d + 4 * x, s + 6 * x, 3);
    }
}
