/*
 * Turns a tagged-file error code into the name of its enumerator, using a table indexed by the
 * code.
 */
#include "fxcore/FxFileError.h"

#include <cstring>

namespace {

constexpr const char* kNames[] = {
    "FXFILE_ERROR_NONE",          "FXFILE_ERROR_NOT_INITIALIZED", "FXFILE_ERROR_FILE_NOT_FOUND",
    "FXFILE_ERROR_INVALID_FILE",  "FXFILE_ERROR_WRITE_FILE",      "FXFILE_ERROR_READ_FILE",
    "FXFILE_ERROR_TMP_FILE",      "FXFILE_ERROR_READ_ONLY",       "FXFILE_ERROR_INVALID_OFFSET",
    "FXFILE_ERROR_EOF",           "FXFILE_ERROR_INDEX_INVALID",   "FXFILE_ERROR_CREATE_TAG",
    "FXFILE_ERROR_TAG_EXIST",     "FXFILE_ERROR_OUT_OF_MEMORY",   "FXFILE_ERROR_LINKED",
    "FXFILE_ERROR_UNKNOWN",
};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == 16);

}  // namespace

int FxFileErrorName(DWORD code, char* buffer) {
    // Codes past the table give the empty text. buffer may be NULL, and then only the 1 or 0
    // result tells whether the code is known.
    if (code >= 16) {
        if (buffer)
            buffer[0] = '\0';
        return 0;
    }
    if (buffer) {
        static_assert(sizeof("FXFILE_ERROR_NOT_INITIALIZED") <= kFxFileErrorNameSize);
        std::strcpy(buffer, kNames[code]);
    }
    return 1;
}
