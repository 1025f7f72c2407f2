/*
 * Builds settings blocks with out-of-range contents. Each variant starts as a copy of the
 * defaults, has some bytes overwritten, and is resealed with FxReseal so its checksum holds again.
 * FxSweepFieldsOf turns a plug-in's setting rows into typed field locations. FxHostileBlocks uses
 * those locations, through EachField, to target floats, enums and texts one kind at a time, beside
 * fills that ignore fields. Put keeps every write inside the block.
 */
#include "effects/testing/FxHostileBlocks.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "effects/testing/FxEffectHost.h"
#include "fxcore/FxSettingsBlock.h"

namespace zn::effects::testing {

namespace {

// Bytes at the start of the record, after the settings header, that the whole-record fills leave
// at their defaults.
constexpr std::uint32_t kHead = sizeof(FxEffectParams);

struct HostileFloat {
    const char* what;
    float value;
};

constexpr HostileFloat kFloats[] = {
    {"NaN", std::numeric_limits<float>::quiet_NaN()},
    {"+inf", std::numeric_limits<float>::infinity()},
    {"-inf", -std::numeric_limits<float>::infinity()},
    {"1e30", 1e30f},
    {"-1e30", -1e30f},
};

template <typename T>
void Put(std::vector<std::uint8_t>& block, std::size_t at, T value) {
    // A write that would run past the block's end is dropped, so a field lying beyond a short
    // block stays untouched.
    if (at + sizeof(T) <= block.size())
        std::memcpy(block.data() + at, &value, sizeof(T));
}

// The block with every field of `kind` written by fill(block, field).
template <typename Fill>
FxHostileBlock EachField(const std::vector<std::uint8_t>& defaults, const std::vector<FxSweepField>& fields,
                         FxSweepField::Kind kind, std::string what, Fill fill) {
    // Field offsets count from the record's start, so the settings header size is added; fields of
    // other kinds keep their defaults.
    FxHostileBlock hostile{std::move(what), defaults};
    for (const FxSweepField& field : fields)
        if (field.kind == kind)
            fill(hostile.block, kFxSettingsHeaderSize + field.offset, field);
    // Resealed after every write, so the checksum covers the hostile bytes.
    FxReseal(hostile.block);
    return hostile;
}

}  // namespace

std::vector<FxSweepField> FxSweepFieldsOf(std::span<const FxSettingRow> rows) {
    std::vector<FxSweepField> fields;
    for (const FxSettingRow& row : rows) {
        switch (row.kind) {
        case FX_SETTING_FLOAT:
        case FX_SETTING_COLOUR:
            fields.push_back({FxSweepField::Kind::kFloat, row.offset, row.Size()});
            break;
        case FX_SETTING_ENUM: {
            // past is one beyond the largest allowed value: with a value list, its largest entry
            // plus 1 (values {0, 2, 7} give 8); otherwise row.max plus 1.
            std::uint32_t past = static_cast<std::uint32_t>(row.max) + 1;
            if (row.values && row.value_count)
                past = *std::max_element(row.values, row.values + row.value_count) + 1;
            fields.push_back({FxSweepField::Kind::kEnum, row.offset, 4, past});
            break;
        }
        case FX_SETTING_TEXT:
            fields.push_back({FxSweepField::Kind::kText, row.offset, row.Size()});
            break;
        // Rows of any other kind yield no field.
        default:
            break;
        }
    }
    return fields;
}

std::vector<FxHostileBlock> FxHostileBlocks(const std::vector<std::uint8_t>& defaults,
                                            const std::vector<FxSweepField>& fields) {
    std::vector<FxHostileBlock> blocks;
    const std::size_t first = kFxSettingsHeaderSize + kHead;
    for (const HostileFloat& f : kFloats) {
        FxHostileBlock hostile{std::string(f.what) + " in every word", defaults};
        // Steps of 4 from first, so the words align to the record's start; a trailing 1 to 3 bytes
        // keep their defaults.
        for (std::size_t at = first; at + 4 <= defaults.size(); at += 4)
            Put(hostile.block, at, f.value);
        FxReseal(hostile.block);
        blocks.push_back(std::move(hostile));
    }
    for (const auto& [what, byte] : {std::pair{"every byte 0xFF", '\xFF'}, std::pair{"every byte 'A'", 'A'}}) {
        FxHostileBlock hostile{what, defaults};
        std::memset(hostile.block.data() + first, byte, hostile.block.size() - first);
        FxReseal(hostile.block);
        blocks.push_back(std::move(hostile));
    }
    // These seven blocks come even without fields; fields of all three kinds add eight more, five
    // float, two enum and one text.
    if (fields.empty())
        return blocks;

    // has is indexed by the Kind values 0, 1 and 2 in declaration order, so a kind gets blocks
    // only if some field has it.
    bool has[3] = {};
    for (const FxSweepField& field : fields)
        has[static_cast<int>(field.kind)] = true;
    if (has[static_cast<int>(FxSweepField::Kind::kFloat)])
        for (const HostileFloat& f : kFloats)
            blocks.push_back(EachField(defaults, fields, FxSweepField::Kind::kFloat,
                                       std::string(f.what) + " in every float",
                                       [&](auto& block, std::size_t at, const FxSweepField& field) {
                                           // A float or colour field is a run of size / 4 floats,
                                           // and each gets the value; f is captured by reference,
                                           // which holds because EachField calls the lambda before
                                           // the loop moves on.
                                           for (std::uint32_t i = 0; i + 4 <= field.size; i += 4)
                                               Put(block, at + i, f.value);
                                       }));
    if (has[static_cast<int>(FxSweepField::Kind::kEnum)]) {
        blocks.push_back(EachField(defaults, fields, FxSweepField::Kind::kEnum, "every enum past its list",
                                   [](auto& block, std::size_t at, const FxSweepField& field) {
                                       // One value past the list (or past the range), which no
                                       // dialog writes.
                                       Put(block, at, field.past);
                                   }));
        blocks.push_back(EachField(defaults, fields, FxSweepField::Kind::kEnum, "every enum 0xFFFFFFFF",
                                   [](auto& block, std::size_t at, const FxSweepField&) {
                                       Put(block, at, std::uint32_t{0xFFFFFFFF});
                                   }));
    }
    if (has[static_cast<int>(FxSweepField::Kind::kText)])
        blocks.push_back(EachField(defaults, fields, FxSweepField::Kind::kText, "every text unterminated",
                                   [](auto& block, std::size_t at, const FxSweepField& field) {
                                       // The buffer is filled to its end with no terminating zero,
                                       // and left at its default if it would not fit in the block.
                                       if (at + field.size <= block.size())
                                           std::memset(block.data() + at, 'x', field.size);
                                   }));
    return blocks;
}

}  // namespace zn::effects::testing
