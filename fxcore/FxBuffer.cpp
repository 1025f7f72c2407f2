/*
 * Stores m_count elements of a fixed size in realloc'd storage whose capacity Grow and Shrink
 * round to the grow step through RoundToStep. InsertAt, SetAt, Add and RemoveAt all change the
 * count only through Grow or Shrink. Every size sum and product is checked against overflow before
 * memory is touched, so a refused request leaves the contents as they were.
 */
#include "fxcore/FxBuffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>

CFxBuffer::CFxBuffer(std::size_t element_size, UINT grow_step)
    : m_grow_step(grow_step ? grow_step : 1), m_element_size(element_size) {}

CFxBuffer::~CFxBuffer() { std::free(m_data); }

UINT CFxBuffer::SetGrowStep(UINT step) {
    UINT previous = m_grow_step;
    m_grow_step = step ? step : 1;
    return previous;
}

UINT CFxBuffer::RoundToStep(UINT count) const {
    // With step 8, count 13 rounds to (13+7)/8*8 = 16. A result beyond UINT gives 0, which Grow
    // catches through capacity < count.
    std::uint64_t rounded = (static_cast<std::uint64_t>(count) + m_grow_step - 1) / m_grow_step * m_grow_step;
    return rounded > std::numeric_limits<UINT>::max() ? 0 : static_cast<UINT>(rounded);
}

bool CFxBuffer::Reallocate(UINT capacity) {
    if (capacity == 0) {
        std::free(m_data);
        m_data = nullptr;
        m_capacity = 0;
        return true;
    }
    // This guards the byte product against overflow; when realloc fails, m_data still holds the
    // old block.
    if (capacity > std::numeric_limits<std::size_t>::max() / m_element_size)
        return false;
    void* data = std::realloc(m_data, capacity * m_element_size);
    if (!data)
        return false;
    m_data = static_cast<BYTE*>(data);
    m_capacity = capacity;
    return true;
}

UINT CFxBuffer::Reserve(UINT n) {
    if (n == 0)
        return m_capacity;
    // Refuses n when adding it to the capacity would wrap around.
    if (n > std::numeric_limits<UINT>::max() - m_capacity || !Reallocate(m_capacity + n))
        return 0;
    return m_capacity;
}

UINT CFxBuffer::Grow(UINT n) {
    if (n > std::numeric_limits<UINT>::max() - m_count)
        return 0;
    UINT count = m_count + n;
    if (count > m_capacity) {
        UINT capacity = RoundToStep(count);
        if (capacity < count || !Reallocate(capacity))
            return 0;
    }
    // New elements start zeroed so that a gap left by SetAt never holds stale bytes.
    if (n)
        std::memset(m_data + m_count * m_element_size, 0, n * m_element_size);
    m_count = count;
    return m_count;
}

UINT CFxBuffer::Shrink(UINT n) {
    // Take count 20, capacity 24 and step 8: removing 5 leaves 15, 9 > 8 free elements, so the
    // storage shrinks to 16. Removing 3 leaves 17, and 24 is kept.
    m_count = n >= m_count ? 0 : m_count - n;
    // An empty buffer gives its storage back; otherwise only a whole free step is.
    if (m_count == 0 || m_capacity - m_count > m_grow_step)
        Reallocate(RoundToStep(m_count));  // a failed reallocation keeps the old storage
    return m_count;
}

UINT CFxBuffer::Resize(UINT n) {
    if (n >= m_count)
        return n == m_count ? m_count : Grow(n - m_count);
    return Shrink(m_count - n);
}

int CFxBuffer::InsertAt(UINT index, const void* source, UINT n) {
    if (index > m_count)
        index = m_count;
    if (n == 0)
        return 1;
    // The tail is measured before Grow changes m_count.
    UINT tail = m_count - index;
    if (!Grow(n))
        return 0;
    BYTE* at = m_data + index * m_element_size;
    // The ranges overlap, so the tail is moved up n elements with memmove.
    std::memmove(at + n * m_element_size, at, tail * m_element_size);
    if (source)
        std::memcpy(at, source, n * m_element_size);
    else
        std::memset(at, 0, n * m_element_size);
    return 1;
}

int CFxBuffer::SetAt(UINT index, const void* source, UINT n) {
    // Prevents index + n from wrapping. Elements between the old count and index come zeroed from
    // Grow.
    if (index > std::numeric_limits<UINT>::max() - n)
        return 0;
    if (index + n > m_count && !Grow(index + n - m_count))
        return 0;
    if (n && source)
        std::memcpy(m_data + index * m_element_size, source, n * m_element_size);
    return 1;
}

int CFxBuffer::Add(const void* element) {
    UINT index = m_count;
    // Capping index at INT_MAX keeps the returned index representable and distinct from -1.
    if (index > static_cast<UINT>(std::numeric_limits<int>::max()) || !InsertOne(index, element))
        return -1;
    return static_cast<int>(index);
}

int CFxBuffer::RemoveAt(UINT index, UINT n) {
    if (index >= m_count)
        return 0;
    // With count 5, index 3 and n 10, n becomes 2.
    if (n > m_count - index)
        n = m_count - index;
    BYTE* at = m_data + index * m_element_size;
    std::memmove(at, at + n * m_element_size, (m_count - index - n) * m_element_size);
    Shrink(n);
    return 1;
}

int CFxBuffer::RemoveAll() {
    Reallocate(0);
    m_count = 0;
    return 1;
}
