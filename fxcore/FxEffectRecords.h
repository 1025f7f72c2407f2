#pragma once

// The records that cross between a host and an effect plug-in (FxUniversal and the host
// interface of CFxEffect). FxEffectInfo and FxVideoFormat are exchanged as bytes and keep
// their layout exactly; the records holding pointers live only in memory and take native
// pointer size.

#include <cstddef>
#include <cstdint>

#include "platform/base/WinTypes.h"
#include "runtime/FxFrameDesc.h"

struct FxSettingsBlock;

// Bits of FxEffectInfo::flags: the common options an effect offers. Bit 5 and bits 7
// and up are carried but no framework code reacts to them.
enum FX_INFO : std::uint32_t {
    FX_INFO_TRAILS = 0x01,
    FX_INFO_REVERSE = 0x02,
    FX_INFO_ANTIALIAS = 0x04,
    FX_INFO_OVERSCAN = 0x08,
    FX_INFO_PRESETS = 0x10,
    FX_INFO_FORCE_FRAMES = 0x40,
};

struct FxEffectInfo {
    char display_name[80];   // shown to the user (a string resource of the plug-in)
    char internal_name[80];  // fixed: names preset files, help files, registry sub-keys
    char category[80];
    std::uint16_t version_major;
    std::uint16_t version_minor;
    std::uint32_t flags;  // FX_INFO
};
static_assert(sizeof(FxEffectInfo) == 248);

// The video format a host prepares an effect for (36 bytes). Sizes in pixels.
struct FxVideoFormat {
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t active_x;  // the active (safe) area
    std::uint16_t active_y;
    std::uint16_t active_width;
    std::uint16_t active_height;
    float display_aspect;  // width : height of the picture as displayed
    float pixel_aspect;    // 1.0 for square pixels
    float duration;        // seconds; 0 = unknown
    std::uint32_t stage_mode;    // FX_STAGE_MODE 0..3; hosts pass 0
    std::uint32_t flags;         // FX_RENDER bits: hosts set none or the field bits
    std::int32_t pixel_format;   // FX_PIXFMT of the host's frames
};
static_assert(sizeof(FxVideoFormat) == 36);
static_assert(offsetof(FxVideoFormat, display_aspect) == 12);
static_assert(offsetof(FxVideoFormat, stage_mode) == 24);
static_assert(offsetof(FxVideoFormat, pixel_format) == 32);

// One frame to render. Only the field bits of flags are read.
struct FxRenderRequest {
    float t;  // progress 0..1
    std::uint32_t flags;
    FxSettingsBlock* block;
};

// Asked by a preview for a host source frame: fills frame with source `which` (0 A,
// 1 B) at progress t.
using FxFrameCallback = int (*)(FxFrameDesc* frame, float t, int which);

// Handed to CFxEffect::Configure; the host keeps it alive while the effect object exists.
struct FxDialogRequest {
    std::uint32_t unused;
    HWND parent;
    std::uint32_t preview_rate;  // frames per second; the framework itself uses 30
    float preview_duration;      // seconds; the framework itself uses 1.0
    FxFrameCallback frame_callback;  // NULL: previews use the placeholder pictures
};
