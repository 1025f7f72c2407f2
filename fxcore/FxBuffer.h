#pragma once

// The framework's growable buffers. All storage comes from the C heap; nothing throws.
// Failures are reported by results (0, or -1 from Add) and leave the buffer as it was.

#include <cstddef>

#include "platform/base/WinTypes.h"

// The shared interface and field layout of the three buffers: storage, grow step,
// capacity and count, in elements. The capacity always moves in whole grow steps.
class CFxBuffer {
public:
    CFxBuffer(std::size_t element_size, UINT grow_step);
    virtual ~CFxBuffer();
    CFxBuffer(const CFxBuffer&) = delete;
    CFxBuffer& operator=(const CFxBuffer&) = delete;

    // Returns the previous step. A step of 0 is taken as 1.
    UINT SetGrowStep(UINT step);
    // Adds exactly n elements of capacity; n = 0 asks for the capacity. 0 on failure.
    UINT Reserve(UINT n);
    // Adds n elements (zeroed) to the count; the new count, 0 on failure.
    UINT Grow(UINT n);
    // Removes n elements from the end; the new count.
    UINT Shrink(UINT n);
    UINT Resize(UINT n);
    UINT GetCount() const { return m_count; }
    UINT GetCapacity() const { return m_capacity; }

    // index is limited to the count; 1 on success, 0 when the storage cannot grow.
    int InsertAt(UINT index, const void* source, UINT n);
    int InsertOne(UINT index, const void* element) { return InsertAt(index, element, 1); }
    // Grows the count when index + n exceeds it; 1 on success.
    int SetAt(UINT index, const void* source, UINT n);
    // The new element's index, -1 on failure.
    int Add(const void* element);
    // 0 when index is at or past the count; n is limited to the elements present.
    int RemoveAt(UINT index, UINT n);
    // Frees the storage; CFxTextBuffer keeps an empty text instead.
    virtual int RemoveAll();

protected:
    BYTE* Bytes() const { return m_data; }
    std::size_t ElementSize() const { return m_element_size; }

private:
    bool Reallocate(UINT capacity);
    UINT RoundToStep(UINT count) const;

    BYTE* m_data = nullptr;
    UINT m_grow_step;
    UINT m_capacity = 0;
    UINT m_count = 0;
    std::size_t m_element_size;
};

// A growable array of pointer-sized elements. The owner sets the grow step.
class CFxPtrArray : public CFxBuffer {
public:
    explicit CFxPtrArray(UINT grow_step = 1) : CFxBuffer(sizeof(void*), grow_step) {}

    int InsertOne(UINT index, void* element) { return CFxBuffer::InsertOne(index, &element); }
    int Add(void* element) { return CFxBuffer::Add(&element); }
    void** GetData() const { return reinterpret_cast<void**>(Bytes()); }
    void* GetAt(UINT index) const { return index < GetCount() ? GetData()[index] : nullptr; }
};

// A growable byte array. The owner sets the grow step.
class CFxByteBuffer : public CFxBuffer {
public:
    explicit CFxByteBuffer(UINT grow_step = 1) : CFxBuffer(1, grow_step) {}

    int InsertOne(UINT index, BYTE element) { return CFxBuffer::InsertOne(index, &element); }
    int Add(BYTE element) { return CFxBuffer::Add(&element); }
    BYTE* GetData() const { return Bytes(); }
};
