#pragma once

// Paths of the installation folder (HKLM "DestDir"). Stored paths may be written with
// '\' and may begin ".\" or "./", meaning "inside the installation folder"; they are made
// absolute when read and written back as "./...".

#include <cstddef>
#include <string>

// The installation folder without a trailing '/'. Without a DestDir value (or an empty
// one): the folder of the running deliverable (the parent of Modules/ or Stages/ for a
// plug-in or stage). "" when DestDir is not an absolute path.
std::string FxGetDestDir();

// ".\x" or "./x" -> DestDir/x (separators made '/'); 1. Any other path (or no DestDir):
// copied unchanged; 0. A result that does not fit dst_size leaves dst empty and gives 0.
int FxMakeAbsolutePath(const char* src, char* dst, std::size_t dst_size = 256);
// A path inside DestDir -> "./rest"; 1. Otherwise copied unchanged; 0.
int FxMakeRelativePath(char* dst, const char* src, std::size_t dst_size = 256);
// The absolute form of path when it names an existing file; non-zero when found.
int FxFindFile(char* buffer, const char* path, std::size_t buffer_size = 256);
int FxFileExists(const char* path);

// The absolute path of the common library from HKLM "CommonDll" (default "Orvanta.so"):
// an absolute path as it stands, ".\x" against DestDir, and a bare file name inside
// DestDir. "" when it cannot be resolved safely (no DestDir, "..", a relative folder).
std::string FxCommonLibraryPath();
