#pragma once

// How the file layers decide what they may rewrite, and the small text helpers they share.

#include <cstddef>
#include <filesystem>
#include <string>

// Files are rewritten by writing a new file beside the old one and renaming it over, so
// a file may be rewritten when its folder takes new files and the file itself is not
// marked read-only. A file without any write permission bit counts as read-only even for
// the superuser (who ignores permission bits), as the read-only attribute did on the
// system this was designed for. A missing file may be created when its folder takes files.
bool FxMayRewriteFile(const std::filesystem::path& path);

// Reads a whole file; false when it cannot be read (missing, not a regular file).
bool FxReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// The number of bytes of text (length bytes) that fit max_bytes without splitting a
// UTF-8 sequence.
std::size_t FxUtf8FitLength(const char* text, std::size_t length, std::size_t max_bytes);

// Copies text (length bytes) into buffer of size bytes (size > 0), cut so that a UTF-8
// sequence is never split, and terminates it. The bytes copied.
std::size_t FxCopyTextCut(char* buffer, std::size_t size, const char* text, std::size_t length);
