#pragma once

// A shadow projection whose plane depth, light position, offset and scale are animated.

#include "scene/CFxProjectorMatrix.h"
#include "scene/CFxValue.h"
#include "fxcore/FxElementRef.h"

class CFxComposedTransform : public CFxProjectorMatrix {
public:
    // offset and scale may be null (no offset, scale 1).
    CFxComposedTransform(CFxFloatValue* depth, CFxVec3Value* light, CFxVec2Value* offset, CFxFloatValue* scale);

    // FX_EVENT_FRAME forgets the cached time.
    int Notify(std::uint32_t event, void* argument) override;
    void Evaluate(FxMatrix* out, const FxMatrix& world, float t) override;

private:
    FxElementRef<CFxFloatValue> m_depth;
    FxElementRef<CFxVec3Value> m_light;
    FxElementRef<CFxVec2Value> m_offset;
    FxElementRef<CFxFloatValue> m_scale;
    float m_cached_t = -1.0f;
    float m_cached_depth = -1.0f;
    FxVec3 m_cached_light{-1.0f, -1.0f, -1.0f};
    FxVec2 m_cached_offset{-1.0f, -1.0f};
};
