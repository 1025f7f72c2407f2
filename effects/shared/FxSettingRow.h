#pragma once

// One row per stored setting of an effect's settings record: where it lies, what kind of
// value it holds, its default, its range and the plain control that edits it. A plug-in's
// table of rows is the one place these facts are written; its defaults
// (FxWriteSettingDefaults), its settings guard (FxGuardSettings) and its plain controls
// (FxMakeRowControl) are made from it.
//
// Rows are literal data, written in constexpr tables:
//
//     inline constexpr std::array kMyRows{
//         FxSettingRow::Float("Sharp", offsetof(MyParams, sharp), 0.0f, -100.0f, 100.0f, 10.0f)
//             .Slider(kIdSharp, kIdSharpEdit, 4),
//         FxSettingRow::Flags("UseEdgeColor", offsetof(MyParams, use_edge), 0, 1).CheckBox(kIdUseEdge),
//     };
//
// and a shared sub-record's rows (effects/shared/FxGroupRows.h) joined in at the
// sub-record's offset with FxRowsAt and FxJoinRows. This header needs nothing but the
// standard library, so that tools may read the tables too.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

enum FX_SETTING_KIND : std::uint8_t {
    FX_SETTING_FLOAT,   // `count` floats (1..4), each held to [min, max]; a non-finite one takes its default
    FX_SETTING_INT,     // i32 held to [min, max]
    FX_SETTING_UINT,    // u32 held to [min, max]
    FX_SETTING_ENUM,    // u32, one of the listed values (min..max when none are listed); others take the default
    FX_SETTING_FLAGS,   // u32 of which only the bits of `mask` are kept
    FX_SETTING_COLOUR,  // RGBA, four floats held to 0..1; a non-finite component takes its default
    FX_SETTING_TEXT,    // char[text_size], ended within its size
    FX_SETTING_ENUM16,  // u16, one of min..max; others take the default
};

// The plain control a row declares. Controls a row cannot describe (files, XY pads, tabs,
// array groups, custom controls) are declared by the plug-in's code over the row's offset.
enum FX_ROW_CONTROL : std::uint8_t {
    FX_ROW_NO_CONTROL,
    FX_ROW_SLIDER,     // CFxSlider over [min, max] by step; edit_id with edit_width and edit_precision; label_id
    FX_ROW_CHECK_BOX,  // CFxCheckBox over mask (1 when the row has none), icon on the button
    FX_ROW_RADIOS,     // CFxRadioGroup: one button per value from id on, icons from icon on
    FX_ROW_ANGLE,      // CFxAngleControl over [min, max] by step (radians); edit as the slider's; mark
    FX_ROW_COLOUR,     // CFxColorControl: the "..." button id, swatch edit_id, second swatch label_id
    FX_ROW_HIDDEN,     // CFxHiddenValue over the row's bytes
};

struct FxRowControl {
    FX_ROW_CONTROL type = FX_ROW_NO_CONTROL;
    std::uint16_t id = 0;
    std::uint16_t edit_id = 0;
    std::uint16_t label_id = 0;
    std::uint16_t icon = 0;
    std::uint16_t edit_width = 0;
    std::uint16_t edit_precision = 0;
    float mark = 0.0f;
};

struct FxSettingRow {
    const char* key = nullptr;  // persistence key of its control; null: none of its own
    std::uint32_t offset = 0;   // from the start of the record (FxEffectParams)
    FX_SETTING_KIND kind = FX_SETTING_UINT;
    std::uint8_t count = 1;        // floats of a FX_SETTING_FLOAT row
    std::uint16_t text_size = 0;   // bytes of a FX_SETTING_TEXT row, terminator included
    float floats[4] = {};          // defaults of float and colour rows, per component
    std::uint32_t bits = 0;        // default of int (as its bits), uint, enum and flags rows
    const char* text = nullptr;    // default of a text row (null: empty)
    double min = 0.0, max = 0.0;   // range of float, int and uint rows, of an enum without a list
    double step = 0.0;             // the control's step
    std::uint32_t mask = 0;        // flags
    const std::uint32_t* values = nullptr;  // an enum's listed values
    std::uint8_t value_count = 0;
    FxRowControl control;

    // Bytes the row covers in the record.
    constexpr std::uint32_t Size() const {
        switch (kind) {
        case FX_SETTING_FLOAT:
            return 4u * count;
        case FX_SETTING_COLOUR:
            return 16;
        case FX_SETTING_TEXT:
            return text_size;
        case FX_SETTING_ENUM16:
            return 2;
        default:
            return 4;
        }
    }

    // Up to four floats under one key (a position, three angles), each in [min, max].
    template <std::size_t N>
    static constexpr FxSettingRow Floats(const char* key, std::uint32_t offset, const float (&defs)[N], float min,
                                         float max, float step = 1.0f) {
        static_assert(N >= 1 && N <= 4);
        FxSettingRow row = Base(key, offset, FX_SETTING_FLOAT);
        row.count = static_cast<std::uint8_t>(N);
        for (std::size_t i = 0; i < N; ++i)
            row.floats[i] = defs[i];
        row.min = min;
        row.max = max;
        row.step = step;
        return row;
    }
    // A float in [min, max]; step is its control's.
    static constexpr FxSettingRow Float(const char* key, std::uint32_t offset, float def, float min, float max,
                                        float step = 1.0f) {
        return Floats(key, offset, {def}, min, max, step);
    }
    static constexpr FxSettingRow Int(const char* key, std::uint32_t offset, std::int32_t def, std::int32_t min,
                                      std::int32_t max) {
        FxSettingRow row = Base(key, offset, FX_SETTING_INT);
        row.bits = static_cast<std::uint32_t>(def);
        row.min = min;
        row.max = max;
        return row;
    }
    // Without min and max: any value (an id, a code the row only carries).
    static constexpr FxSettingRow UInt(const char* key, std::uint32_t offset, std::uint32_t def,
                                       std::uint32_t min = 0, std::uint32_t max = 0xFFFFFFFF) {
        FxSettingRow row = Base(key, offset, FX_SETTING_UINT);
        row.bits = def;
        row.min = min;
        row.max = max;
        return row;
    }
    // The values first..last.
    static constexpr FxSettingRow Enum(const char* key, std::uint32_t offset, std::uint32_t def, std::uint32_t first,
                                       std::uint32_t last) {
        FxSettingRow row = Base(key, offset, FX_SETTING_ENUM);
        row.bits = def;
        row.min = first;
        row.max = last;
        return row;
    }
    // A 16-bit field holding one of the values first..last.
    static constexpr FxSettingRow Enum16(const char* key, std::uint32_t offset, std::uint16_t def,
                                         std::uint16_t first, std::uint16_t last) {
        FxSettingRow row = Base(key, offset, FX_SETTING_ENUM16);
        row.bits = def;
        row.min = first;
        row.max = last;
        return row;
    }
    // The listed values (a static array that outlives the row).
    template <std::size_t N>
    static constexpr FxSettingRow EnumOf(const char* key, std::uint32_t offset, std::uint32_t def,
                                         const std::uint32_t (&values)[N]) {
        static_assert(N >= 1 && N < 256);
        FxSettingRow row = Base(key, offset, FX_SETTING_ENUM);
        row.bits = def;
        row.values = values;
        row.value_count = static_cast<std::uint8_t>(N);
        return row;
    }
    static constexpr FxSettingRow Flags(const char* key, std::uint32_t offset, std::uint32_t def,
                                        std::uint32_t mask) {
        FxSettingRow row = Base(key, offset, FX_SETTING_FLAGS);
        row.bits = def;
        row.mask = mask;
        return row;
    }
    static constexpr FxSettingRow Colour(const char* key, std::uint32_t offset, float r, float g, float b,
                                         float a = 1.0f) {
        FxSettingRow row = Base(key, offset, FX_SETTING_COLOUR);
        row.floats[0] = r;
        row.floats[1] = g;
        row.floats[2] = b;
        row.floats[3] = a;
        row.min = 0.0;
        row.max = 1.0;
        return row;
    }
    static constexpr FxSettingRow Text(const char* key, std::uint32_t offset, std::uint16_t size,
                                       const char* def = nullptr) {
        FxSettingRow row = Base(key, offset, FX_SETTING_TEXT);
        row.text_size = size;
        row.text = def;
        return row;
    }

    // The row's control.
    constexpr FxSettingRow Slider(std::uint16_t id, std::uint16_t edit_id = 0, std::uint16_t edit_width = 0,
                                  std::uint16_t edit_precision = 0, std::uint16_t label_id = 0) const {
        return With({FX_ROW_SLIDER, id, edit_id, label_id, 0, edit_width, edit_precision, 0.0f});
    }
    constexpr FxSettingRow CheckBox(std::uint16_t id, std::uint16_t icon = 0) const {
        return With({FX_ROW_CHECK_BOX, id, 0, 0, icon, 0, 0, 0.0f});
    }
    constexpr FxSettingRow Radios(std::uint16_t first_id, std::uint16_t first_icon = 0) const {
        return With({FX_ROW_RADIOS, first_id, 0, 0, first_icon, 0, 0, 0.0f});
    }
    constexpr FxSettingRow Angle(std::uint16_t id, std::uint16_t edit_id, std::uint16_t edit_width,
                                 std::uint16_t edit_precision, float mark = 0.0f) const {
        return With({FX_ROW_ANGLE, id, edit_id, 0, 0, edit_width, edit_precision, mark});
    }
    constexpr FxSettingRow ColourButton(std::uint16_t id, std::uint16_t swatch_id,
                                        std::uint16_t second_swatch_id = 0) const {
        return With({FX_ROW_COLOUR, id, swatch_id, second_swatch_id, 0, 0, 0, 0.0f});
    }
    constexpr FxSettingRow Hidden() const { return With({FX_ROW_HIDDEN, 0, 0, 0, 0, 0, 0, 0.0f}); }

    // The same row in a record where its sub-record starts at base.
    constexpr FxSettingRow At(std::uint32_t base) const {
        FxSettingRow row = *this;
        row.offset += base;
        return row;
    }

private:
    static constexpr FxSettingRow Base(const char* key, std::uint32_t offset, FX_SETTING_KIND kind) {
        FxSettingRow row;
        row.key = key;
        row.offset = offset;
        row.kind = kind;
        return row;
    }
    constexpr FxSettingRow With(FxRowControl control) const {
        FxSettingRow row = *this;
        row.control = control;
        return row;
    }
};

using FxSettingRows = std::span<const FxSettingRow>;

// A sub-record's rows moved to the offset where a record holds it.
template <std::size_t N>
constexpr std::array<FxSettingRow, N> FxRowsAt(const std::array<FxSettingRow, N>& rows, std::uint32_t base) {
    std::array<FxSettingRow, N> moved{};
    for (std::size_t i = 0; i < N; ++i)
        moved[i] = rows[i].At(base);
    return moved;
}

// One table of several, in their order.
template <std::size_t... N>
constexpr std::array<FxSettingRow, (N + ...)> FxJoinRows(const std::array<FxSettingRow, N>&... parts) {
    std::array<FxSettingRow, (N + ...)> joined{};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), joined.begin() + at), at += N), ...);
    return joined;
}

// Called only when a table names a row it lacks: not a constant expression, so such a
// table does not compile.
[[noreturn]] inline void FxSettingRowMissing() { std::abort(); }

// The row at offset, to change a joined sub-record's default or range in the table that
// joins it (inside the constexpr lambda that makes the table).
template <std::size_t N>
constexpr FxSettingRow& FxRowAtOffset(std::array<FxSettingRow, N>& rows, std::uint32_t offset) {
    for (FxSettingRow& row : rows)
        if (row.offset == offset)
            return row;
    FxSettingRowMissing();
    return rows[0];
}

// visit(row, field) for every row that lies within the record (bytes long), field the
// row's first byte.
template <typename Visit>
void FxVisitRowFields(FxSettingRows rows, void* record, std::size_t bytes, Visit visit) {
    auto* base = static_cast<std::uint8_t*>(record);
    for (const FxSettingRow& row : rows)
        if (row.offset + std::size_t{row.Size()} <= bytes)
            visit(row, base + row.offset);
}

// The first row with this key; null when none has it.
constexpr const FxSettingRow* FxFindSettingRow(FxSettingRows rows, std::string_view key) {
    for (const FxSettingRow& row : rows)
        if (row.key && key == row.key)
            return &row;
    return nullptr;
}
