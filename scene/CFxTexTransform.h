#pragma once

// Texture-coordinate transforms: map one rectangle to another at t. A transform may hold
// an inner transform that is applied before it.

#include "fxcore/FxElementRef.h"
#include "fxcore/FxTexCoordRect.h"
#include "scene/CFxSceneElement.h"

class CFxTexTransform : public CFxSceneElement {
public:
    int Notify(std::uint32_t event, void* argument) override {
        return FxNotifyElement(m_inner.Get(), event, argument);
    }
    virtual void Map(FxTexCoordRect* out, float t, const FxTexCoordRect& in) = 0;

    CFxTexTransform* GetInner() const { return m_inner.Get(); }
    void SetInner(CFxTexTransform* inner) { m_inner.Assign(inner); }

    // The whole chain, the innermost transform first.
    void MapChain(FxTexCoordRect* out, float t, const FxTexCoordRect& in) {
        FxTexCoordRect mapped = in;
        if (m_inner)
            m_inner->MapChain(&mapped, t, in);
        Map(out, t, mapped);
    }

private:
    FxElementRef<CFxTexTransform> m_inner;
};
