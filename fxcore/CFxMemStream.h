#pragma once

#include "fxcore/CFxStream.h"

// A stream in growable memory. The capacity moves in whole steps of the granularity;
// writing past the size fills the gap with zeros.
class CFxMemStream : public CFxStream {
public:
    explicit CFxMemStream(DWORD granularity = 1024);
    ~CFxMemStream() override;

    DWORD ReadAt(DWORD position, void* buffer, DWORD length) override;
    // When the capacity cannot grow, keeps FXFILE_ERROR_OUT_OF_MEMORY and writes only
    // what fits.
    DWORD WriteAt(DWORD position, const void* buffer, DWORD length) override;
    DWORD GetSize() override { return m_size; }

    // Cuts (or zero-extends) the stream to size; 0 when memory is missing.
    int SetSize(DWORD size);
    const BYTE* GetData() const { return m_buffer; }
    BYTE* GetData() { return m_buffer; }

private:
    bool Reserve(DWORD size);

    DWORD m_granularity;
    DWORD m_capacity = 0;
    DWORD m_size = 0;
    BYTE* m_buffer = nullptr;
};
