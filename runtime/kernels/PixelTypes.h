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
// reference); the vector sets must give the same bytes. kAvx512 means AVX-512 F, BW and VL.
enum class Isa { kPlain, kSse2, kAvx2, kAvx512 };

// AVX2 with the operating system's support for its registers.
bool CpuHasAvx2();
// AVX-512 F, BW and VL with the operating system's support for their registers.
bool CpuHasAvx512();
// CpuHasAvx512() and the byte permutes of AVX-512 VBMI.
bool CpuHasAvx512Vbmi();
// The widest set this processor runs.
Isa WidestIsa();
// The set the image functions use: ZRL level 0 plain, 1 to 3 SSE2, 4 the widest set the
// processor has within the ZRL "Vector" limit. Set by ZrlInitCpu.
Isa LiveIsa();
// The set of a ZRL level under the limit ZrlInitCpu read.
Isa IsaOfLevel(int level);
// The "Vector" limit (1 SSE2, 2 AVX2, 3 AVX-512; anything else: none) applied to the
// widest set a processor has: never a set it lacks.
Isa VectorIsaWithin(std::uint32_t limit, Isa widest);
const char* IsaName(Isa isa);

inline std::uint8_t* RowAt(std::uint8_t* p, int stride, int y) { return p + static_cast<std::ptrdiff_t>(y) * stride; }
inline const std::uint8_t* RowAt(const std::uint8_t* p, int stride, int y) {
    return p + static_cast<std::ptrdiff_t>(y) * stride;
}

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace zn::runtime
