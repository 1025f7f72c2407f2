#include "fxcore/CFxTempStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/kernel/Kernel.h"

namespace {

int OpenNewTempFile(const char* folder) {
    char name[MAX_PATH];
    if (!GetTempFileName(folder, "KWX", 0, name))
        return -1;
    int fd = open(name, O_RDWR | O_CLOEXEC);
    DeleteFile(name);
    return fd;
}

}  // namespace

CFxTempStream::~CFxTempStream() {
    if (m_fd >= 0)
        close(m_fd);
}

int CFxTempStream::Create() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    m_size = 0;
    m_position = 0;
    char folder[MAX_PATH];
    DWORD length = GetTempPath(sizeof(folder), folder);
    if (length && length < sizeof(folder))
        m_fd = OpenNewTempFile(folder);
    if (m_fd < 0)
        m_fd = OpenNewTempFile(".");
    if (m_fd < 0) {
        m_error = FXFILE_ERROR_TMP_FILE;
        return 0;
    }
    return 1;
}

DWORD CFxTempStream::ReadAt(DWORD position, void* buffer, DWORD length) {
    if (m_fd < 0) {
        m_error = FXFILE_ERROR_NOT_INITIALIZED;
        return 0;
    }
    if (position > m_size) {
        m_error = FXFILE_ERROR_INVALID_OFFSET;
        return 0;
    }
    DWORD want = std::min(length, m_size - position);
    DWORD done = 0;
    while (done < want) {
        ssize_t n = pread(m_fd, static_cast<BYTE*>(buffer) + done, want - done, off_t{position} + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = FXFILE_ERROR_TMP_FILE;
            break;
        }
        done += static_cast<DWORD>(n);
    }
    m_position = position + done;
    return done;
}

DWORD CFxTempStream::WriteAt(DWORD position, const void* buffer, DWORD length) {
    if (m_fd < 0) {
        m_error = FXFILE_ERROR_NOT_INITIALIZED;
        return 0;
    }
    if (std::uint64_t{position} + length > 0xFFFFFFFFu) {
        m_error = FXFILE_ERROR_INVALID_OFFSET;
        return 0;
    }
    DWORD done = 0;
    while (done < length) {
        ssize_t n = pwrite(m_fd, static_cast<const BYTE*>(buffer) + done, length - done, off_t{position} + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = FXFILE_ERROR_TMP_FILE;
            break;
        }
        done += static_cast<DWORD>(n);
    }
    // A write past the end leaves a hole that reads as zeros.
    if (done)
        m_size = std::max(m_size, position + done);
    m_position = position + done;
    return done;
}
