#pragma once

// Pixel types the kernel templates are written on, and the instruction sets a kernel
// family is bound for.

#include <cstddef>
#include <cstdint>

namespace zn::runtime {

struct Rgb32Px {
    static constexpr int kBytes = 4;
};
struct Rgb24Px {
    static constexpr int kBytes = 3;
};
struct Yuv422Px {
    static constexpr int kBytes = 2;
};

// kPlain is the scalar form of a family (for the SIMD-rule families, their exact
// reference); kSse2 and kAvx2 must give the same bytes.
enum class Isa { kPlain, kSse2, kAvx2 };

// AVX2 with the operating system's support for its registers.
bool CpuHasAvx2();

inline std::uint8_t* RowAt(std::uint8_t* p, int stride, int y) { return p + static_cast<std::ptrdiff_t>(y) * stride; }
inline const std::uint8_t* RowAt(const std::uint8_t* p, int stride, int y) {
    return p + static_cast<std::ptrdiff_t>(y) * stride;
}

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace zn::runtime
