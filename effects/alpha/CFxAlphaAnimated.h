#pragma once

// The driver of the animated alpha mattes: a grey matte from the plug-in's matte library
// (or its built-in bitmap) that turns, shakes or stands still while the threshold sweeps
// through it, with an optional edge colour. Three plug-ins share it, each with its own
// internal name and library.

#include "effects/alpha/FxAlphaInfo.h"
#include "effects/alpha/CFxAlphaMatteStage.h"
#include "effects/shared/FxSettingRow.h"

class CFxAlphaAnimated : public CFxAlphaMatteStage {
public:
    static constexpr int kPageCount = 2;

    // The rows of FxAlphaAnimatedParams.
    static FxSettingRows Rows();

    explicit CFxAlphaAnimated(const FxAlphaLiterals& literals) : m_literals(literals) {}

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;

private:
    FxAlphaLiterals m_literals;
};
