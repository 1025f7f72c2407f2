#pragma once

// The identity of the alpha matte plug-ins.

#include <cstdint>

#include "fxcore/FxEffectRecords.h"

// What differs between the plug-ins of one driver.
struct FxAlphaLiterals {
    const char* internal_name;
    const char* library;  // stored form, relative to the installation folder
};

// A library matte driver bound to one plug-in's literals, for FxUniversalFor.
template <class Driver, const FxAlphaLiterals& Literals>
class FxAlphaDriverFor : public Driver {
public:
    FxAlphaDriverFor() : Driver(Literals) {}
};

// FX_INFO flags of the library mattes: Reverse, OverscanHandling, presets, bit 5 (carried
// for hosts that read it), ForceFrames.
inline constexpr std::uint32_t kFxAlphaLibraryInfoFlags =
    FX_INFO_REVERSE | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20 | FX_INFO_FORCE_FRAMES;
static_assert(kFxAlphaLibraryInfoFlags == 122);
