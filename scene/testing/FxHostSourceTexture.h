#pragma once

// Source A or B of the host as a texture for test plug-ins: made when the stage is
// ready at the frame's size, the host's frame uploaded whenever a mesh selects it, drawn
// one texel per pixel without filtering.

#include "scene/CFxRenderDriver.h"
#include "scene/CFxTexture.h"

class FxHostSourceTexture : public CFxTexture {
public:
    // source: 0 for A, 1 for B.
    explicit FxHostSourceTexture(int source) : m_source(source) {}

    int Notify(std::uint32_t event, void* argument) override;
    int Select(FxTexCoordRect* out, const FxDrawContext& context, std::uint32_t texture_stage) override;
    std::uint32_t GetFlags() override;

private:
    int m_source;
    CFxRenderDriver* m_driver = nullptr;
};
