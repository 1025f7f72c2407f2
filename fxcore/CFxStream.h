#pragma once

#include "fxcore/FxFileError.h"
#include "platform/base/WinTypes.h"

// A random-access byte stream with a current position and the last FXFILE_ERROR. Reads
// and writes return the bytes moved and leave the position after them; positions and
// lengths are 32-bit, as in the files the streams serve.
class CFxStream {
public:
    CFxStream() = default;
    virtual ~CFxStream() = default;
    CFxStream(const CFxStream&) = delete;
    CFxStream& operator=(const CFxStream&) = delete;

    virtual DWORD Read(void* buffer, DWORD length);
    virtual DWORD ReadAt(DWORD position, void* buffer, DWORD length) = 0;
    virtual DWORD Write(const void* buffer, DWORD length);
    virtual DWORD WriteAt(DWORD position, const void* buffer, DWORD length) = 0;
    // Copies length bytes of source (from source_position) to position, in chunks of at
    // most 1024 bytes; stops at a short read (taking the source's error) or a short
    // write. The bytes written.
    virtual DWORD CopyFrom(DWORD position, CFxStream* source, DWORD source_position, DWORD length);
    virtual DWORD GetSize() = 0;

    // Moves the current position; past the size: FXFILE_ERROR_INVALID_OFFSET and 0.
    int Seek(DWORD position);
    DWORD GetPosition() const { return m_position; }
    DWORD GetError() const { return m_error; }
    void SetError(DWORD error) { m_error = error; }

protected:
    DWORD m_error = FXFILE_ERROR_NONE;
    DWORD m_position = 0;
};
