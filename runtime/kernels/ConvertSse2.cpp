#include "runtime/kernels/ConvertKernels.h"

namespace zn::runtime {

// FIXME: vector rows to come; the scalar rule gives the same bytes.
const ZrlRoutineTable& Sse2Routines() { return RuleRoutines(); }
const ZrlRoutineTable& Avx2Routines() { return RuleRoutines(); }

}  // namespace zn::runtime
