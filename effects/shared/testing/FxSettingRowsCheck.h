#pragma once

// The checks every plug-in's table of rows passes: each row inside the record's used bytes
// and after its header, no two rows over the same bytes, the rows' defaults making exactly
// the record its InitParams writes, and a guarded copy of a hostile record holding only
// values its rows allow.

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "fxcore/FxSettingsBlock.h"

// The faults found, one text each; none when the table fits the record. init_image: the
// record as InitParams wrote it (size bytes).
inline std::vector<std::string> FxSettingRowFaults(FxSettingRows rows, const void* init_image, std::size_t size) {
    std::vector<std::string> faults;
    const auto* init = static_cast<const std::uint8_t*>(init_image);
    FxEffectParams header;
    std::memcpy(&header, init, sizeof(header));
    const auto name = [](const FxSettingRow& row) {
        return (row.key ? std::string(row.key) : std::string("(no key)")) + " at " + std::to_string(row.offset);
    };

    std::vector<const FxSettingRow*> sorted;
    for (const FxSettingRow& row : rows) {
        if (row.offset < sizeof(FxEffectParams) || row.offset + row.Size() > header.used || row.Size() == 0)
            faults.push_back(name(row) + ": outside the used bytes 4.." + std::to_string(header.used));
        sorted.push_back(&row);
    }
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->offset < b->offset; });
    for (std::size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i - 1]->offset + sorted[i - 1]->Size() > sorted[i]->offset)
            faults.push_back(name(*sorted[i - 1]) + " overlaps " + name(*sorted[i]));

    std::vector<std::uint8_t> made(size, 0);
    std::memcpy(made.data(), &header, sizeof(header));
    FxWriteSettingDefaults(rows, made.data(), made.size());
    for (std::size_t at = 0; at < size; ++at) {
        if (made[at] == init[at])
            continue;
        std::string where = "byte " + std::to_string(at);
        for (const FxSettingRow& row : rows)
            if (at >= row.offset && at < row.offset + row.Size())
                where = name(row);
        faults.push_back("the rows' default differs from InitParams at " + where);
        break;
    }
    return faults;
}

// Hostile values, one set per variant (0 to kFxHostileVariants - 1), written into every
// row of the record: floats NaN, +inf, -inf, 1e30, -1e30; words 4, 0xFFFFFFFF, 0x80000000,
// 0xFF, 0x7FFFFFFF; texts filled to their last byte without a terminator.
inline constexpr int kFxHostileVariants = 5;
inline void FxWriteHostileValues(FxSettingRows rows, void* record, std::size_t size, int variant) {
    const float floats[kFxHostileVariants] = {std::numeric_limits<float>::quiet_NaN(),
                                              std::numeric_limits<float>::infinity(),
                                              -std::numeric_limits<float>::infinity(), 1e30f, -1e30f};
    const std::uint32_t words[kFxHostileVariants] = {4, 0xFFFFFFFF, 0x80000000, 0xFF, 0x7FFFFFFF};
    FxVisitRowFields(rows, record, size, [&](const FxSettingRow& row, std::uint8_t* field) {
        if (row.kind == FX_SETTING_TEXT) {
            std::memset(field, 'x', row.text_size);
        } else if (row.kind == FX_SETTING_FLOAT || row.kind == FX_SETTING_COLOUR) {
            for (std::uint32_t at = 0; at < row.Size(); at += 4)
                std::memcpy(field + at, &floats[variant], 4);
        } else {
            std::memcpy(field, &words[variant], row.Size() < 4 ? row.Size() : 4);
        }
    });
}

// The rows whose value in the record breaks its row: a float not finite or out of range,
// an int, uint or enum outside its range or values, flags outside the mask, a text
// without a terminator.
inline std::vector<std::string> FxRowValueFaults(FxSettingRows rows, const void* record, std::size_t size) {
    std::vector<std::string> faults;
    FxVisitRowFields(rows, const_cast<void*>(record), size, [&](const FxSettingRow& row, std::uint8_t* field) {
        bool good = true;
        std::uint32_t word = 0;
        std::memcpy(&word, field, row.Size() < 4 ? row.Size() : 4);
        switch (row.kind) {
        case FX_SETTING_FLOAT:
        case FX_SETTING_COLOUR:
            for (std::uint32_t at = 0; at < row.Size(); at += 4) {
                float v;
                std::memcpy(&v, field + at, 4);
                good = good && std::isfinite(v) && v >= static_cast<float>(row.min) && v <= static_cast<float>(row.max);
            }
            break;
        case FX_SETTING_INT:
            good = static_cast<std::int32_t>(word) >= row.min && static_cast<std::int32_t>(word) <= row.max;
            break;
        case FX_SETTING_UINT:
            good = word >= row.min && word <= row.max;
            break;
        case FX_SETTING_ENUM16:
            good = word >= row.min && word <= row.max;
            break;
        case FX_SETTING_ENUM:
            good = row.values ? std::find(row.values, row.values + row.value_count, word) != row.values + row.value_count
                              : word >= row.min && word <= row.max;
            break;
        case FX_SETTING_FLAGS:
            good = (word & ~row.mask) == 0;
            break;
        case FX_SETTING_TEXT:
            good = std::memchr(field, 0, row.text_size) != nullptr;
            break;
        }
        if (!good)
            faults.push_back(std::string(row.key ? row.key : "(no key)") + " at " + std::to_string(row.offset) +
                             " holds a value its row does not allow");
    });
    return faults;
}

// Every hostile variant written into a copy of the defaults: the faults of its guarded
// copy (FxGuardedCopy), and one when the host's record itself changed.
template <typename Record>
std::vector<std::string> FxHostileGuardFaults(FxSettingRows rows, const Record& defaults) {
    std::vector<std::string> faults;
    for (int variant = 0; variant < kFxHostileVariants; ++variant) {
        Record host = defaults;
        FxWriteHostileValues(rows, &host, sizeof host, variant);
        const Record before = host;
        const Record held = FxGuardedCopy<Record>(reinterpret_cast<const FxEffectParams*>(&host), rows);
        for (const std::string& fault : FxRowValueFaults(rows, &held, sizeof held))
            faults.push_back("variant " + std::to_string(variant) + ": " + fault);
        if (std::memcmp(&host, &before, sizeof host) != 0)
            faults.push_back("variant " + std::to_string(variant) + ": the host's record changed");
    }
    return faults;
}
