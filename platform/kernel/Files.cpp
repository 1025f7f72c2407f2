#include "platform/kernel/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace zn::kernel {

namespace {

DWORD ErrorFromErrno(int error) {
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
    case EIO:
        return ERROR_WRITE_FAULT;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

BOOL Fail(int error) {
    SetLastError(ErrorFromErrno(error));
    return FALSE;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadWhole(const char* path, std::string& out) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int error = errno;
            close(fd);
            errno = error;
            return false;
        }
        if (n == 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return true;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

Error ErrnoError(const std::string& what, const std::filesystem::path& path, int error) {
    return Error{static_cast<unsigned>(ErrorFromErrno(error)), what + " " + path.string() + ": " + std::strerror(error)};
}

// Copies a name into a caller's buffer of MAX_PATH bytes.
bool CopyName(const std::string& name, LPSTR buffer) {
    if (name.size() >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return true;
}

}  // namespace

Result<void> ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    struct stat old {};
    bool had_old = stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / ("." + path.filename().string() + ".tmp-" + std::to_string(getpid()) + "-" +
                         std::to_string(counter++));
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, had_old ? (old.st_mode & 07777) : 0666);
        if (fd < 0 && errno != EEXIST)
            return ErrnoError("cannot create", temp, errno);
    }
    if (fd < 0)
        return ErrnoError("cannot create", temp, EEXIST);
    // The umask may have taken bits away from the replaced file's mode.
    if (had_old)
        fchmod(fd, old.st_mode & 07777);
    bool written = WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written || rename(temp.c_str(), path.c_str()) != 0) {
        if (written)
            error = errno;
        unlink(temp.c_str());
        return ErrnoError("cannot write", path, error);
    }
    // Make the rename itself durable.
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return {};
}

bool FileExists(const std::filesystem::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& folder, std::string_view name) {
    if (!IsSafePathComponent(name))
        return std::nullopt;
    std::filesystem::path exact = folder / std::string(name);
    struct stat info {};
    if (lstat(exact.c_str(), &info) == 0)
        return exact;
    std::error_code error;
    std::optional<std::string> best;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string entry = it->path().filename().string();
        // Several spellings: take the first in byte order, so the choice never depends on
        // the order of the folder.
        if (EqualsNoCase(entry, name) && (!best || entry < *best))
            best = entry;
    }
    if (!best)
        return std::nullopt;
    return folder / *best;
}

bool IsSafePathComponent(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    }
    return true;
}

}  // namespace zn::kernel

using namespace zn::kernel;

extern "C" {

DWORD GetTempPath(DWORD size, LPSTR buffer) {
    std::string folder = "/tmp";
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && tmpdir[0] == '/')
        folder = tmpdir;
    if (folder.back() != '/')
        folder += '/';
    if (!buffer || size <= folder.size())
        return static_cast<DWORD>(folder.size() + 1);
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<DWORD>(folder.size());
}

UINT GetTempFileName(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR buffer) {
    if (!path || !buffer || !path[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string base = path;
    if (base.back() != '/')
        base += '/';
    // At most three bytes of the prefix, never cutting a UTF-8 sequence.
    std::string head = prefix ? std::string(prefix).substr(0, 3) : std::string();
    while (!head.empty() && (static_cast<unsigned char>(head.back()) & 0x80) != 0) {
        std::size_t lead = head.size() - 1;
        while (lead > 0 && (static_cast<unsigned char>(head[lead]) & 0xC0) == 0x80)
            --lead;
        unsigned char c = static_cast<unsigned char>(head[lead]);
        std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (lead + length <= head.size())
            break;
        head.resize(lead);
    }
    base += head;
    auto name_of = [&](UINT number) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X.tmp", number);
        return base + hex;
    };
    if (unique != 0)
        return CopyName(name_of(unique & 0xFFFF), buffer) ? unique : 0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    UINT start = static_cast<UINT>((now.tv_nsec ^ (getpid() << 8)) & 0xFFFF);
    for (UINT i = 0; i < 0x10000; ++i) {
        UINT number = (start + i) & 0xFFFF;
        if (number == 0)
            continue;
        std::string name = name_of(number);
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            if (!CopyName(name, buffer)) {
                unlink(name.c_str());
                return 0;
            }
            return number;
        }
        if (errno != EEXIST)
            return Fail(errno);
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

BOOL DeleteFile(LPCSTR path) {
    if (!path)
        return Fail(EINVAL);
    struct stat info {};
    if (lstat(path, &info) == 0 && S_ISDIR(info.st_mode))
        return Fail(EACCES);
    return unlink(path) == 0 ? TRUE : Fail(errno);
}

BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES) {
    if (!path)
        return Fail(EINVAL);
    if (mkdir(path, 0777) == 0)
        return TRUE;
    return Fail(errno == ENOENT ? ENOTDIR : errno);
}

BOOL RemoveDirectory(LPCSTR path) {
    if (!path)
        return Fail(EINVAL);
    return rmdir(path) == 0 ? TRUE : Fail(errno);
}

BOOL MoveFile(LPCSTR existing, LPCSTR target) {
    if (!existing || !target)
        return Fail(EINVAL);
    if (renameat2(AT_FDCWD, existing, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return TRUE;
    if (errno != EINVAL && errno != ENOSYS)
        return Fail(errno);
    // A file system without RENAME_NOREPLACE: check, then rename.
    struct stat info {};
    if (lstat(target, &info) == 0)
        return Fail(EEXIST);
    return rename(existing, target) == 0 ? TRUE : Fail(errno);
}

BOOL CopyFile(LPCSTR existing, LPCSTR target, BOOL fail_if_exists) {
    if (!existing || !target)
        return Fail(EINVAL);
    std::string bytes;
    if (!ReadWhole(existing, bytes))
        return Fail(errno);
    if (!fail_if_exists) {
        auto result = ReplaceFileAtomically(target, bytes);
        if (!result) {
            SetLastError(result.Err().code);
            return FALSE;
        }
        return TRUE;
    }
    int fd = open(target, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    if (fd < 0)
        return Fail(errno);
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(target);
        return Fail(error);
    }
    return TRUE;
}

}  // extern "C"
