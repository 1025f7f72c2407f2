#pragma once

// A grey bitmap of the common library (361 "TG2D", 360 "TG1D") used as an alpha channel
// and shared by every node of a scene through the driver's resource list, and the
// material node that adds it as a second layer whose coordinates the grid surface ramps
// over an animated border width: pictures that fade out towards their edges.

#include <cstdint>

#include "scene/CFxImageTexture.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxResourceRegistry.h"
#include "scene/CFxValue.h"

inline constexpr std::uint32_t kFxRamp2DKey = FxFourCC("TG2D");
inline constexpr std::uint32_t kFxRamp1DKey = FxFourCC("TG1D");
inline constexpr int kFxRamp2DBitmap = 361;
inline constexpr int kFxRamp1DBitmap = 360;

enum class FxAlphaRule : std::uint32_t {
    kValue = 0,      // the grey value (or the source alpha) as it is
    kThreshold = 1,  // only 0 or 255
};

class CFxSharedTexture : public CFxImageTexture {
public:
    CFxSharedTexture() = default;
    // Leaves its owner's list first.
    ~CFxSharedTexture() override;

    std::uint32_t GetFlags() override;
    HBITMAP ConvertBitmap(HBITMAP bitmap) override;

    // Registers the texture under key in the registry, which becomes its owner.
    int Register(CFxResourceRegistry* registry, std::uint32_t key);

    void SetInvert(std::uint32_t invert) { m_invert = invert; }
    void SetSourceAlpha(std::uint32_t source_alpha) { m_source_alpha = source_alpha; }
    void SetAlphaRule(FxAlphaRule rule) { m_threshold = static_cast<std::uint32_t>(rule); }
    std::uint32_t GetInvert() const { return m_invert; }
    std::uint32_t GetSourceAlpha() const { return m_source_alpha; }
    std::uint32_t GetThreshold() const { return m_threshold; }
    CFxResourceRegistry* GetOwner() const { return m_owner; }

private:
    std::uint32_t m_invert = 0;
    std::uint32_t m_source_alpha = 0;
    std::uint32_t m_threshold = 0;
    CFxResourceRegistry* m_owner = nullptr;
    std::uint32_t m_key = 0;
};

// The converted picture for a shared texture: a 32-bit top-down DIB of the same size
// whose alpha carries the source's grey values (1, 8, 24 and 32 bits; other depths and
// failures give the bitmap back unconverted). The texture's bits and alpha format follow
// the result.
HBITMAP FxBitmapToAlphaDib(CFxSharedTexture* texture, HBITMAP bitmap);

class CFxSharedTextureNode : public CFxMaterial {
public:
    // border: the edge factors (u, v) at t; without one there is no ramp layer.
    CFxSharedTextureNode(CFxMaterialColors* colours, CFxTexture* picture, CFxVec2Value* border);

    // The first ready event finds or makes the "TG2D" texture and adds it as a layer.
    int Notify(std::uint32_t event, void* argument) override;
    void GetTextureInfo(FxTextureInfo* out) override;
    void GetEdgeFactors(float* u, float* v, float t) override;

    int GetRampSlot() const { return m_ramp_slot; }
    CFxVec2Value* GetBorder() const { return m_border.Get(); }

private:
    FxElementRef<CFxVec2Value> m_border;
    int m_ramp_slot = -1;
};
