#pragma once

// The render driver of Blocks: picture B arrives in four-cell pieces that fall, fly in or
// pop up one after another until they cover picture A; a piece can be a slab whose walls
// carry a colour or a bitmap, landing in front of the picture and then pushed into it.

#include "effects/Blocks/FxBlocksParams.h"
#include "effects/shared/CFxLcgTable.h"
#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

class CFxBlocks : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 4;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;

private:
    // 128 values r / 32767 to six significant digits, seed 1: the random order and sides.
    CFxLcgTable m_table{1, 128, 6};
};
