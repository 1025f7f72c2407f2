/*
 * Keeps a growable text in the byte buffer, with the terminator always counted. Resize sets the
 * byte count and the text is then written through GetData. Resource strings and formatted text are
 * produced by retrying into ever larger spaces until the result fits, and LoadStringFrom and
 * FormatV end each failure with Clear, which leaves a one-byte empty text.
 */
#include "fxcore/FxTextBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fxcore/FxCommonClient.h"

namespace {

constexpr UINT kLoadChunk = 256;
constexpr UINT kFormatLimit = 65535;

}  // namespace

CFxTextBuffer::CFxTextBuffer() : CFxBuffer(1, 1) { Clear(); }

CFxTextBuffer CFxTextBuffer::CFxTextBufferFromId(UINT id) {
    CFxTextBuffer text;
    text.LoadString(id);
    return text;
}

CFxTextBuffer::CFxTextBuffer(CFxTextBuffer&& other) noexcept : CFxBuffer(1, 1) {
    Clear();
    // Copies the text rather than taking other's storage, then empties other.
    Assign(other.GetText());
    other.Clear();
}

int CFxTextBuffer::Clear() {
    if (Resize(1) == 1)
        GetData()[0] = '\0';
    return 1;
}

int CFxTextBuffer::Assign(const char* text) {
    if (!text)
        text = "";
    UINT length = static_cast<UINT>(std::strlen(text));
    // Copy first: text may point into this buffer.
    CFxByteBuffer copy;
    if (!copy.SetAt(0, text, length + 1))
        return 0;
    if (Resize(length + 1) != length + 1)
        return 0;
    std::memcpy(GetData(), copy.GetData(), length + 1);
    return 1;
}

int CFxTextBuffer::Append(const char* text) {
    if (!text || !*text)
        return 1;
    if (GetCount() == 0 && !Clear())
        return 0;
    // Inserts just before the terminator: appending to "ab" writes at index 2, and the NUL moves
    // to the end.
    return InsertAt(GetCount() - 1, text, static_cast<UINT>(std::strlen(text)));
}

int CFxTextBuffer::LoadString(UINT id) {
    CFxCommonClient* client = CFxCommonClient::Global();
    if (!client) {
        Clear();
        return 0;
    }
    return LoadStringFrom(*client, id);
}

int CFxTextBuffer::LoadStringFrom(CFxCommonClient& client, UINT id) {
    UINT space = kLoadChunk;
    int length = 0;
    for (;;) {
        if (Resize(space) != space) {
            Clear();
            return 0;
        }
        length = client.LoadText(id, GetData(), static_cast<int>(space));
        if (length < 0)
            length = 0;
        // A string that came near the end of the space may have been cut (a cut never
        // splits a UTF-8 sequence, so it can end up to three bytes short): load again.
        if (static_cast<UINT>(length) + 4 < space || space >= kFormatLimit)
            break;
        // With space 256, a length of 251 stops the loop (255 < 256), but 252 grows space to 512.
        space += kLoadChunk;
    }
    GetData()[length] = '\0';
    Resize(static_cast<UINT>(length) + 1);
    return length != 0;
}

int CFxTextBuffer::Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result = FormatV(format, arguments);
    va_end(arguments);
    return result;
}

int CFxTextBuffer::FormatV(const char* format, va_list arguments) {
    if (!format) {
        Clear();
        return 0;
    }
    // Starts at twice the format length, at least 256 and at most 65535 bytes. Each failing try
    // doubles it, up to that limit.
    UINT size = std::max<UINT>(2 * static_cast<UINT>(std::strlen(format)), kLoadChunk);
    size = std::min(size, kFormatLimit);
    for (;;) {
        if (Resize(size) != size)
            break;
        va_list copy;
        // Each try needs its own copy, since vsnprintf consumes the va_list it is given.
        va_copy(copy, arguments);
        int written = std::vsnprintf(GetData(), size, format, copy);
        va_end(copy);
        if (written < 0)
            break;
        // vsnprintf returns the full length needed, so written < size means nothing was cut. For
        // example, 300 characters fail in 256 bytes, fit in the next 512, and the buffer is then
        // shrunk to 301.
        if (static_cast<UINT>(written) < size) {
            if (written == 0)
                break;
            Resize(static_cast<UINT>(written) + 1);
            return 1;
        }
        if (size >= kFormatLimit)
            break;
        size = std::min(size * 2, kFormatLimit);
    }
    Clear();
    return 0;
}
