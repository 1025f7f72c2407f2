#pragma once

// The render driver of Confetti: picture A cut into small square tiles that burst outward
// from its centre toward the viewer, each on its own delay, speed and spin, over B.

#include "effects/Confetti/FxConfettiParams.h"
#include "effects/shared/CFxLcgTable.h"
#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

class CFxConfetti : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 1;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;

    // The table's counter: where the last build left it.
    std::uint32_t Counter() const { return m_table.Counter(); }

private:
    // 1024 values r / 32767 to six significant digits, seed 1; the counter is reset by every
    // build, so every preparation gives the same confetti.
    CFxLcgTable m_table{1, 1024, 6};
};
