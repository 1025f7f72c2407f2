#pragma once

// Exact area averaging of an RGB32 picture into a smaller one: the resolve of a
// supersampled render target.

#include <cstdint>

#include "runtime/kernels/PixelTypes.h"

// Each destination pixel becomes the exact average of the source area it covers, in
// integer arithmetic (a source pixel is dw x dh units, a destination pixel sw x sh; sums
// divided by sw x sh, truncated). Needs FxAreaAverageHolds (else nothing is written); the
// fourth byte of the destination is not written. Strides may be negative.
bool FxAreaAverageHolds(int sw, int sh, int dw, int dh);
// With the runtime's live instruction set.
void FxAreaAverage(const std::uint8_t* src, std::int32_t src_stride, int sw, int sh, std::uint8_t* dst,
                   std::int32_t dst_stride, int dw, int dh);
// With a given one; every set gives the bytes of the plain form.
void FxAreaAverage(const std::uint8_t* src, std::int32_t src_stride, int sw, int sh, std::uint8_t* dst,
                   std::int32_t dst_stride, int dw, int dh, zn::runtime::Isa isa);
// The scalar reference.
void FxAreaAveragePlain(const std::uint8_t* src, std::int32_t src_stride, int sw, int sh, std::uint8_t* dst,
                        std::int32_t dst_stride, int dw, int dh);
