#pragma once

// The replaceable textures of an object effect's settings: five slots, each naming an
// image tag of the object and what replaces it; their rows, and where a record keeps the
// object choice and the slots.

#include <array>
#include <cstddef>
#include <cstdint>

#include "effects/objects/FxObjectIds.h"
#include "effects/shared/FxSettingRow.h"

// Where a replaced texture takes its picture from.
enum FX_TEXSRC : std::uint32_t {
    FX_TEXSRC_VIDEO_A = 0,
    FX_TEXSRC_VIDEO_B = 1,
    FX_TEXSRC_BITMAP = 2,
    FX_TEXSRC_AVI = 3,
};

struct FxTextureSlotParams {
    std::uint32_t replace;     // "%02i.TextureReplace"
    std::uint32_t source;      // FX_TEXSRC, "TextureType"
    std::uint32_t texture_id;  // tag id of the image tag in the object file
    char bitmap[260];          // "TextureBmp"
    char avi[260];
    std::uint32_t avi_flags;
};
static_assert(sizeof(FxTextureSlotParams) == 536);
static_assert(offsetof(FxTextureSlotParams, texture_id) == 8);
static_assert(offsetof(FxTextureSlotParams, bitmap) == 12);
static_assert(offsetof(FxTextureSlotParams, avi) == 272);
static_assert(offsetof(FxTextureSlotParams, avi_flags) == 532);

inline constexpr int kFxTextureSlots = 5;

// The object file's placeholders of the live pictures, and the id-table entry that
// suppresses every light node of the file.
inline constexpr std::uint32_t kFxVideoAPlaceholderId = 0x00040001;
inline constexpr std::uint32_t kFxVideoBPlaceholderId = 0x00040002;
inline constexpr std::uint32_t kFxObjectLightsId = 0x80050000;

// Where a record keeps the object choice, the selected slot and the slots (offsets from
// the start of the record), and the library it chooses from.
struct FxObjectRecordLayout {
    std::uint32_t object_id;         // u32, the object's group in the library
    std::uint32_t use_custom;        // u32, the custom file instead of the library
    std::uint32_t custom_path;       // char[custom_path_size]
    std::uint32_t custom_path_size;
    std::uint32_t texture_active;    // u32 "TextureActive"
    std::uint32_t slots;             // FxTextureSlotParams[kFxTextureSlots]
    const char* library;             // ".\" inside the installation folder
};

// One slot's rows, relative to the slot.
inline constexpr std::array kFxTextureSlotRows{
    FxSettingRow::Flags(nullptr, offsetof(FxTextureSlotParams, replace), 0, 1),
    FxSettingRow::Enum("TextureType", offsetof(FxTextureSlotParams, source), FX_TEXSRC_BITMAP, FX_TEXSRC_VIDEO_A,
                       FX_TEXSRC_AVI),
    FxSettingRow::UInt("TextureId", offsetof(FxTextureSlotParams, texture_id), 0).Hidden(),
    FxSettingRow::Text("TextureBmp", offsetof(FxTextureSlotParams, bitmap), sizeof(FxTextureSlotParams::bitmap)),
    FxSettingRow::Text("TextureAvi", offsetof(FxTextureSlotParams, avi), sizeof(FxTextureSlotParams::avi)),
    FxSettingRow::UInt("TextureAviFlags", offsetof(FxTextureSlotParams, avi_flags), 0).Hidden(),
};

// The material page's replace switches, one key per slot.
inline constexpr const char* kFxTextureReplaceKeys[kFxTextureSlots] = {
    "00.TextureReplace", "01.TextureReplace", "02.TextureReplace", "03.TextureReplace", "04.TextureReplace"};

// Slot n's rows in a record whose slots start at `slots`; its replace switch is check box
// IDC_OBJECT_TEXTURE_REPLACE + n.
constexpr auto FxTextureSlotRowsAt(std::uint32_t slots, int n) {
    auto rows = FxRowsAt(kFxTextureSlotRows, slots + static_cast<std::uint32_t>(n * sizeof(FxTextureSlotParams)));
    rows[0] = rows[0].CheckBox(static_cast<std::uint16_t>(IDC_OBJECT_TEXTURE_REPLACE + n));
    rows[0].key = kFxTextureReplaceKeys[n];
    return rows;
}

// The rows of all five slots.
constexpr auto FxTextureSlotsRowsAt(std::uint32_t slots) {
    return FxJoinRows(FxTextureSlotRowsAt(slots, 0), FxTextureSlotRowsAt(slots, 1), FxTextureSlotRowsAt(slots, 2),
                      FxTextureSlotRowsAt(slots, 3), FxTextureSlotRowsAt(slots, 4));
}
