#pragma once

// Fixed character fields of the stage's records: UTF-8 text cut to the field without
// splitting a character, always terminated.

#include <cstddef>
#include <cstring>
#include <string_view>

inline std::size_t FxUtf8CutLength(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes)
        return text.size();
    std::size_t cut = max_bytes;
    // Step back over continuation bytes so that the cut falls before a lead byte.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

inline void FxCopyField(char* field, std::size_t field_size, std::string_view text) {
    const std::size_t length = FxUtf8CutLength(text, field_size - 1);
    std::memcpy(field, text.data(), length);
    std::memset(field + length, 0, field_size - length);
}
