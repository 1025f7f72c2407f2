#pragma once

// An open file, and the read and write loops every descriptor user of the platform shares:
// they go on after a signal interrupts a call (EINTR) and after a short transfer.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/base/Export.h"
#include "platform/base/Result.h"

namespace zn::kernel {

ZN_PLATFORM_API_BEGIN

// The system's error code (ERROR_...) for an errno value.
unsigned ErrorFromErrno(int error);

// Reads up to `size` bytes, stopping early only at the end of the file. The bytes read,
// or -1 with errno set.
ssize_t ReadFully(int fd, void* buffer, std::size_t size);
// Writes all `size` bytes; false with errno set when a write fails.
bool WriteFully(int fd, const void* data, std::size_t size);

enum class FileAccess { kRead, kReadWrite };

// A regular file opened by path; closed with the object. Errors carry the system's code
// (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_READ_FAULT...) and a text naming the file.
class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // An existing regular file (a link to one is followed); folders and devices are refused.
    static Result<File> Open(const std::filesystem::path& path, FileAccess access);

    bool IsOpen() const { return m_fd >= 0; }
    void Close();

    Result<std::uint64_t> Size() const;
    // Reads `length` bytes at `position`; fewer only where the file ends.
    Result<std::size_t> ReadAt(std::uint64_t position, void* buffer, std::size_t length) const;
    // Writes all `length` bytes at `position`; a write past the end leaves a hole of zeros.
    Result<void> WriteAt(std::uint64_t position, const void* data, std::size_t length);

private:
    File(int fd, std::filesystem::path path);

    int m_fd = -1;
    std::filesystem::path m_path;
};

ZN_PLATFORM_API_END

}  // namespace zn::kernel
