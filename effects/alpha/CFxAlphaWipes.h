#pragma once

// The driver of the still alpha mattes: a matte from the plug-in's matte library (or its
// built-in bitmap) at a fixed angle, optionally mirrored, drawn once per preparation
// while the threshold sweeps through it. Two plug-ins share it.

#include "effects/alpha/FxAlphaInfo.h"
#include "effects/alpha/CFxAlphaMatteStage.h"
#include "effects/shared/FxSettingRow.h"

class CFxAlphaWipes : public CFxAlphaMatteStage {
public:
    static constexpr int kPageCount = 2;

    // The rows of FxAlphaWipesParams.
    static FxSettingRows Rows();

    explicit CFxAlphaWipes(const FxAlphaLiterals& literals) : m_literals(literals) {}

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;

private:
    FxAlphaLiterals m_literals;
};
