/*
 * Generic stream operations built on the derived ReadAt, WriteAt and GetSize: Read and Write pass
 * the current position and let those calls move it, and CopyFrom moves bytes between two streams
 * through a stack chunk.
 */
#include "fxcore/CFxStream.h"

#include <algorithm>

DWORD CFxStream::Read(void* buffer, DWORD length) { return ReadAt(m_position, buffer, length); }

DWORD CFxStream::Write(const void* buffer, DWORD length) { return WriteAt(m_position, buffer, length); }

DWORD CFxStream::CopyFrom(DWORD position, CFxStream* source, DWORD source_position, DWORD length) {
    if (!source)
        return 0;
    BYTE chunk[1024];
    DWORD copied = 0;
    while (copied < length) {
        // A length of 2500 is moved as 1024, 1024 and 452 bytes.
        DWORD want = std::min<DWORD>(length - copied, sizeof(chunk));
        DWORD got = source->ReadAt(source_position + copied, chunk, want);
        DWORD put = got ? WriteAt(position + copied, chunk, got) : 0;
        copied += put;
        // Bytes of a short read are written before stopping; a source that set no error still
        // yields FXFILE_ERROR_INVALID_OFFSET.
        if (got < want) {
            m_error = source->GetError() ? source->GetError() : FXFILE_ERROR_INVALID_OFFSET;
            break;
        }
        // A short write keeps the error WriteAt recorded.
        if (put < got)
            break;
    }
    return copied;
}

int CFxStream::Seek(DWORD position) {
    // Seeking exactly to the size is allowed.
    if (position > GetSize()) {
        m_error = FXFILE_ERROR_INVALID_OFFSET;
        return 0;
    }
    m_position = position;
    return 1;
}
