/*
 * Formats with std::to_chars and parses with std::from_chars, which do not use the locale.
 * Formatting left-pads to width and cuts at the buffer; parsing gives 0 on failure.
 */
#include "ui/FxEditNumber.h"

#include <algorithm>
#include <charconv>
#include <cstring>

void FxFormatEditNumber(char* out, std::size_t size, int width, int precision, double value) {
    if (!out || size == 0)
        return;
    char digits[400];
    auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed,
                                std::clamp(precision, 0, 40));
    const std::size_t length = result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - digits) : 0;
    // A failed conversion leaves length 0, so only padding is written. E.g. width 8, precision 2
    // and 3.5 give four spaces and "3.50".
    const std::size_t pad = width > 0 && static_cast<std::size_t>(width) > length ? width - length : 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < pad && at + 1 < size; ++i)
        out[at++] = ' ';
    const std::size_t copy = std::min(length, size - 1 - at);
    std::memcpy(out + at, digits, copy);
    out[at + copy] = 0;
}

double FxParseEditNumber(const char* text) {
    if (!text)
        return 0.0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    // from_chars rejects a leading '+', so it is skipped here. "+-" keeps its '+', so the parse
    // fails and gives 0.
    if (*text == '+' && text[1] != '-')
        ++text;
    double value = 0.0;
    auto result = std::from_chars(text, text + std::strlen(text), value);
    return result.ec == std::errc() ? value : 0.0;
}
