#pragma once

// The settings block that hosts store (in preset records, in an editor's project) and
// hand back to the effect: a 1044-byte header followed by the effect's FxEffectParams.
// It is a file format: little-endian, fixed layout, the checksum makes the 32-bit word
// sum of the whole block 0 (FxSumDwords, fxcore/FxCommonClient.h).

#include <cstddef>
#include <cstdint>

// Bits of FxSettingsHeader::flags: the common options.
enum FX_SETTINGS : std::uint32_t {
    FX_SETTINGS_TRAILS = 0x01,        // "Trails"
    FX_SETTINGS_REVERSE = 0x02,       // "Reverse"
    FX_SETTINGS_ANTIALIAS = 0x04,     // "Antialias"
    FX_SETTINGS_OVERSCAN = 0x08,      // "OverscanHandling"
    FX_SETTINGS_FORCE_FRAMES = 0x10,  // "ForceFrames"
};

// The render-flag word the driver receives; its base is FxVideoFormat::flags.
enum FX_RENDER : std::uint32_t {
    FX_RENDER_PREVIEW = 0x1,
    FX_RENDER_SINGLE_SOURCE = 0x2,  // the effect draws only source A
    FX_RENDER_NO_AA_FRAME = 0x4,    // this frame is drawn without antialiasing
    FX_RENDER_OPAQUE_ALPHA = 0x10,  // RGB32 output gets alpha 255
    FX_RENDER_ANTIALIAS = 0x100,
    FX_RENDER_TRAILS = 0x200,
    FX_RENDER_REVERSE = 0x400,
    FX_RENDER_FIELD1 = 0x10000,
    FX_RENDER_FIELD2 = 0x20000,
};
inline constexpr std::uint32_t FX_RENDER_FIELDS = FX_RENDER_FIELD1 | FX_RENDER_FIELD2;

inline constexpr std::uint32_t kFxSettingsHeaderSize = 1044;
inline constexpr std::uint32_t kFxSettingsHeaderUsed = 28;
inline constexpr std::uint32_t kFxStampUnset = 0xFFFFFFFF;

struct FxSettingsHeader {
    std::uint32_t size;           // the whole block: 1044 + the effect's params size
    std::uint32_t header_length;  // 28, the used part of the header
    std::uint32_t checksum;
    std::uint32_t params_offset;  // 1044
    std::uint32_t stamp_counter;  // low word of the time-stamp counter at the last change
    std::uint32_t stamp_time;     // C time of the last change
    std::uint32_t flags;          // FX_SETTINGS
    std::uint8_t reserved[1016];  // never written by the effect; counted in the checksum
};
static_assert(sizeof(FxSettingsHeader) == kFxSettingsHeaderSize);
static_assert(offsetof(FxSettingsHeader, checksum) == 8);
static_assert(offsetof(FxSettingsHeader, stamp_counter) == 16);
static_assert(offsetof(FxSettingsHeader, flags) == 24);
static_assert(offsetof(FxSettingsHeader, reserved) == kFxSettingsHeaderUsed);

// The start of every effect's settings record; the effect's fields follow.
struct FxEffectParams {
    std::uint16_t size;  // the record's size (GetParamSize)
    std::uint16_t used;  // end of the declared data; the rest up to size stays zero
};
static_assert(sizeof(FxEffectParams) == 4);

// The block as hosts hand it over: the header, then the params at params_offset.
struct FxSettingsBlock {
    FxSettingsHeader header;

    FxEffectParams* Params() { return reinterpret_cast<FxEffectParams*>(reinterpret_cast<std::uint8_t*>(this) + kFxSettingsHeaderSize); }
};
static_assert(sizeof(FxSettingsBlock) == kFxSettingsHeaderSize);
