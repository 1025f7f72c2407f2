#pragma once

// The organizer's record of one preset: a fixed header naming the effect module, then the
// effect's settings block. Stored byte for byte in Organizer.cfg, from offset 4 in preset
// files, and kept by the editor per transition.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fxcore/FxSettingsBlock.h"

enum FX_PRESET_KIND : std::uint32_t {
    FX_PRESET_FACTORY = 4,
    FX_PRESET_USER = 5,
    FX_PRESET_KIND6 = 6,
};

inline constexpr std::uint32_t kFxPresetHeaderSize = 1056;
inline constexpr std::uint32_t kFxPresetVersion = 800;
inline constexpr std::size_t kFxModuleNameLimit = 256;  // the name must end within this

struct FxPresetRecord {
    std::uint32_t capacity;     // of the buffer that holds the record
    std::uint32_t record_size;  // 1056 + settings size
    std::uint32_t kind;         // FX_PRESET_KIND
    char category[256];         // the organizer's selected category when it closed
    char preset_name[256];      // the organizer's selected preset ("" for unsaved settings)
    std::uint32_t unsaved;      // 1: the settings are not those of a saved preset
    std::uint32_t stamp_counter;
    std::uint32_t stamp_time;
    std::uint32_t version;        // 800
    std::uint32_t settings_size;  // CFxEffect::GetSettingsSize
    char module[512];             // the plug-in's file name without its extension

    FxSettingsBlock* Settings() {
        return reinterpret_cast<FxSettingsBlock*>(reinterpret_cast<std::uint8_t*>(this) + kFxPresetHeaderSize);
    }
};
static_assert(sizeof(FxPresetRecord) == kFxPresetHeaderSize);
static_assert(offsetof(FxPresetRecord, record_size) == 4);
static_assert(offsetof(FxPresetRecord, kind) == 8);
static_assert(offsetof(FxPresetRecord, category) == 12);
static_assert(offsetof(FxPresetRecord, preset_name) == 268);
static_assert(offsetof(FxPresetRecord, unsaved) == 524);
static_assert(offsetof(FxPresetRecord, stamp_counter) == 528);
static_assert(offsetof(FxPresetRecord, stamp_time) == 532);
static_assert(offsetof(FxPresetRecord, version) == 536);
static_assert(offsetof(FxPresetRecord, settings_size) == 540);
static_assert(offsetof(FxPresetRecord, module) == 544);

// The sizes of a record from outside (a file, Organizer.cfg, an editor): 1056 + settings
// size <= record size <= capacity, and the settings-size field agrees with the record size.
bool FxPresetSizesValid(const FxPresetRecord& record, std::size_t capacity);

// The record's module name when it ends within 256 bytes and is a safe path component;
// empty otherwise.
std::string_view FxPresetModuleName(const FxPresetRecord& record);
