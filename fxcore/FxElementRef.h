#pragma once

// A member slot that holds one counted object (fxcore/FxRef.h), such as a scene element:
// assigning goes through FxAssignRef (the new object gains a reference, the old one
// loses its own) and the destructor releases.

#include "fxcore/FxRef.h"

template <typename T>
class FxElementRef {
public:
    FxElementRef() = default;
    explicit FxElementRef(T* element) { Assign(element); }
    ~FxElementRef() { FxReleaseRef(m_element); }
    FxElementRef(const FxElementRef&) = delete;
    FxElementRef& operator=(const FxElementRef&) = delete;

    void Assign(T* element) { m_element = FxAssignRef(m_element, element); }
    void Reset() { Assign(nullptr); }

    T* Get() const { return m_element; }
    T* operator->() const { return m_element; }
    explicit operator bool() const { return m_element != nullptr; }

private:
    T* m_element = nullptr;
};
