/*
 * Holds a still picture as a GDI bitmap and turns it into a stage texture. Load replaces any
 * earlier bitmap with one from a resource id or a file path, rejects empty bitmaps and scales
 * pictures over the side limit into a 32-bit DIB; ReadBitmapSize then keeps their width, height,
 * depth and aspect. CreateResources runs ConvertBitmap once per loaded bitmap, creates the device
 * texture and its companion, and scales the texture rectangle when tiling is on. Select copies the
 * companion into the texture again when the stage's RestoreTexture returns non-zero.
 */
#include "scene/CFxImageTexture.h"

#include <cmath>
#include <cstdlib>

#include "fxcore/CFxStage.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxPaths.h"
#include "platform/gdi/Gdi.h"
#include "platform/res/Resources.h"
#include "runtime/Zrl.h"

namespace {

// The smallest side a scaled-down picture may keep.
constexpr int kMinScaledSide = 17;

}  // namespace

CFxImageTexture::CFxImageTexture() {
    m_linear = 1;
    // The depth stays 32 until a bitmap's own depth is read.
    m_bits = 32;
}

CFxImageTexture::~CFxImageTexture() {
    if (m_bitmap)
        DeleteObject(m_bitmap);
}

int CFxImageTexture::Load(const char* source, std::uint32_t flags) {
    // Stored first because LoadBitmap reads it to decide whether alpha is used.
    m_load_flags = flags;
    // The old bitmap is deleted first, so a failed load leaves no bitmap at all.
    if (m_bitmap) {
        DeleteObject(m_bitmap);
        m_bitmap = nullptr;
    }
    m_bitmap = LoadBitmap(source);
    if (!m_bitmap) {
        FxReportError(FX_ERR_BITMAP_LOAD);
        return 0;
    }
    return 1;
}

void CFxImageTexture::SetTiling(float u_scale, float v_scale) {
    m_tiled = 1;
    m_u_scale = u_scale;
    m_v_scale = v_scale;
}

void CFxImageTexture::SetTilingToFrame() { SetTiling(0.0f, 0.0f); }

void CFxImageTexture::ReadBitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    GetObject(bitmap, sizeof(info), &info);
    m_width = static_cast<std::uint16_t>(info.bmWidth);
    // GDI marks top-down bitmaps with a negative height, so its absolute value is used.
    m_height = static_cast<std::uint16_t>(std::abs(info.bmHeight));
    m_bits = info.bmBitsPixel;
    // A zero height gives an aspect of 1 instead of dividing by zero.
    m_picture_aspect = m_height ? static_cast<float>(m_width) / static_cast<float>(m_height) : 1.0f;
    m_aspect = m_picture_aspect;
}

HBITMAP CFxImageTexture::LoadBitmap(const char* source) {
    if (!source)
        return nullptr;
    CFxCommonClient* client = CFxCommonClient::Global();
    HBITMAP bitmap = nullptr;
    // A resource id is loaded through the common client; without a client, nothing is loaded from
    // either kind of source.
    if (IS_INTRESOURCE(source)) {
        if (client)
            bitmap = client->LoadBitmap(LOWORD(reinterpret_cast<ULONG_PTR>(source)));
    } else if (client && client->GetEntryPoints().FXSLoadImage) {
        char path[MAX_PATH];
        FxMakeAbsolutePath(source, path, sizeof(path));
        // An empty resolved path is not passed to the loader.
        if (path[0])
            bitmap = client->GetEntryPoints().FXSLoadImage(path);
    }
    if (!bitmap)
        return nullptr;
    BITMAP info{};
    // A bitmap with no width or height is deleted and counts as a failed load.
    if (!GetObject(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight == 0) {
        DeleteObject(bitmap);
        return nullptr;
    }
    // Decided from the source depth before LimitSize, whose scaled copy is always 32 bits.
    m_format_b = (m_load_flags && info.bmBitsPixel == 32) ? 8 : 0;
    bitmap = LimitSize(bitmap);
    if (bitmap)
        ReadBitmapSize(bitmap);
    // A newly loaded bitmap must go through ConvertBitmap again in CreateResources.
    m_converted = 0;
    return bitmap;
}

HBITMAP CFxImageTexture::ConvertBitmap(HBITMAP bitmap) { return bitmap; }

HBITMAP CFxImageTexture::LimitSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !GetObject(bitmap, sizeof(info), &info))
        return bitmap;
    const int width = info.bmWidth;
    const int height = std::abs(info.bmHeight);
    if (width <= kFxMaxImageSide && height <= kFxMaxImageSide)
        return bitmap;
    // For example, 2048 x 1536 gives scale min(0.5, 0.667) = 0.5, so 1024 x 768; 4096 x 40 gives
    // 0.25, so 1024 x 10, which is under the minimum side and fails.
    const float scale = std::fmin(static_cast<float>(kFxMaxImageSide) / static_cast<float>(width),
                                  static_cast<float>(kFxMaxImageSide) / static_cast<float>(height));
    const int new_width = static_cast<int>(static_cast<float>(width) * scale + 0.5f);
    const int new_height = static_cast<int>(static_cast<float>(height) * scale + 0.5f);
    HBITMAP scaled = nullptr;
    if (new_width >= kMinScaledSide && new_height >= kMinScaledSide) {
        void* bits = nullptr;
        scaled = zn::gdi::CreateTopDownDib32(new_width, new_height, &bits);
        if (scaled) {
            FxFrameDesc target;
            target.format = FX_PIXFMT_RGB32;
            target.width = new_width;
            target.height = new_height;
            target.stride = new_width * 4;
            target.bpp = 32;
            target.pixels = static_cast<std::uint8_t*>(bits);
            if (ZrlImageFromBitmap(&target, bitmap) != ZRL_OK) {
                DeleteObject(scaled);
                scaled = nullptr;
            }
        }
    }
    // The original is deleted whether or not scaling succeeded, so callers must use only the
    // returned bitmap.
    DeleteObject(bitmap);
    if (!scaled)
        FxReportError(FX_ERR_IMAGE_TOO_BIG);
    return scaled;
}

std::uint32_t CFxImageTexture::GetFlags() { return (m_tiled ? 32u : 16u) + (m_format_b ? 2u : 0u); }

int CFxImageTexture::Select(FxTexCoordRect* out, const FxDrawContext& context, std::uint32_t texture_stage) {
    if (m_texture && context.stage->RestoreTexture(m_texture) != 0)
        context.stage->CopyTexture(m_companion, m_texture);
    return CFxTexture::Select(out, context, texture_stage);
}

int CFxImageTexture::CreateResources(const FxStageReadyArgs& ready) {
    if (!m_converted) {
        // A missing bitmap counts as a failed conversion.
        HBITMAP converted = m_bitmap ? ConvertBitmap(m_bitmap) : nullptr;
        if (!converted) {
            FxReportError(FX_ERR_TEXTURE_CREATE);
            return 0;
        }
        // When conversion yields a new bitmap, the old one is deleted and the size and depth are
        // read again.
        if (converted != m_bitmap) {
            DeleteObject(m_bitmap);
            m_bitmap = converted;
            ReadBitmapSize(m_bitmap);
        }
        m_converted = 1;
    }
    m_created = 1;
    m_texture_size[0] = m_width;
    m_texture_size[1] = m_height;
    const int result = ready.stage->CreateTextureFromBitmap(m_texture_size, m_bits, m_format_b, m_bitmap,
                                                            &m_companion, &m_texture, &m_rect);
    if (result != 0 || !m_texture) {
        // A zero result without a texture, or the generic FX_ERR_FAILED, is reported as
        // FX_ERR_TEXTURE_CREATE; any other code is reported as it is.
        FxReportError(result == 0 || static_cast<DWORD>(result) == FX_ERR_FAILED ? FX_ERR_TEXTURE_CREATE
                                                                                    : static_cast<DWORD>(result));
        return 0;
    }
    // From the loaded aspect each time, so that repeated stage losses do not compound it.
    m_aspect = m_picture_aspect * (ready.format ? ready.format->pixel_aspect : 1.0f);
    ready.stage->CopyTexture(m_companion, m_texture);
    if (m_tiled && m_texture_size[0] && m_texture_size[1]) {
        // A scale of 0 repeats as often as the frame is larger: a 1920-wide frame over a 256-wide
        // texture gives 7.5 across. Without a frame format, the stored scale is used as it is.
        const float su = m_u_scale != 0.0f || !ready.format
                             ? m_u_scale
                             : static_cast<float>(ready.format->width) / static_cast<float>(m_texture_size[0]);
        const float sv = m_v_scale != 0.0f || !ready.format
                             ? m_v_scale
                             : static_cast<float>(ready.format->height) / static_cast<float>(m_texture_size[1]);
        // Only the right-hand u (corners 1 and 3) and the lower v (corners 2 and 3) are
        // multiplied; corner 0 is left unchanged.
        m_rect.corner[1].u *= su;
        m_rect.corner[3].u *= su;
        m_rect.corner[2].v *= sv;
        m_rect.corner[3].v *= sv;
    }
    return 1;
}
