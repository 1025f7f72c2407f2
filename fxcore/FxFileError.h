#pragma once

#include <cstddef>

#include "platform/base/WinTypes.h"

// Error codes of the tagged-file layer; every stream and file object keeps its last one.
enum FXFILE_ERROR : DWORD {
    FXFILE_ERROR_NONE = 0,
    FXFILE_ERROR_NOT_INITIALIZED = 1,
    FXFILE_ERROR_FILE_NOT_FOUND = 2,
    FXFILE_ERROR_INVALID_FILE = 3,
    FXFILE_ERROR_WRITE_FILE = 4,
    FXFILE_ERROR_READ_FILE = 5,
    FXFILE_ERROR_TMP_FILE = 6,
    FXFILE_ERROR_READ_ONLY = 7,
    FXFILE_ERROR_INVALID_OFFSET = 8,
    FXFILE_ERROR_EOF = 9,
    FXFILE_ERROR_INDEX_INVALID = 10,
    FXFILE_ERROR_CREATE_TAG = 11,
    FXFILE_ERROR_TAG_EXIST = 12,
    FXFILE_ERROR_OUT_OF_MEMORY = 13,
    FXFILE_ERROR_LINKED = 14,
    FXFILE_ERROR_UNKNOWN = 15,
};

// Room for the longest name and its terminator.
inline constexpr std::size_t kFxFileErrorNameSize = 32;

// Codes 0 to 15 copy their name ("FXFILE_ERROR_NONE", ...) into buffer and give 1; any
// other code gives the empty text and 0. buffer holds kFxFileErrorNameSize bytes.
int FxFileErrorName(DWORD code, char* buffer);
