#pragma once

#include "platform/base/WinTypes.h"

// Base of every reference-counted object of the scene graph. New objects start with a
// count of 0; the first FxAssignRef makes it 1. Counts are plain (one thread).
class CFxRefObject {
public:
    virtual ~CFxRefObject() = default;

    LONG m_ref_count = 0;
};

// Releases old, takes a reference on new_object (when not NULL) and returns it, so that
// slots are written "slot = FxAssignRef(slot, value)".
CFxRefObject* FxAssignRef(CFxRefObject* old, CFxRefObject* new_object);
// NULL -> nothing. Deletes the object when this was its last reference.
void FxReleaseRef(CFxRefObject* object);

template <typename T>
T* FxAssignRef(T* old, T* new_object) {
    return static_cast<T*>(FxAssignRef(static_cast<CFxRefObject*>(old), static_cast<CFxRefObject*>(new_object)));
}
