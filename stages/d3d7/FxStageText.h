#pragma once

// Fixed character fields of the stage's records: UTF-8 text cut to the field without
// splitting a character, always terminated.

#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/base/Utf8.h"

inline void FxCopyField(char* field, std::size_t field_size, std::string_view text) {
    const std::size_t length = zn::Utf8FitLength(text, field_size - 1);
    std::memcpy(field, text.data(), length);
    std::memset(field + length, 0, field_size - length);
}
