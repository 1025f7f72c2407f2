#pragma once

// The active area of an editor frame after the user's overscan setting: HKCU value
// "Overscan" of the product key (REG_BINARY, 24 bytes: u32 mode, u32 flags, i32 margins
// left, right, bottom, top). Without the value: mode 1, flags 1, margins 0.
//
// Mode 0 the whole frame; 1 the video-format table's safe area; 2 and 3 margins in pixels
// of the full frame (divided by the field divisors); 4 margins in percent of the frame.
// Margins are clamped to 0 .. (side - 32) / 2, so a frame narrower or lower than 32
// pixels keeps its whole side. A table area that is empty or leaves the frame, a mode
// above 4, and flags bit 0 without a table area give the whole frame.

#include <cstdint>

struct VxRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const VxRect&) const = default;
};

inline constexpr const char* kVxOverscanValue = "Overscan";

struct VxOverscanSetting {
    std::uint32_t mode = 1;
    std::uint32_t flags = 1;
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t top = 0;
};
static_assert(sizeof(VxOverscanSetting) == 24);

// The stored setting, or the defaults when the value is missing or not 24 bytes.
VxOverscanSetting VxReadOverscanSetting();

// table: the format table's safe area, already divided by the divisors; null when the
// frame size is not in the table.
VxRect VxGetOverscanRect(int width, int height, const VxRect* table, int x_divisor, int y_divisor);
VxRect VxOverscanRectFor(const VxOverscanSetting& setting, int width, int height, const VxRect* table,
                         int x_divisor, int y_divisor);
