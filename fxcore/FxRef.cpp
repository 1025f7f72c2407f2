#include "fxcore/FxRef.h"

CFxRefObject* FxAssignRef(CFxRefObject* old, CFxRefObject* new_object) {
    // Take the new reference first: assigning a slot its own value must not free it.
    if (new_object)
        ++new_object->m_ref_count;
    FxReleaseRef(old);
    return new_object;
}

void FxReleaseRef(CFxRefObject* object) {
    if (!object)
        return;
    if (object->m_ref_count-- == 1)
        delete object;
}
