#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace zn {

// Appends one code point as UTF-8; surrogates and values past U+10FFFF become U+FFFD,
// so the text stays valid whatever a caller passes.
inline void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence at the start of non-empty `text` (1 to 4),
// 0 when there is none: a stray or missing continuation byte, an overlong form, a
// surrogate or a value past U+10FFFF.
inline std::size_t Utf8SequenceLength(std::string_view text) {
    const auto b0 = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t min_value = 0;
    char32_t value = 0;
    if (b0 < 0x80)
        return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, min_value = 0x80, value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, min_value = 0x800, value = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, min_value = 0x10000, value = b0 & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (b & 0x3F);
    }
    if (value < min_value || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

// The offset of the first byte that does not begin a well-formed sequence, or nothing when
// all of `text` is UTF-8.
inline std::optional<std::size_t> FirstInvalidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text.substr(i));
        if (length == 0)
            return i;
        i += length;
    }
    return std::nullopt;
}

inline bool IsValidUtf8(std::string_view text) { return !FirstInvalidUtf8(text); }

// The code point at s[i], advancing i past it; a byte that does not begin a well-formed
// sequence gives U+FFFD and advances by one, so a scan always ends.
inline char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const std::size_t length = Utf8SequenceLength(s.substr(i));
    if (length == 0) {
        ++i;
        return 0xFFFD;
    }
    const auto b0 = static_cast<unsigned char>(s[i]);
    char32_t cp = length == 1 ? b0 : b0 & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += length;
    return cp;
}

// The length of the longest prefix of `text` of at most `max_bytes` bytes that does not
// split a UTF-8 sequence.
inline std::size_t Utf8FitLength(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes)
        return text.size();
    std::size_t cut = max_bytes;
    // Continuation bytes are 10xxxxxx: step back to the lead byte the cut would split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

// Copies `text` into `buffer` of `size` bytes (size > 0), cut by Utf8FitLength to leave room
// for the terminator, and terminates it. Returns the bytes copied without the terminator.
inline std::size_t CopyUtf8Cut(char* buffer, std::size_t size, std::string_view text) {
    const std::size_t n = Utf8FitLength(text, size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

}  // namespace zn
