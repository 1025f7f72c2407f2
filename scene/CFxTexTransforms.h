#pragma once

// The three texture-coordinate transforms. Each maps the input corners P0 (top left),
// P1, P2, P3 to Q0..Q3 and copies the trailing values.

#include <cstdint>

#include "scene/CFxTexTransform.h"
#include "scene/CFxValue.h"

// A window of the input quad, in fractions of it with (0, 0) at its bottom left:
// origin and size tracks.
class CFxTexTransformTracks : public CFxTexTransform {
public:
    CFxTexTransformTracks(CFxVec2Value* origin, CFxVec2Value* size);
    int Notify(std::uint32_t event, void* argument) override;
    void Map(FxTexCoordRect* out, float t, const FxTexCoordRect& in) override;

protected:
    FxElementRef<CFxVec2Value> m_origin;
    FxElementRef<CFxVec2Value> m_size;
};

// A turn of the corners about their centre by the angle track's value (radians),
// corrected for the picture's aspect (the input's first trailing value).
class CFxTexTransformKeys : public CFxTexTransform {
public:
    explicit CFxTexTransformKeys(CFxFloatValue* angle);
    int Notify(std::uint32_t event, void* argument) override;
    void Map(FxTexCoordRect* out, float t, const FxTexCoordRect& in) override;

private:
    FxElementRef<CFxFloatValue> m_angle;
    bool m_cached = false;
    FxTexCoordRect m_cached_in{};
    FxTexCoordRect m_cached_out{};
    float m_cached_t = 0.0f;
    float m_cached_angle = 0.0f;
};

struct FxPixelRect {
    std::uint16_t x, y, width, height;
};

// Crops a frame down to the picture inside it: at blend 0 the rectangle is unchanged,
// at 1 it shows only the picture part of the frame. The vertical fractions are taken
// from the bottom of the quad (P2), as the stored formula has them; for a picture centred
// in its frame (letterbox, pillarbox) that is the same crop as from the top.
class CFxTexTransformCrop : public CFxTexTransform {
public:
    CFxTexTransformCrop(const FxPixelRect& frame, const FxPixelRect& picture, CFxFloatValue* blend = nullptr);
    int Notify(std::uint32_t event, void* argument) override;
    void Map(FxTexCoordRect* out, float t, const FxTexCoordRect& in) override;

private:
    float m_left = 0.0f, m_top = 0.0f, m_width = 0.0f, m_height = 0.0f;
    FxElementRef<CFxFloatValue> m_blend;
};
