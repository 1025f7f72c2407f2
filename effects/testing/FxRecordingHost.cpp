/*
 * Loads an installed plug-in through the host harness with a recording stage attached, keeps a
 * settings block of its defaults, and renders frames at a time t over three owned RGB32 frames.
 * After a render, the stage's recorded draws give the world matrices, and its text log gives the
 * opacities. Load must succeed before Prepare or Render, because both call through m_effect.
 */
#include "effects/testing/FxRecordingHost.h"

#include <string>
#include <utility>

#include "effects/testing/FxEffectHost.h"
#include "platform/testing/TestEnv.h"

namespace zn::effects::testing {

FxRecordingHost::FxRecordingHost(std::string module, int width, int height, float display_aspect)
    : m_module(std::move(module)),
      m_a(width, height, FX_PIXFMT_RGB32),
      m_b(width, height, FX_PIXFMT_RGB32),
      m_out(width, height, FX_PIXFMT_RGB32) {
    // The harness builds the base format, and only the display aspect is overridden.
    m_format = zn::testing::FxHostHarness::Format(width, height, FX_PIXFMT_RGB32);
    m_format.display_aspect = display_aspect;
}

// The effect is unprepared and released only when Load created one, but the module is unloaded in
// every case.
FxRecordingHost::~FxRecordingHost() {
    if (m_effect) {
        m_effect->Unprepare();
        m_harness.Release(m_effect);
    }
    m_harness.Unload();
}

bool FxRecordingHost::Load() {
    // The stage is attached before the module loads.
    m_harness.SetStage(&m_stage);
    if (!m_harness.Load(zn::testing::DistDir() / "Modules" / (m_module + ".so")))
        return false;
    m_effect = m_harness.Create();
    if (!m_effect)
        return false;
    m_block = zn::testing::FxHostHarness::DefaultSettings(m_effect);
    return true;
}

std::uint32_t FxRecordingHost::Prepare() {
    // Edits made through P() change the block's bytes, so it is resealed first. Unprepare runs
    // before each Prepare so Prepare can be called again.
    FxReseal(m_block);
    m_effect->Unprepare();
    return m_effect->Prepare(&m_format, reinterpret_cast<FxSettingsBlock*>(m_block.data()));
}

std::uint32_t FxRecordingHost::Render(float t) {
    // Clearing the log keeps Opacities to this frame's lines only.
    m_stage.ClearLog();
    FxFrameSet frames{m_a.Desc(), m_b.Desc(), m_out.Desc()};
    FxRenderRequest request{t, 0, reinterpret_cast<FxSettingsBlock*>(m_block.data())};
    return m_effect->RenderFrame(&request, &frames);
}

std::vector<std::array<float, 16>> FxRecordingHost::WorldMatrices() const {
    std::vector<std::array<float, 16>> out;
    for (const FxRecordedDraw& draw : m_stage.Draws())
        out.push_back(draw.world);
    return out;
}

std::vector<float> FxRecordingHost::Opacities() const {
    std::vector<float> out;
    for (const std::string& line : m_stage.Log())
        if (line.rfind("SetOpacity ", 0) == 0)
            out.push_back(std::stof(line.substr(11)));
    return out;
}

}  // namespace zn::effects::testing
