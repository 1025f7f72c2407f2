/*
 * Builds the scalar rule table and chooses among the per-set tables. CPU feature tests run once
 * and are cached in function-local statics. WidestIsa ranks those tests, and RoutinesFor maps a
 * set to its table, falling back to the plain table.
 */
#include "runtime/kernels/ConvertKernels.h"
#include "runtime/kernels/ConvertScalar.h"
#include "runtime/kernels/PlainRoutineTable.h"

namespace zn::runtime {

const ZrlRoutineTable& PlainRoutines() { return kPlainRoutineTable; }

const ZrlRoutineTable& RuleRoutines() {
    // The RGB to YUV slots take the scalar form of the SIMD rule, so that the vector tables can be
    // compared with this one byte for byte.
    static constexpr ZrlRoutineTable kTable = {
        CopyRowsPlain,
        ConvertRows<RgbToYuv422RuleSpan<Rgb32Px>>,
        ConvertRows<Yuv422ToRgbSpan<Rgb32Px>>,
        ConvertRows<RgbToYuv422RuleSpan<Rgb24Px>>,
        ConvertRows<Yuv422ToRgbSpan<Rgb24Px>>,
        ConvertRows<RgbToRgbSpan<Rgb24Px, Rgb32Px>>,
        ConvertRows<RgbToRgbSpan<Rgb32Px, Rgb24Px>>,
        FillPlain<4, 1>,
        FillPlain<4, 2>,
        FillPlain<3, 1>,
    };
    return kTable;
}

bool CpuHasAvx2() {
    // The lambda runs once, and later calls return the cached flag.
    static const bool has = [] {
        __builtin_cpu_init();  // may run from a static initialiser, before libgcc's own
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

bool CpuHasAvx512() {
    static const bool has = [] {
        __builtin_cpu_init();
        // AVX-512 counts only when F, BW and VL are all present.
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl");
    }();
    return has;
}

bool CpuHasAvx512Vbmi() {
    static const bool has = [] {
        __builtin_cpu_init();
        return CpuHasAvx512() && __builtin_cpu_supports("avx512vbmi");
    }();
    return has;
}

// Never yields kPlain: SSE2 is taken as the floor.
Isa WidestIsa() { return CpuHasAvx512() ? Isa::kAvx512 : (CpuHasAvx2() ? Isa::kAvx2 : Isa::kSse2); }

const char* IsaName(Isa isa) {
    switch (isa) {
    case Isa::kPlain:
        return "plain";
    case Isa::kSse2:
        return "SSE2";
    case Isa::kAvx2:
        return "AVX2";
    case Isa::kAvx512:
        return "AVX-512";
    }
    return "?";
}

const ZrlRoutineTable& RoutinesFor(Isa isa) {
    switch (isa) {
    case Isa::kPlain:
        return PlainRoutines();
    case Isa::kSse2:
        return Sse2Routines();
    case Isa::kAvx2:
        return Avx2Routines();
    case Isa::kAvx512:
        return Avx512Routines();
    }
    // Reached only for a value outside the listed enumerators.
    return PlainRoutines();
}

}  // namespace zn::runtime
