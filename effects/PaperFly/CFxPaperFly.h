#pragma once

// The render driver of Paper Fly (trans04): picture A as a sheet of paper that holds still,
// flutters and flies away from the viewer past the border of the frame, revealing B on a
// backdrop set back by the chosen depth.

#include <array>

#include "effects/shared/FxSettingRow.h"
#include "effects/shared/FxViewUnits.h"
#include "scene/CFxRenderDriver.h"
#include "scene/FxKeys.h"

class CFxPaperFly : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 5;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;
};

// The backdrop's distance from the camera for Depth 0..100.
float FxPaperFlyDistance(float depth);

// When the sheet lets go (h) and when it starts to fly away (f).
struct FxPaperFlyTimes {
    float hold;
    float flight;
};
FxPaperFlyTimes FxPaperFlyTiming(float holding_time, float intensity);

// Where the sheet's centre leaves the frame for direction d: just out of view at the
// backdrop's distance, k = distance / 1500.
FxVec2 FxPaperFlyExit(const FxViewUnits& units, float direction, float k);

// The flutter's strength over t: rising from 0 to full, full until 0.9, down to 0 at 1.
std::array<FxFloatKey, 4> FxPaperFlyEnvelope(float intensity);
