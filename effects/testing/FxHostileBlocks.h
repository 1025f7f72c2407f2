#pragma once

// Settings blocks that a host may hand over although no dialog writes them: non-finite and
// huge floats, enums outside their lists, texts without their terminating zero. Every
// block carries a valid checksum, as anyone can compute one.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "effects/shared/FxSettingRow.h"

namespace zn::effects::testing {

// A stored field of a settings record.
struct FxSweepField {
    enum class Kind { kFloat, kEnum, kText };
    Kind kind;
    std::uint32_t offset;    // from the start of the record (its size and used words)
    std::uint32_t size;      // bytes: 4 for each float of a run of floats, 4 for an enum, a text's buffer
    std::uint32_t past = 0;  // an enum: the first value past its listed ones
};

// The fields of a plug-in's settings rows: float and colour rows as floats, enum rows with
// the first value past their list (or range), text rows.
std::vector<FxSweepField> FxSweepFieldsOf(std::span<const FxSettingRow> rows);

struct FxHostileBlock {
    std::string what;
    std::vector<std::uint8_t> block;
};

// Variants of `defaults` (a whole block). Always, one block for each of NaN, +inf, -inf,
// 1e30 and -1e30 in every aligned word of the record past its size and used words, and one
// with every such byte 0xFF and one with every byte 'A' (no text ends, no enum is listed).
// With fields, one block per hostile float value in every float field, one with every enum
// at its `past` value and one at 0xFFFFFFFF, one with every text filled to its end; the
// other bytes keep their defaults.
std::vector<FxHostileBlock> FxHostileBlocks(const std::vector<std::uint8_t>& defaults,
                                            const std::vector<FxSweepField>& fields = {});

}  // namespace zn::effects::testing
