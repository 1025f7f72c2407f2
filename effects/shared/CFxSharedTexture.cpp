/*
 * Turns a shared texture's loaded bitmap into a 32-bit top-down DIB whose alpha comes from the
 * source's bits, indexes, grey values or alpha, following the texture's invert, threshold and
 * source-alpha settings. ConvertBitmap marks the format only when a new DIB comes back. Register
 * records a registry as the owner, and the destructor removes the texture from that registry
 * again. The material node finds or makes the ramp texture on the stage-ready event and adds it as
 * an extra layer. It later reports that layer's slot and rect factors, plus the border's edge
 * factors at time t.
 */
#include "effects/shared/CFxSharedTexture.h"

#include <cstdlib>
#include <cstring>

#include "scene/CFxRenderDriver.h"
#include "platform/gdi/Gdi.h"
#include "platform/res/Resources.h"

namespace {

struct AlphaRule {
    bool invert;
    bool threshold;
    bool source_alpha;

    // Inversion is applied last, after any threshold; for example, 200 becomes 55.
    std::uint8_t Finish(std::uint8_t alpha) const { return invert ? static_cast<std::uint8_t>(255 - alpha) : alpha; }
    // A set bit gives 0 and a clear bit gives 255, before inversion.
    std::uint8_t FromBit(bool set) const { return Finish(set ? 0 : 255); }
    // With the threshold, the high bit decides: indexes 128 to 255 give 255 and 0 to 127 give 0.
    std::uint8_t FromIndex(std::uint8_t index) const { return Finish(threshold ? (index & 0x80 ? 255 : 0) : index); }
    std::uint8_t FromColour(const std::uint8_t* bgr) const {
        const int sum = bgr[0] + bgr[1] + bgr[2];
        // A sum of 384 or more means a mean of 128 or more; for example, (100, 150, 140) sums to
        // 390, giving 255 with the threshold and 130 without.
        return Finish(threshold ? (sum >= 384 ? 255 : 0) : static_cast<std::uint8_t>(sum / 3));
    }
    std::uint8_t FromAlpha(std::uint8_t alpha) const { return Finish(threshold ? (alpha & 0x80 ? 255 : 0) : alpha); }
};

// One source row into one destination row of BGRA pixels.
void ConvertRow(const std::uint8_t* src, std::uint8_t* dst, int width, int bits, const AlphaRule& rule) {
    for (int x = 0; x < width; ++x) {
        std::uint8_t* out = dst + 4 * x;
        switch (bits) {
        case 1: {
            // Pixels are packed high bit first; for example, x = 10 reads byte 1, bit 5.
            const std::uint8_t a = rule.FromBit((src[x >> 3] >> (7 - (x & 7))) & 1);
            // Grey sources fill all four channels with the same value.
            out[0] = out[1] = out[2] = out[3] = a;
            break;
        }
        case 8: {
            const std::uint8_t a = rule.FromIndex(src[x]);
            out[0] = out[1] = out[2] = out[3] = a;
            break;
        }
        default: {
            // For 24 and 32 bits the colour is copied as it is, and the alpha comes from the
            // source alpha only for 32 bits with source_alpha set.
            const std::uint8_t* p = src + x * (bits / 8);
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            out[3] = bits == 32 && rule.source_alpha ? rule.FromAlpha(p[3]) : rule.FromColour(p);
            break;
        }
        }
    }
}

}  // namespace

HBITMAP FxBitmapToAlphaDib(CFxSharedTexture* texture, HBITMAP bitmap) {
    DIBSECTION section{};
    // GetObject fills a full DIBSECTION only for a DIB section, so any other bitmap is returned
    // unconverted.
    if (!bitmap || GetObject(bitmap, sizeof(section), &section) != static_cast<int>(sizeof(section)))
        return bitmap;
    const BITMAP& bm = section.dsBm;
    const int bits = bm.bmBitsPixel;
    const int width = bm.bmWidth;
    const int height = std::abs(bm.bmHeight);
    if (bits != 1 && bits != 8 && bits != 24 && bits != 32)
        return bitmap;
    // Computed in 64 bits so that a wide row cannot overflow; for example, 10 pixels at 1 bit need
    // (10 + 7) / 8 = 2 bytes, and the stride must cover that.
    const long long row_bytes = (static_cast<long long>(width) * bits + 7) / 8;
    if (width <= 0 || height <= 0 || !bm.bmBits || bm.bmWidthBytes < row_bytes)
        return bitmap;
    void* dest_bits = nullptr;
    HBITMAP dib = zn::gdi::CreateTopDownDib32(width, height, &dest_bits);
    if (!dib)
        return bitmap;
    const AlphaRule rule{texture->GetInvert() != 0, texture->GetThreshold() != 0, texture->GetSourceAlpha() != 0};
    // A bottom-up source keeps its first row in memory at the bottom of the picture.
    const bool bottom_up = section.dsBmih.biHeight > 0;
    const auto* src = static_cast<const std::uint8_t*>(bm.bmBits);
    auto* dst = static_cast<std::uint8_t*>(dest_bits);
    for (int i = 0; i < height; ++i) {
        // In a bottom-up source, memory row 0 goes to the last destination row.
        const int row = bottom_up ? height - 1 - i : i;
        // The source is stepped by its own padded stride, the destination by width * 4.
        ConvertRow(src + static_cast<std::size_t>(i) * bm.bmWidthBytes, dst + static_cast<std::size_t>(row) * width * 4,
                   width, bits, rule);
    }
    // The input is deleted only on success, and the caller then holds the new DIB; every failure
    // path returns the input undeleted.
    DeleteObject(bitmap);
    return dib;
}

CFxSharedTexture::~CFxSharedTexture() {
    if (m_owner)
        m_owner->Remove(m_key, this);
}

std::uint32_t CFxSharedTexture::GetFlags() { return IsTiled() ? 36u : 20u; }

HBITMAP CFxSharedTexture::ConvertBitmap(HBITMAP bitmap) {
    HBITMAP converted = FxBitmapToAlphaDib(this, bitmap);
    // The format changes only when a new DIB came back.
    if (converted != bitmap)
        m_format_b = 8;
    return converted;
}

int CFxSharedTexture::Register(CFxResourceRegistry* registry, std::uint32_t key) {
    // On failure nothing is recorded, so the destructor removes only a texture that was
    // registered.
    if (!registry || !registry->Add(key, this, &m_owner))
        return 0;
    m_owner = registry;
    m_key = key;
    return 1;
}

CFxSharedTextureNode::CFxSharedTextureNode(CFxMaterialColors* colours, CFxTexture* picture, CFxVec2Value* border)
    : CFxMaterial(colours) {
    // Through AddTexture, so that the ramp lands in the slot after the picture.
    if (picture)
        AddTexture(picture, nullptr);
    m_border.Assign(border);
}

int CFxSharedTextureNode::Notify(std::uint32_t event, void* argument) {
    // Runs until a ramp layer is added, and only for a node with a border; if the texture cannot
    // be made, the next ready event tries again.
    if (event == FX_EVENT_STAGE_READY && m_border && m_ramp_slot == -1) {
        const auto* ready = static_cast<const FxStageReadyArgs*>(argument);
        // Without a driver the texture is still made and added, but Register refuses the null
        // registry, so the texture stays unowned.
        CFxResourceRegistry* registry = ready->driver ? &ready->driver->GetResources() : nullptr;
        auto* texture = registry ? static_cast<CFxSharedTexture*>(registry->Find(kFxRamp2DKey)) : nullptr;
        if (!texture) {
            texture = new (std::nothrow) CFxSharedTexture;
            if (texture) {
                texture->Load(MAKEINTRESOURCE(kFxRamp2DBitmap), 0);
                texture->SetLinear(1);
                texture->Register(registry, kFxRamp2DKey);
            }
        }
        if (texture)
            m_ramp_slot = AddTexture(texture, nullptr);
    }
    // The base and border results are combined with a bitwise and.
    int ok = CFxMaterial::Notify(event, argument);
    ok &= FxNotifyElement(m_border.Get(), event, argument);
    return ok;
}

void CFxSharedTextureNode::GetTextureInfo(FxTextureInfo* out) {
    CFxMaterial::GetTextureInfo(out);
    // Stays -1 when there is no ramp layer.
    out->edge_layer = m_ramp_slot;
    if (m_ramp_slot >= 0) {
        const FxTexCoordRect& rect = GetTexture(m_ramp_slot)->GetRect();
        out->u_factor = rect.trailing[1];
        out->v_factor = rect.trailing[2];
    }
}

void CFxSharedTextureNode::GetEdgeFactors(float* u, float* v, float t) {
    // Without a border the edge factors are (0, 0).
    const FxVec2 factors = FxEvaluateOr(m_border.Get(), t, FxVec2{0.0f, 0.0f});
    *u = factors.x;
    *v = factors.y;
}
