#pragma once

// A stage object of the test's own over the real Direct3D 7 layer, with a device list
// under a mapping name of its own and a stand-in for the common library's
// FXSRegisterStage that records every claim and release.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fxcore/CFxStage.h"
#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxErrors.h"
#include "stages/d3d7/CFxD3D7DeviceList.h"
#include "stages/d3d7/CFxD3D7Stage.h"

namespace zn::stage::testing {

inline constexpr int kFailed = static_cast<int>(FX_ERR_FAILED);
inline constexpr int kStageInit = static_cast<int>(FX_ERR_STAGE_INIT);

// The texels of a texture as its surface holds them, row after row (32 bits each).
std::vector<std::uint32_t> Texels(FxStageTexture* texture);

// One call of the registration stand-in.
struct Registration {
    FxRegisterStageRoutine routine;
    void* data;
    int flags;
};

class StageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    FxVideoFormat Format(std::uint16_t width, std::uint16_t height, std::uint32_t mode = 0,
                         std::uint32_t flags = 0) const;
    int Init(std::uint16_t width, std::uint16_t height, std::uint32_t mode = 0);
    // The flags of the registration calls so far (1 claim, 0 release).
    std::vector<int> RegistrationFlags() const;
    DWORD TargetWidth() const;

    // What the registration stand-in answers to claims.
    static int s_claim_result;
    static std::vector<Registration> s_registrations;
    static int RegisterStage(FxRegisterStageRoutine routine, void* data, int flags);
    // The routine the stage registers: releases the stage it is given.
    static int ReleaseRoutine(void* data);

    FxStageInitRecord m_record{};
    std::unique_ptr<CFxD3D7DeviceList> m_devices;
    std::unique_ptr<CFxD3D7Stage> m_stage;
};

}  // namespace zn::stage::testing
