#include "runtime/kernels/MixKernels.h"

namespace zn::runtime {

// FIXME: vector matte bodies to come; the scalar rule gives the same bytes.
const MixBodies& Sse2MixBodies() { return RuleMixBodies(); }
const MixBodies& Avx2MixBodies() { return RuleMixBodies(); }

}  // namespace zn::runtime
