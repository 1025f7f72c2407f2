#include "runtime/kernels/ConvertKernels.h"
#include "runtime/kernels/ConvertScalar.h"
#include "runtime/kernels/PlainRoutineTable.h"

namespace zn::runtime {

const ZrlRoutineTable& PlainRoutines() { return kPlainRoutineTable; }

const ZrlRoutineTable& RuleRoutines() {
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
    static const bool has = [] {
        __builtin_cpu_init();  // may run from a static initialiser, before libgcc's own
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

}  // namespace zn::runtime
