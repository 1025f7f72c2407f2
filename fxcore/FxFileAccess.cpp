/*
 * Decides from POSIX permissions whether a file may be replaced, reads whole files, and cuts UTF-8
 * text to a byte limit at a sequence boundary.
 */
#include "fxcore/FxFileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool FxMayRewriteFile(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    // X_OK is needed as well, because a file can only be created and renamed into a folder that
    // can be searched.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return false;
    struct stat info {};
    // A missing file counts as rewritable once its folder has passed. Any other stat failure
    // refuses.
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISREG(info.st_mode) || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return access(path.c_str(), W_OK) == 0;
}

bool FxReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
    bytes.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    char chunk[8192];
    while (ok) {
        ssize_t n = read(fd, chunk, sizeof(chunk));
        // A read interrupted by a signal is retried. A result of 0 marks the end of the file.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

std::size_t FxUtf8FitLength(const char* text, std::size_t length, std::size_t max_bytes) {
    if (length <= max_bytes)
        return length;
    std::size_t cut = max_bytes;
    // Step back over continuation bytes to the start of the sequence that would be split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

std::size_t FxCopyTextCut(char* buffer, std::size_t size, const char* text, std::size_t length) {
    std::size_t n = FxUtf8FitLength(text, length, size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return n;
}
