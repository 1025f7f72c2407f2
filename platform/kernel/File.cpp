/*
 * Puts POSIX descriptors behind Windows-style errors. ErrorFromErrno turns errno into an ERROR_
 * code, and FileError adds a text naming the action and the file. File owns one descriptor, plus a
 * path used only in messages. Open refuses anything but a regular file. ReadAt and WriteAt use
 * positional calls, so they never move the descriptor's shared file offset. Every loop retries
 * after EINTR and goes on after a short transfer.
 */
#include "platform/kernel/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/kernel/WinError.h"

namespace zn::kernel {

namespace {

// Builds the message from the action, the path and the strerror text, for example "cannot open
// /data/a.bin: No such file or directory", under the given ERROR_ code.
Error FileError(unsigned code, const char* what, const std::filesystem::path& path, int error) {
    return Error{code, std::string(what) + " " + path.string() + ": " + std::strerror(error)};
}

}  // namespace

// Several errno values collapse into one code: EACCES, EPERM, EISDIR, EROFS and EBUSY all become
// ERROR_ACCESS_DENIED. Any value not listed becomes ERROR_INVALID_PARAMETER.
unsigned ErrorFromErrno(int error) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EBUSY:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EIO:
        return ERROR_WRITE_FAULT;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

// Keeps the running total in done. A read of 0, the end of the file, ends the loop with a short
// count. An error returns -1 even when some bytes were already read.
ssize_t ReadFully(int fd, void* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, static_cast<char*>(buffer) + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

bool WriteFully(int fd, const void* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, static_cast<const char*>(data) + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

File::File(int fd, std::filesystem::path path) : m_fd(fd), m_path(std::move(path)) {}

File::~File() { Close(); }

// The source is left holding -1, so its destructor and Close do nothing.
File::File(File&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

// Closes the descriptor this object held before taking over the other's. The self check keeps a
// self-move from closing its own descriptor.
File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

// Any close error is ignored. Resetting to -1 makes a second Close, and the destructor after it,
// do nothing.
void File::Close() {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

Result<File> File::Open(const std::filesystem::path& path, FileAccess access) {
    // O_CLOEXEC keeps the descriptor out of programs started by exec.
    const int fd = open(path.c_str(), (access == FileAccess::kRead ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return FileError(ErrorFromErrno(error), "cannot open", path, error);
    }
    // Wrapped before the checks, so the descriptor is closed on both refusals below.
    File file(fd, path);
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return FileError(ErrorFromErrno(errno), "cannot open", path, errno);
    if (!S_ISREG(info.st_mode))
        return Error{ERROR_ACCESS_DENIED, "not a regular file: " + path.string()};
    return file;
}

Result<std::uint64_t> File::Size() const {
    struct stat info {};
    if (fstat(m_fd, &info) != 0)
        return FileError(ERROR_READ_FAULT, "cannot read", m_path, errno);
    return static_cast<std::uint64_t>(info.st_size);
}

// pread leaves the descriptor's file offset untouched, which lets the method be const. Each pass
// asks only for what is still missing, at position + done. A 0 return means the file has ended.
Result<std::size_t> File::ReadAt(std::uint64_t position, void* buffer, std::size_t length) const {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n =
            pread(m_fd, static_cast<char*>(buffer) + done, length - done, static_cast<off_t>(position + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileError(ERROR_READ_FAULT, "cannot read", m_path, errno);
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

Result<void> File::WriteAt(std::uint64_t position, const void* data, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n =
            pwrite(m_fd, static_cast<const char*>(data) + done, length - done, static_cast<off_t>(position + done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that stores nothing is reported as ENOSPC instead of being retried forever.
        if (n <= 0)
            return FileError(ERROR_WRITE_FAULT, "cannot write", m_path, n < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace zn::kernel
