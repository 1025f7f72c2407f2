#pragma once

// The conversion routine tables of each kernel form. Tests compare them: the vector
// tables must give exactly the bytes of RuleRoutines, and RuleRoutines stays within one
// level of PlainRoutines (identical for copies, fills, RGB24/RGB32 and YUV to RGB).

#include "runtime/Zrl.h"
#include "runtime/kernels/PixelTypes.h"

namespace zn::runtime {

const ZrlRoutineTable& PlainRoutines();
const ZrlRoutineTable& RuleRoutines();
const ZrlRoutineTable& Sse2Routines();
// Only to be called when CpuHasAvx2().
const ZrlRoutineTable& Avx2Routines();
// Only to be called when CpuHasAvx512().
const ZrlRoutineTable& Avx512Routines();
// The table of a set; the set must be one the processor runs.
const ZrlRoutineTable& RoutinesFor(Isa isa);

}  // namespace zn::runtime
