#pragma once

// The byte offset of a field of a settings record, in the form page controls and
// settings tables take it. A macro: offsetof needs the field's name.

#include <cstddef>
#include <cstdint>

#define ZN_OFFSET(record, field) static_cast<std::uint32_t>(offsetof(record, field))
