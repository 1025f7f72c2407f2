#pragma once

// The alpha fixture plug-in (AlphaFixture.so): an alpha matte effect whose small record
// picks the matte source, softness, edge colour, colour map and motion. Built beside the
// tests, never into the installation folder. The threshold falls from 1 at t = 0 to -q
// at t = 1. What the stage mixed last is readable through AlphaFixtureLast.

#include <cstdint>
#include <cstring>
#include <vector>

#include "fxcore/FxSettingsBlock.h"
#include "platform/registry/Registry.h"
#include "runtime/FxFrameDesc.h"
#include "runtime/Zrl.h"

enum class FxFixtureMatte : std::uint32_t {
    kBitmap = 0,  // bitmap resource matte_id (the common library's alpha ramps 360, 361)
    kFile = 1,    // the first matte item of the tagged file matte_file
    kNone = 2,    // no matte layer: every frame fails
};

enum class FxFixtureMotion : std::uint32_t {
    kStatic = 0,    // drawn once, at angle (radians)
    kTurning = 1,   // turned by angle x accelerated t, drawn every frame
    kShaking = 2,   // shaken by `shake` pixels, drawn every frame
};

struct FxAlphaFixtureParams {
    FxEffectParams head;
    FxFixtureMatte matte_source;
    std::uint32_t matte_id;
    float softness;           // q
    std::uint32_t edge;       // non-zero: mix through edge_colour
    float edge_colour[3];     // red, green, blue, 0..1
    std::uint32_t colour_map; // bitmap resource id of a colour map; 0: none
    FxFixtureMotion motion;
    float angle;
    float shake;
    std::uint32_t layer_flags;  // FX_LAYER
    char matte_file[256];
};

struct FxAlphaFixtureLast {
    FxFrameDesc matte;     // the matte of the last frame (8 bits per pixel)
    FxFrameDesc map;       // the colour map of the last frame, in the output's format
    std::int32_t plain;    // 1 when the cached mixer is the plain one
    std::int32_t frames;   // frames mixed so far
};

using AlphaFixtureLastFunc = FxAlphaFixtureLast* (*)();
inline constexpr const char* kAlphaFixtureLastName = "AlphaFixtureLast";
// Decides the CPU level again from the registry (the next preparation picks its mixer).
using AlphaFixtureInitCpuFunc = int (*)();
inline constexpr const char* kAlphaFixtureInitCpuName = "AlphaFixtureInitCpu";

// Makes a settings block's zero-sum checksum right after an edit of its bytes.
inline void AlphaFixtureReseal(std::vector<std::uint8_t>& bytes) {
    auto* block = reinterpret_cast<FxSettingsBlock*>(bytes.data());
    block->header.checksum = 0;
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        std::uint32_t word;
        std::memcpy(&word, bytes.data() + i, 4);
        sum += word;
    }
    block->header.checksum = 0u - sum;
}

// Writes the ZRL override "CPU" (low 16 bits level, 0xFFFF detected; high 16 bits the
// processor count), or removes it for 0. AlphaFixtureInitCpu then applies it.
inline void AlphaFixtureSetCpuOverride(DWORD value) {
    if (value != 0) {
        zn::registry::WriteDword(HKEY_LOCAL_MACHINE, kZrlRegistryKey, "CPU", value);
        return;
    }
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kZrlRegistryKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteValue(key, "CPU");
        RegCloseKey(key);
    }
}
