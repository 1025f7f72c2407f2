/*
 * Implements the Windows-shaped file functions over POSIX calls, plus helpers used across the
 * platform: atomic replacement through a temporary file and a rename, bounded whole-file reads, a
 * check for whether a replacement can work, and case-insensitive name lookup. A folder's read-only
 * attribute is the presence of a .readonly entry inside it, and RemoveDirectory, FindFirstFile,
 * GetFileAttributes and SetFileAttributes all honour that marker. Folder searches are taken as a
 * snapshot into a FolderSearch in the handle table, sorted once, and walked by FindNextFile until
 * FindClose. Failures go to the thread's last error, mostly through ErrorFromErrno.
 */
#include "platform/kernel/Files.h"
#include "platform/kernel/ApiGuard.h"
#include "platform/kernel/HandleTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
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
#include <vector>
#include <algorithm>
#include <memory>

#include "platform/base/AsciiCase.h"
#include "platform/base/Utf8.h"
#include "platform/kernel/File.h"

namespace zn::kernel {

namespace {

// The file that stands for a folder's read-only attribute.
constexpr const char* kReadOnlyMarker = ".readonly";

// Sets the last error from an errno value and answers FALSE. Callers returning UINT also use it,
// as FALSE converts to their 0.
BOOL Fail(int error) {
    SetLastError(ErrorFromErrno(error));
    return FALSE;
}

// Same shape as File's messages: the action, the path and the strerror text, under the ERROR_ code
// from ErrorFromErrno.
Error ErrnoError(const std::string& what, const std::filesystem::path& path, int error) {
    return Error{static_cast<unsigned>(ErrorFromErrno(error)), what + " " + path.string() + ": " + std::strerror(error)};
}

// The writer's pid of a temporary ".<file name>.tmp-<pid>-<n>", 0 when the name is not one.
pid_t WriterOfTemporary(std::string_view name) {
    // Traced: ".a.txt.tmp-1234-7" finds the last ".tmp-" at 6, leaving "1234-7"; the dash at 4
    // splits two digit runs, so 1234 is returned. mark < 2 demands at least one name byte after
    // the leading dot. Pids longer than nine digits are refused before stol could overflow.
    constexpr std::string_view kMark = ".tmp-";
    const std::size_t mark = name.rfind(kMark);
    if (!name.starts_with('.') || mark == std::string_view::npos || mark < 2)
        return 0;
    name.remove_prefix(mark + kMark.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size())
        return 0;
    auto digits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
    if (!digits(name.substr(0, dash)) || !digits(name.substr(dash + 1)) || dash > 9)
        return 0;
    return static_cast<pid_t>(std::stol(std::string(name.substr(0, dash))));
}

// A writer killed between writing its temporary and renaming it leaves a full copy behind.
// The temporaries of every file of the folder whose writer no longer runs are removed: a
// live one may be about to rename its own.
void RemoveStaleTemporaries(const std::filesystem::path& folder) {
    std::error_code error;
    // Errors opening or walking the folder end the walk quietly, and the caller goes on.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const pid_t writer = WriterOfTemporary(it->path().filename().string());
        // This process's own temporaries are skipped: another thread may be in the middle of its
        // own replace.
        if (writer <= 0 || writer == getpid())
            continue;
        // kill with signal 0 only probes. Only ESRCH, no such process, removes the file, so a
        // writer owned by another user (EPERM) keeps its temporaries. A pid reused by a new
        // process keeps a stale file until that process ends.
        if (kill(writer, 0) != 0 && errno == ESRCH)
            unlink(it->path().c_str());
    }
}

// Copies a name into a caller's buffer of MAX_PATH bytes.
bool CopyName(const std::string& name, LPSTR buffer) {
    // The name needs room for its terminator, so at most MAX_PATH - 1 bytes fit.
    if (name.size() >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return true;
}

}  // namespace

// The bytes are written to a temporary beside the file and renamed over it, so a reader sees
// either the old bytes or all of the new ones. For /d/a.txt the temporary is
// /d/.a.txt.tmp-<pid>-<counter>.
Result<void> ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                   NewFileAccess access) {
    // Shared by every thread, so two threads of the process never build the same temporary name.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    const std::string temp_prefix = "." + path.filename().string() + ".tmp-";
    RemoveStaleTemporaries(folder);
    struct stat old {};
    // Only a regular file lends its permissions to the replacement.
    bool had_old = stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    std::filesystem::path temp;
    int fd = -1;
    // O_EXCL never opens an existing file. A name already taken is skipped and a new counter
    // tried, up to 100 times, while any other open error ends the call.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / (temp_prefix + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // The 07777 mask keeps the setuid, setgid and sticky bits along with the permissions. A
        // new file gets 0600 or 0666, which the umask may still reduce.
        const mode_t mode = had_old ? (old.st_mode & 07777) : access == NewFileAccess::kOwnerOnly ? 0600 : 0666;
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return ErrnoError("cannot create", temp, errno);
    }
    if (fd < 0)
        return ErrnoError("cannot create", temp, EEXIST);
    // The umask may have taken bits away from the replaced file's mode.
    if (had_old)
        fchmod(fd, old.st_mode & 07777);
    // fsync before the rename puts the bytes on disk before the name points at them. errno is
    // saved at once because close may change it.
    bool written = WriteFully(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    int error = errno;
    // A close that fails after a good write still counts as a failed write.
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    // When the write succeeded, the error reported is the rename's. Either way the temporary is
    // removed.
    if (!written || rename(temp.c_str(), path.c_str()) != 0) {
        if (written)
            error = errno;
        unlink(temp.c_str());
        return ErrnoError("cannot write", path, error);
    }
    // Make the rename itself durable.
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure to open or sync the folder is ignored, because the file has already been replaced.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return {};
}

// True only for a regular file, after links are followed.
bool FileExists(const std::filesystem::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Refuses a file already larger than max_bytes before reading anything.
Result<std::string> ReadWholeFile(const std::filesystem::path& path, std::uint64_t max_bytes) {
    auto file = File::Open(path, FileAccess::kRead);
    if (!file)
        return file.Err();
    auto size = file->Size();
    if (!size)
        return size.Err();
    if (*size > max_bytes)
        return Error{ERROR_INVALID_DATA, "file too large: " + path.string()};
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(*size));
    // The size is a hint only: the file may grow while it is read.
    char chunk[65536];
    // Reads in 64 KiB chunks, each at the current length, until ReadAt returns 0. The limit is
    // checked again for each chunk, so a file that grows past max_bytes during the read still
    // fails.
    for (;;) {
        auto n = file->ReadAt(bytes.size(), chunk, sizeof chunk);
        if (!n)
            return n.Err();
        if (*n == 0)
            return bytes;
        if (bytes.size() + *n > max_bytes)
            return Error{ERROR_INVALID_DATA, "file too large: " + path.string()};
        bytes.append(chunk, *n);
    }
}

// Checks what ReplaceFileAtomically needs: write and search permission on the folder, so the
// temporary can be created and renamed.
bool MayReplaceFile(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return false;
    struct stat info {};
    // A missing file can be created; any other stat failure is a refusal.
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    // A file with no write bit at all is treated as read-only even where access() would allow
    // writing, as it does for root.
    if (!S_ISREG(info.st_mode) || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return access(path.c_str(), W_OK) == 0;
}

std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& folder, std::string_view name) {
    // Unsafe names are refused, so folder / name never leaves folder.
    if (!IsSafePathComponent(name))
        return std::nullopt;
    std::filesystem::path exact = folder / std::string(name);
    struct stat info {};
    // lstat is used, so the exact spelling wins even when it is a link whose target is missing.
    if (lstat(exact.c_str(), &info) == 0)
        return exact;
    std::error_code error;
    std::optional<std::string> best;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // With README and Readme both present, a search for "readme" takes README, because 'E'
        // sorts before 'e'. A walk error stops the scan, and the best match found so far is used.
        std::string entry = it->path().filename().string();
        // Several spellings: take the first in byte order, so the choice never depends on
        // the order of the folder.
        if (zn::EqualsNoCase(entry, name) && (!best || entry < *best))
            best = entry;
    }
    if (!best)
        return std::nullopt;
    return folder / *best;
}

// Rejects empty names, ".", "..", both kinds of slash and embedded NUL, so the name is a single
// entry of the folder it is joined to.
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

// TMPDIR is used only when it is absolute, and the folder always ends in '/'. A short buffer gets
// the size needed including the terminator; success answers the length without it. For "/tmp/", a
// size of 5 answers 6, and a size of 6 copies the text and answers 5.
DWORD GetTempPath(DWORD size, LPSTR buffer) {
    return zn::kernel::GuardApi<DWORD>(0, [&]() -> DWORD {
        std::string folder = "/tmp";
        if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && tmpdir[0] == '/')
            folder = tmpdir;
        if (folder.back() != '/')
            folder += '/';
        if (!buffer || size <= folder.size())
            return static_cast<DWORD>(folder.size() + 1);
        std::memcpy(buffer, folder.c_str(), folder.size() + 1);
        return static_cast<DWORD>(folder.size());
    });
}

UINT GetTempFileName(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR buffer) {
    return zn::kernel::GuardApi<UINT>(0, [&]() -> UINT {
        if (!path || !buffer || !path[0]) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        std::string base = path;
        if (base.back() != '/')
            base += '/';
        // At most three bytes of the prefix, never cutting a UTF-8 sequence.
        std::string_view head = prefix ? std::string_view(prefix) : std::string_view();
        head = head.substr(0, zn::Utf8FitLength(head, 3));
        base += head;
        auto name_of = [&](UINT number) {
            char hex[16];
            // Upper-case hex without padding: 0x1A2B becomes "1A2B.tmp" after the prefix.
            std::snprintf(hex, sizeof hex, "%X.tmp", number);
            return base + hex;
        };
        // A caller's number is used as given. No file is created, the name takes the number's low
        // 16 bits, and the whole value is returned: 0x12345 names "2345.tmp" and answers 0x12345.
        if (unique != 0)
            return CopyName(name_of(unique & 0xFFFF), buffer) ? unique : 0;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The starting point mixes the clock's nanoseconds with the pid, so processes start their
        // walks at different numbers. The loop still tries every one of the 65536 values.
        UINT start = static_cast<UINT>((now.tv_nsec ^ (getpid() << 8)) & 0xFFFF);
        for (UINT i = 0; i < 0x10000; ++i) {
            UINT number = (start + i) & 0xFFFF;
            // 0 is skipped because 0 is the failure result.
            if (number == 0)
                continue;
            std::string name = name_of(number);
            // O_EXCL reserves the name. The empty file is left in place for the caller.
            int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) {
                close(fd);
                // A name too long for the buffer removes the file just created, so nothing is left
                // behind.
                if (!CopyName(name, buffer)) {
                    unlink(name.c_str());
                    return 0;
                }
                return number;
            }
            // An error other than a taken name ends the search.
            if (errno != EEXIST)
                return Fail(errno);
        }
        // Reached only when every one of the 65535 names already exists.
        SetLastError(ERROR_FILE_EXISTS);
        return 0;
    });
}

BOOL DeleteFile(LPCSTR path) {
    if (!path)
        return Fail(EINVAL);
    struct stat info {};
    // lstat is used, so a link to a folder is deleted as a link, while a real folder is refused
    // with access denied.
    if (lstat(path, &info) == 0 && S_ISDIR(info.st_mode))
        return Fail(EACCES);
    return unlink(path) == 0 ? TRUE : Fail(errno);
}

BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES) {
    if (!path)
        return Fail(EINVAL);
    if (mkdir(path, 0777) == 0)
        return TRUE;
    // A missing parent (ENOENT) is reported as ERROR_PATH_NOT_FOUND.
    return Fail(errno == ENOENT ? ENOTDIR : errno);
}

BOOL RemoveDirectory(LPCSTR path) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        if (!path)
            return Fail(EINVAL);
        if (rmdir(path) == 0)
            return TRUE;
        // POSIX allows either ENOTEMPTY or EEXIST for a folder that is not empty.
        if (errno != ENOTEMPTY && errno != EEXIST)
            return Fail(errno);
        // A folder holding only its read-only marker counts as empty.
        const std::string marker = std::string(path) + "/" + kReadOnlyMarker;
        // If there is no marker to remove, the folder must hold other entries.
        if (unlink(marker.c_str()) != 0)
            return Fail(ENOTEMPTY);
        if (rmdir(path) == 0)
            return TRUE;
        const int error = errno;
        // Still not empty: the folder keeps its attribute.
        const int fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0)
            close(fd);
        // The error reported is the second rmdir's, not the marker's.
        return Fail(error);
    });
}

BOOL MoveFile(LPCSTR existing, LPCSTR target) {
    if (!existing || !target)
        return Fail(EINVAL);
    // RENAME_NOREPLACE lets the kernel refuse an existing target in the same step as the rename.
    if (renameat2(AT_FDCWD, existing, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return TRUE;
    if (errno != EINVAL && errno != ENOSYS)
        return Fail(errno);
    // A file system without RENAME_NOREPLACE: check, then rename.
    struct stat info {};
    // lstat is used, so even a dangling link at the target counts as existing.
    if (lstat(target, &info) == 0)
        return Fail(EEXIST);
    return rename(existing, target) == 0 ? TRUE : Fail(errno);
}

BOOL CopyFile(LPCSTR existing, LPCSTR target, BOOL fail_if_exists) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        if (!existing || !target)
            return Fail(EINVAL);
        // The whole source is read into memory first, under ReadWholeFile's size limit.
        auto read = ReadWholeFile(existing);
        if (!read) {
            SetLastError(read.Err().code);
            return FALSE;
        }
        const std::string& bytes = *read;
        if (!fail_if_exists) {
            // Overwriting goes through the atomic replacement, which keeps an existing target's
            // permissions.
            auto result = ReplaceFileAtomically(target, bytes);
            if (!result) {
                SetLastError(result.Err().code);
                return FALSE;
            }
            return TRUE;
        }
        // O_EXCL makes the existence test and the creation a single step.
        int fd = open(target, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        if (fd < 0)
            return Fail(errno);
        bool ok = WriteFully(fd, bytes.data(), bytes.size());
        int error = errno;
        if (close(fd) != 0 && ok) {
            ok = false;
            error = errno;
        }
        if (!ok) {
            // A partly written target is removed, so a failed copy leaves no file behind.
            unlink(target);
            return Fail(error);
        }
        return TRUE;
    });
}

// Folder searches live in the handle table; the entries are read and sorted at the first
// call, so later changes to the folder do not disturb a walk.
namespace {

// entries is the sorted snapshot. next is the index of the entry FindNextFile answers next, which
// is 1 after FindFirstFile.
class FolderSearch final : public KernelObject {
public:
    std::vector<WIN32_FIND_DATA> entries;
    std::size_t next = 0;
};

// A glob match that ignores ASCII case. '*' first tries an empty run, then consumes one name byte
// at a time; '?' takes exactly one byte. "*.TXT" matches "a.txt": '*' takes "a", then ".TXT"
// equals ".txt" after folding.
bool Matches(const char* pattern, const char* name) {
    if (*pattern == '\0')
        return *name == '\0';
    if (*pattern == '*')
        return Matches(pattern + 1, name) || (*name && Matches(pattern, name + 1));
    if (*name == '\0')
        return false;
    return (*pattern == '?' || zn::FoldAscii(*pattern) == zn::FoldAscii(*name)) && Matches(pattern + 1, name + 1);
}

// Orders by folded bytes, then breaks ties between spellings that differ only in case with strcmp.
// The order is therefore total and repeatable: "A.txt" comes before "a.txt".
bool LessNoCase(const WIN32_FIND_DATA& a, const WIN32_FIND_DATA& b) {
    for (std::size_t i = 0;; ++i) {
        const char x = zn::FoldAscii(a.cFileName[i]), y = zn::FoldAscii(b.cFileName[i]);
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        if (x == '\0')
            return std::strcmp(a.cFileName, b.cFileName) < 0;
    }
}

struct CloseFolder {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Any entry named .readonly counts, whatever its kind; lstat does not follow it.
bool IsMarkedReadOnly(const std::string& folder) {
    struct stat info {};
    return lstat((folder + "/" + kReadOnlyMarker).c_str(), &info) == 0;
}

// A folder's read-only bit comes only from the marker. A file's comes from whether this process
// may write it, so the same file can show different attributes to different users.
DWORD AttributesOf(const std::string& path, const struct stat& info) {
    if (S_ISDIR(info.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY | (IsMarkedReadOnly(path) ? FILE_ATTRIBUTE_READONLY : 0);
    return access(path.c_str(), W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

}  // namespace

HANDLE FindFirstFile(LPCSTR pattern, WIN32_FIND_DATA* data) {
    return zn::kernel::GuardApi<HANDLE>(INVALID_HANDLE_VALUE, [&]() -> HANDLE {
        if (!pattern || !data) {
            Fail(EINVAL);
            return INVALID_HANDLE_VALUE;
        }
        const std::string text(pattern);
        const std::size_t slash = text.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : text.substr(0, slash));
        const std::string mask = slash == std::string::npos ? text : text.substr(slash + 1);
        // Closed however the search ends, an allocation failure included.
        const std::unique_ptr<DIR, CloseFolder> dir(opendir(folder.c_str()));
        if (!dir) {
            // A missing folder is reported as ERROR_PATH_NOT_FOUND.
            Fail(errno == ENOENT ? ENOTDIR : errno);
            return INVALID_HANDLE_VALUE;
        }
        auto search = std::make_shared<FolderSearch>();
        while (const dirent* entry = readdir(dir.get())) {
            const char* name = entry->d_name;
            // Skipped: the dot entries, the marker, names too long for cFileName, and names the
            // mask rejects.
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || std::strcmp(name, kReadOnlyMarker) == 0 ||
                std::strlen(name) >= MAX_PATH || !Matches(mask.c_str(), name))
                continue;
            const std::string path = folder + "/" + name;
            struct stat info {};
            // stat follows links, and an entry it cannot read, such as a dangling link, is left
            // out.
            if (stat(path.c_str(), &info) != 0)
                continue;
            WIN32_FIND_DATA found{};
            found.dwFileAttributes = AttributesOf(path, info);
            // The 64-bit size is split in two: 5 GiB (0x140000000) gives high 1 and low
            // 0x40000000.
            found.nFileSizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(info.st_size) >> 32);
            found.nFileSizeLow = static_cast<DWORD>(info.st_size);
            std::strcpy(found.cFileName, name);
            search->entries.push_back(found);
        }
        // With no match no handle is created, so there is nothing to close.
        if (search->entries.empty()) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        // Sorted so the walk never depends on readdir's order.
        std::sort(search->entries.begin(), search->entries.end(), LessNoCase);
        *data = search->entries[0];
        search->next = 1;
        return HandleTable::Instance().Insert(search);
    });
}

BOOL FindNextFile(HANDLE handle, WIN32_FIND_DATA* data) {
    auto search = HandleTable::Instance().GetAs<FolderSearch>(handle);
    // A null data pointer is also reported as an invalid handle.
    if (!search || !data) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Reaching the end leaves the handle open; only FindClose removes it.
    if (search->next >= search->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = search->entries[search->next++];
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    // The kind is checked first, so FindClose never closes a handle of another kind.
    if (!HandleTable::Instance().GetAs<FolderSearch>(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return HandleTable::Instance().Close(handle) ? TRUE : FALSE;
}

DWORD GetFileAttributes(LPCSTR path) {
    return zn::kernel::GuardApi<DWORD>(INVALID_FILE_ATTRIBUTES, [&]() -> DWORD {
        struct stat info {};
        // stat follows links, so a link reports its target's attributes.
        if (!path || stat(path, &info) != 0) {
            Fail(path ? errno : EINVAL);
            return INVALID_FILE_ATTRIBUTES;
        }
        return AttributesOf(path, info);
    });
}

BOOL SetFileAttributes(LPCSTR path, DWORD attributes) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        struct stat info {};
        if (!path || stat(path, &info) != 0)
            return Fail(path ? errno : EINVAL);
        // Only folders take attributes. A file's read-only state comes from its permissions, which
        // this call does not change.
        if (!S_ISDIR(info.st_mode)) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        }
        const std::string marker = std::string(path) + "/" + kReadOnlyMarker;
        // Only FILE_ATTRIBUTE_READONLY has an effect; other bits are ignored. Setting it when the
        // marker already exists succeeds.
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            const int fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0)
                return Fail(errno);
            close(fd);
            return TRUE;
        }
        // Clearing an attribute that was not set succeeds.
        if (unlink(marker.c_str()) != 0 && errno != ENOENT)
            return Fail(errno);
        return TRUE;
    });
}

}  // extern "C"
