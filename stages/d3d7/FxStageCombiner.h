#pragma once

// The texture combiner the stage drives from a six-bit blend code: per device stage a
// two-bit stage code (bit 0 the texture's alpha, bit 1 its colour), the blend-factor and
// opacity bits shared by the stages, and one table row per code.

#include <array>
#include <cstdint>

// Global blend bits of the code.
inline constexpr std::uint32_t kFxBlendFactorBit = 0x04;
inline constexpr std::uint32_t kFxBlendOpacityBit = 0x20;

// Operations of the table beyond the Direct3D ones.
inline constexpr std::uint8_t kFxCombinePass = 255;       // keep the previous stage's result
inline constexpr std::uint8_t kFxCombineUndefined = 254;  // no combiner for this code
inline constexpr std::uint8_t kFxCombineThreshold = 253;  // alpha threshold by the blend factor

struct FxCombinerCell {
    std::uint8_t arg1;
    std::uint8_t arg2;
    std::uint8_t op;
};

// Device stage 0 {colour, alpha}, then device stage 1 {colour, alpha}.
struct FxCombinerRow {
    FxCombinerCell colour0, alpha0, colour1, alpha1;

    const FxCombinerCell& Colour(int stage) const { return stage == 0 ? colour0 : colour1; }
    const FxCombinerCell& Alpha(int stage) const { return stage == 0 ? alpha0 : alpha1; }
};
static_assert(sizeof(FxCombinerRow) == 12);

using FxCombinerTable = std::array<FxCombinerRow, 64>;

const FxCombinerTable& FxStageCombinerTable();

// The blend code of a stage count n, the stage codes of device stages 0 and 1 and the
// global bits.
constexpr std::uint32_t FxBlendCode(std::uint32_t stage_count, std::uint32_t code0, std::uint32_t code1,
                                    std::uint32_t global_bits) {
    const std::uint32_t global = global_bits & (kFxBlendFactorBit | kFxBlendOpacityBit);
    if (stage_count == 0)
        return global;
    return (code0 & 3) | global | (stage_count == 2 ? (code1 & 3) << 3 : 0);
}
