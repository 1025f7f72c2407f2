#pragma once

// The alpha matte stage: per frame a matte layer gives a grey matte of the output size
// (8 bits per pixel, or the first byte of 32-bit pixels); the threshold T(t) and the softness q decide the mixer's offset 256 T and gain
// 256 q; a mixer then decides per pixel between A, B and optionally an edge colour or a
// colour map. The effect's BuildScene fills the five members.

#include <cstdint>
#include <vector>

#include "effects/alpha/CFxAlphaStage.h"
#include "effects/alpha/CFxMatteLayer.h"
#include "effects/alpha/CFxPictureLayer.h"
#include "scene/CFxValue.h"
#include "fxcore/FxElementRef.h"

struct FxYuv {
    float y, u, v;
};

// The edge colour in YUV terms; inputs and results 0..1.
FxYuv FxRgbToYuv(float red, float green, float blue);

class CFxAlphaMatteStage : public CFxAlphaStage {
public:
    ~CFxAlphaMatteStage() override;

    // The base broadcast, then softness, threshold, edge colour, colour map and matte
    // layer (each when set). The matte layer is always prepared for RGB32.
    int BroadcastToChildren(std::uint32_t event, void* argument) override;
    void ReleaseChildren() override;
    int MixFrame(const FxFrameRecord* record, FxFrameSet* frames) override;

    void SetMembers(CFxFloatValue* threshold, CFxFloatValue* softness, CFxColorValue* edge_colour);
    void SetMatteLayer(CFxMatteLayer* layer) { m_matte.Assign(layer); }
    void SetColourMap(CFxPictureLayer* layer) { m_colour_map.Assign(layer); }
    CFxMatteLayer* MatteLayer() const { return m_matte.Get(); }
    CFxMixer* Mixer() const { return m_mixer; }

private:
    void ReleaseMembers();
    // The mix through a 32-bit matte (a layer that draws one), by the output's format.
    void Mix32(const FxGreyMix& mix, int format);
    // The mix with the 8-bit matte turned by angle a band of rows at a time into a small
    // buffer (the layer's DrawRows), each band mixed as it is drawn.
    void MixByBands(float angle, const FxGreyMix& mix);

    FxElementRef<CFxFloatValue> m_softness;
    FxElementRef<CFxFloatValue> m_threshold;
    FxElementRef<CFxColorValue> m_edge_colour;
    FxElementRef<CFxMatteLayer> m_matte;
    FxElementRef<CFxPictureLayer> m_colour_map;
    std::vector<std::uint8_t> m_band;  // MixByBands' rows of the matte
};
