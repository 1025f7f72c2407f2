/*
 * Provides a scratch stream backed by a new file in the temporary folder, or in the current folder
 * when that fails. Reads and writes take explicit positions, and m_size records the furthest byte
 * written so that reads stop there.
 */
#include "fxcore/CFxTempStream.h"

#include <algorithm>

#include "platform/kernel/Kernel.h"

namespace {

// Any failure returns a closed File, which Create takes as the signal to try the next folder.
zn::kernel::File OpenNewTempFile(const char* folder) {
    char name[MAX_PATH];
    if (!GetTempFileName(folder, "KWX", 0, name))
        return {};
    auto file = zn::kernel::File::Open(name, zn::kernel::FileAccess::kReadWrite);
    DeleteFile(name);
    return file ? std::move(*file) : zn::kernel::File();
}

}  // namespace

// Create drops any earlier file, size and position, so one stream can be made again.
int CFxTempStream::Create() {
    m_file.Close();
    m_size = 0;
    m_position = 0;
    char folder[MAX_PATH];
    DWORD length = GetTempPath(sizeof(folder), folder);
    // A length at or above the buffer size means the path did not fit, and then only "." is tried.
    if (length && length < sizeof(folder))
        m_file = OpenNewTempFile(folder);
    if (!m_file.IsOpen())
        m_file = OpenNewTempFile(".");
    if (!m_file.IsOpen()) {
        m_error = FXFILE_ERROR_TMP_FILE;
        return 0;
    }
    return 1;
}

DWORD CFxTempStream::ReadAt(DWORD position, void* buffer, DWORD length) {
    if (!m_file.IsOpen()) {
        m_error = FXFILE_ERROR_NOT_INITIALIZED;
        return 0;
    }
    if (position > m_size) {
        m_error = FXFILE_ERROR_INVALID_OFFSET;
        return 0;
    }
    // With m_size 10, position 6 and length 8, want is 4.
    const DWORD want = std::min(length, m_size - position);
    auto read = m_file.ReadAt(position, buffer, want);
    const DWORD done = read ? static_cast<DWORD>(*read) : 0;
    if (done < want)
        m_error = FXFILE_ERROR_TMP_FILE;
    m_position = position + done;
    return done;
}

DWORD CFxTempStream::WriteAt(DWORD position, const void* buffer, DWORD length) {
    if (!m_file.IsOpen()) {
        m_error = FXFILE_ERROR_NOT_INITIALIZED;
        return 0;
    }
    // A position of 0xFFFFFFF0 with length 0x20 is refused, because the end would not fit in a
    // DWORD.
    if (std::uint64_t{position} + length > 0xFFFFFFFFu) {
        m_error = FXFILE_ERROR_INVALID_OFFSET;
        return 0;
    }
    if (!m_file.WriteAt(position, buffer, length)) {
        m_error = FXFILE_ERROR_TMP_FILE;
        return 0;
    }
    // A write past the end leaves a hole that reads as zeros.
    if (length)
        m_size = std::max(m_size, position + length);
    // A zero-length write still moves the position but leaves the size alone.
    m_position = position + length;
    return length;
}
