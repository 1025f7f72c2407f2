#pragma once

// A/B frame mixers: blend sources A and B of a frame set into its output by a weight taken
// from a grey matte (high: A, low: B), optionally through an edge colour or a colour map.
//
// All three frames have the output's format and size; each frame's stride is used for its
// own rows. The matte is a 32-bit picture of the output's size of which only the first
// byte of each pixel is read. Offset is signed, gain 0..65535. Mixers check nothing:
// FxFindMixer (or CheckFormat) must have accepted the frames first.

#include <cstdint>

#include "runtime/FxFrameDesc.h"

// A mix through an 8-bit matte (one byte a pixel), for a stage whose matte nobody outside
// sees: the same bytes as the 32-bit form of the kind with the same matte values.
enum class FxMixKind { kMatte, kEdge, kMap };
struct FxGreyMix {
    FxMixKind kind = FxMixKind::kMatte;
    FxFrameSet* frames = nullptr;
    const std::uint8_t* matte = nullptr;  // 8 bits per pixel, the output's size
    int matte_stride = 0;
    const std::uint8_t* map = nullptr;  // kMap: the colour map in the output's format
    int map_stride = 0;
    int offset = 0;
    int gain = 0;
    std::uint32_t colour = 0;  // kEdge
};

class CFxMixer {
public:
    virtual int IsSupported() = 0;
    virtual int CheckFormat(const FxFrameDesc* frame) = 0;
    virtual void CrossFade32(FxFrameSet* frames, int weight) = 0;
    virtual void CrossFade24(FxFrameSet* frames, int weight) = 0;
    virtual void MatteMixYuv422(FxFrameSet* frames, const std::uint8_t* matte, int matte_stride, int offset,
                                int gain) = 0;
    virtual void MatteMixRgb32(FxFrameSet* frames, const std::uint8_t* matte, int matte_stride, int offset,
                               int gain) = 0;
    virtual void MatteMixRgb24(FxFrameSet* frames, const std::uint8_t* matte, int matte_stride, int offset,
                               int gain) = 0;
    virtual void EdgeMixYuv422(FxFrameSet* frames, const std::uint8_t* matte, int matte_stride, int offset, int gain,
                               std::uint32_t colour) = 0;
    virtual void EdgeMixRgb32(FxFrameSet* frames, const std::uint8_t* matte, int matte_stride, int offset, int gain,
                              std::uint32_t colour) = 0;
    virtual void EdgeMixRgb24(FxFrameSet* frames, const std::uint8_t* matte, int matte_stride, int offset, int gain,
                              std::uint32_t colour) = 0;
    virtual void MapMixRgb32(FxFrameSet* frames, const std::uint8_t* matte, int matte_stride,
                             const std::uint8_t* map, int map_stride, int offset, int gain) = 0;
    virtual void MapMixYuv422(FxFrameSet* frames, const std::uint8_t* matte, int matte_stride,
                              const std::uint8_t* map, int map_stride, int offset, int gain) = 0;
    virtual void MapMixRgb24(FxFrameSet* frames, const std::uint8_t* matte, int matte_stride,
                             const std::uint8_t* map, int map_stride, int offset, int gain) = 0;
    // The operation of mix.kind for the output's format, reading an 8-bit matte.
    virtual void MixGreyMatte(const FxGreyMix& mix) = 0;

protected:
    ~CFxMixer() = default;
};

// The first mixer of the module's candidates (MmxExtDual, MmxExt, MmxDual, Mmx, Plain)
// that runs at the module's CPU level and processor count and accepts the output frame,
// the matte and the map (each when given). Never null in practice: the plain mixer
// accepts everything.
CFxMixer* FxFindMixer(const FxFrameSet* frames, const FxFrameDesc* matte, const FxFrameDesc* map);
