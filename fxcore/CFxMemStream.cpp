/*
 * Keeps the stream's bytes in one realloc'd block. Reserve rounds a wanted size up to whole steps
 * of the granularity, and ReadAt, WriteAt and SetSize keep m_size within m_capacity and leave
 * m_position after the bytes they touched. A failed growth keeps the old block, so writes still
 * fill whatever capacity exists.
 */
#include "fxcore/CFxMemStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

CFxMemStream::CFxMemStream(DWORD granularity) : m_granularity(granularity ? granularity : 1) {}

CFxMemStream::~CFxMemStream() { std::free(m_buffer); }

bool CFxMemStream::Reserve(DWORD size) {
    if (size <= m_capacity)
        return true;
    // Rounded in 64 bits so sizes near 4 GiB cannot wrap: size 1500 with granularity 1024 gives
    // 2048, and a result above 32 bits is refused.
    std::uint64_t wanted = (std::uint64_t{size} + m_granularity - 1) / m_granularity * m_granularity;
    if (wanted > 0xFFFFFFFFu)
        return false;
    // On failure realloc leaves the old block valid, so m_buffer and m_capacity stay unchanged.
    auto* grown = static_cast<BYTE*>(std::realloc(m_buffer, static_cast<std::size_t>(wanted)));
    if (!grown)
        return false;
    m_buffer = grown;
    m_capacity = static_cast<DWORD>(wanted);
    return true;
}

DWORD CFxMemStream::ReadAt(DWORD position, void* buffer, DWORD length) {
    // A position equal to the size is accepted and reads 0 bytes.
    if (position > m_size) {
        m_error = FXFILE_ERROR_INVALID_OFFSET;
        return 0;
    }
    DWORD n = std::min(length, m_size - position);
    if (n)
        std::memcpy(buffer, m_buffer + position, n);
    m_position = position + n;
    return n;
}

DWORD CFxMemStream::WriteAt(DWORD position, const void* buffer, DWORD length) {
    std::uint64_t end = std::uint64_t{position} + length;
    if (end > 0xFFFFFFFFu) {
        m_error = FXFILE_ERROR_INVALID_OFFSET;
        return 0;
    }
    // A failed reserve only records the error; the write goes on into the capacity already held.
    if (!Reserve(static_cast<DWORD>(end)))
        m_error = FXFILE_ERROR_OUT_OF_MEMORY;
    if (position > m_capacity)
        return 0;
    DWORD n = std::min(length, m_capacity - position);
    // The gap between the old size and the position is zeroed: with size 10 and a write at 16,
    // bytes 10..15 become 0.
    if (position > m_size)
        std::memset(m_buffer + m_size, 0, position - m_size);
    if (n)
        std::memcpy(m_buffer + position, buffer, n);
    m_size = std::max(m_size, position + n);
    m_position = position + n;
    return n;
}

int CFxMemStream::SetSize(DWORD size) {
    if (!Reserve(size)) {
        m_error = FXFILE_ERROR_OUT_OF_MEMORY;
        return 0;
    }
    if (size > m_size)
        std::memset(m_buffer + m_size, 0, size - m_size);
    m_size = size;
    // Keeps the position from lying past a shortened end.
    m_position = std::min(m_position, m_size);
    return 1;
}
