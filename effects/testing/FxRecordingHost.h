#pragma once

// An installed effect plug-in (build/dist/Modules/<module>.so) on the fake common library,
// drawing into a recording stage: a plug-in's scene tests through its real entry point,
// with every draw's world matrix and vertices kept (fxcore/testing/CFxRecordingStage.h).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fxcore/CFxEffect.h"
#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxSettingsBlock.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "fxcore/testing/FxHostHarness.h"

namespace zn::effects::testing {

class FxRecordingHost {
public:
    // Frames of width x height in RGB32 at the display aspect.
    explicit FxRecordingHost(std::string module, int width = 720, int height = 576, float display_aspect = 4.0f / 3.0f);
    ~FxRecordingHost();
    FxRecordingHost(const FxRecordingHost&) = delete;
    FxRecordingHost& operator=(const FxRecordingHost&) = delete;

    // Loads the plug-in, makes its effect object and a block of its defaults.
    bool Load();

    std::vector<std::uint8_t>& Block() { return m_block; }
    template <typename Params>
    Params& P() {
        return *reinterpret_cast<Params*>(m_block.data() + kFxSettingsHeaderSize);
    }
    FxVideoFormat& Format() { return m_format; }
    CFxRecordingStage& Stage() { return m_stage; }
    const CFxRecordingStage& Stage() const { return m_stage; }

    // Reseals the block (after edits) and prepares for the format: the effect's result.
    std::uint32_t Prepare();
    // The frame at t without antialiasing, the stage's log cleared first: the result.
    std::uint32_t Render(float t);
    // The world matrices of the last frame's draws, in order (row-major, the translation in
    // elements 12 to 14).
    std::vector<std::array<float, 16>> WorldMatrices() const;
    // The opacities the last frame set, in order.
    std::vector<float> Opacities() const;

private:
    std::string m_module;
    CFxRecordingStage m_stage;
    zn::testing::FxHostHarness m_harness;
    CFxEffect* m_effect = nullptr;
    std::vector<std::uint8_t> m_block;
    FxVideoFormat m_format{};
    zn::testing::OwnedFrame m_a, m_b, m_out;
};

}  // namespace zn::effects::testing
