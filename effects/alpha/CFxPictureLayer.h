#pragma once

// A layer that draws a loaded picture into its frame: once fitted to the prepared frame
// (to exactly the size its motion needs), then per frame turned by the rotation track or
// shifted by the shake track, into the active area (fit) or the whole frame. The
// resized picture covers the view at every angle and shake, so nothing clears the view
// between frames.

#include <cstdint>

#include "effects/alpha/CFxLayer.h"
#include "effects/alpha/FxLayerDrawing.h"
#include "scene/CFxValue.h"
#include "fxcore/FxElementRef.h"

// Load flags.
enum FX_LAYER : std::uint32_t {
    FX_LAYER_KEEP_ASPECT = 1,  // keep the picture's aspect ratio (the picture covers the area)
    FX_LAYER_FLIP_H = 2,       // mirror left to right
    FX_LAYER_FLIP_V = 4,       // mirror top to bottom
};

// Pictures from tags and the sizes a picture is fitted to stay within this many pixels a
// side (a user picture's limit), so that no stored number asks for a huge allocation.
inline constexpr int kFxLayerMaxSide = 4096;
// A prepared picture may be larger than a user picture: the diagonal or shake margin of
// the largest frame a host may ask for.
inline constexpr int kFxLayerMaxFittedSide = 16384;

class CFxPictureLayer : public CFxLayer {
public:
    CFxPictureLayer();
    ~CFxPictureLayer() override;

    // Passes the event to the shake and rotation tracks first and ANDs their results.
    int Notify(std::uint32_t event, void* argument) override;
    void Release() override;
    int Draw(const FxFrameRecord& request) override;
    int SetFormat(const FxVideoFormat* format) override;

    // source above 0xFFFF: an image file name, loaded by the common library (508 recorded
    // on failure); else a bitmap resource id, the plug-in's first, then the common
    // library's (501). 1 on success.
    virtual int Load(const char* source, std::uint32_t flags);
    // Allocates a picture of (width, height) and resamples source (the loaded picture,
    // maybe viewed bottom-up) into it; 0 with the error recorded.
    virtual int ResizePicture(const FxFrameDesc& source, FxFrameDesc* resized, int width, int height);
    virtual void Rotate(const FxFrameDesc& destination, const FxFrameDesc& source, float angle);
    virtual void Shift(const FxFrameDesc& destination, const FxFrameDesc& source, float dx, float dy);
    // Draws what lies outside the active area (the picture layer draws nothing there).
    virtual void Refit() {}
    // The pixel format of the drawing.
    virtual int DrawingFormat() const { return FX_PIXFMT_RGB32; }

    // Motion, set by the builders before preparing: at most one track is used, rotation
    // first. Amplitudes are the largest shake offsets in pixels.
    void SetRotation(CFxFloatValue* rotation) { m_rotation.Assign(rotation); }
    void SetShake(CFxVec2Value* shake, float amplitude_x, float amplitude_y);
    void SetFit(bool fit) { m_fit = fit ? 1 : 0; }

    const FxFrameDesc& Picture() const { return m_picture; }
    const FxFrameDesc& View() const { return m_view; }
    std::uint32_t Flags() const { return m_flags; }

protected:
    FxLayerFields Fields() const;
    void FreePicture();

    std::int32_t m_fit = 1;
    std::uint32_t m_flags = 0;
    float m_shake_x = 0.0f;
    float m_shake_y = 0.0f;
    FxElementRef<CFxVec2Value> m_shake;
    FxElementRef<CFxFloatValue> m_rotation;
    float m_extra_angle = 0.0f;
    FxVideoFormat m_format{};
    std::int32_t m_margins_drawn = 0;
    FxFrameDesc m_view{};
    FxFrameDesc m_picture{};
};
