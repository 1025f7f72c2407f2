#pragma once

#include "fxcore/CFxStream.h"
#include "platform/kernel/File.h"

// A stream over a new file in the system's temporary folder (named "KWX....tmp"; "." when
// there is no temporary folder). The name is removed as soon as the file is open, so the
// file disappears when the stream closes, even when the process dies.
class CFxTempStream : public CFxStream {
public:
    CFxTempStream() = default;

    // 1 when the file was made; else FXFILE_ERROR_TMP_FILE and 0.
    int Create();
    bool IsOpen() const { return m_file.IsOpen(); }

    DWORD ReadAt(DWORD position, void* buffer, DWORD length) override;
    DWORD WriteAt(DWORD position, const void* buffer, DWORD length) override;
    DWORD GetSize() override { return m_size; }

private:
    zn::kernel::File m_file;
    DWORD m_size = 0;
};
