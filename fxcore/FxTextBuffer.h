#pragma once

#include <cstdarg>

#include "fxcore/FxBuffer.h"

class CFxCommonClient;

// A growable NUL-terminated UTF-8 text; the count includes the terminator. An
// allocation failure leaves the previous text.
class CFxTextBuffer : public CFxBuffer {
public:
    CFxTextBuffer();
    static CFxTextBuffer CFxTextBufferFromId(UINT id);
    CFxTextBuffer(CFxTextBuffer&& other) noexcept;

    // Loads a string resource of any length (plug-in first, then common library).
    // Non-zero when the string is not empty.
    int LoadString(UINT id);
    int LoadStringFrom(CFxCommonClient& client, UINT id);
    // printf-formatted text of up to 65534 bytes; 0 (and an empty text) when the result
    // is empty or does not fit.
    int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int FormatV(const char* format, va_list arguments);
    int Assign(const char* text);
    int Append(const char* text);
    int Clear();
    int RemoveAll() override { return Clear(); }

    const char* GetText() const { return Bytes() ? reinterpret_cast<const char*>(Bytes()) : ""; }
    UINT GetLength() const { return GetCount() ? GetCount() - 1 : 0; }
    char* GetData() const { return reinterpret_cast<char*>(Bytes()); }
};
