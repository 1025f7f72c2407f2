#pragma once

// The render driver of Rotating Shapes: the picture cut into two complementary shapes by a
// matte of the shape library (or a pattern of rings), each a card with A in front and B
// behind, turning over until B shows everywhere.

#include "effects/RotatingShapes/FxRotatingShapesIds.h"
#include "effects/shared/FxSettingRow.h"
#include "scene/CFxRenderDriver.h"

class CFxRotatingShapes : public CFxRenderDriver {
public:
    static constexpr int kPageCount = 7;

    static FxSettingRows Rows();

    int GetInfo(FxEffectInfo* info) override;
    std::uint32_t GetParamSize() override;
    void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) override;
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override;
    // 0 (nothing built) when neither the library nor the ring pattern gives a matte.
    int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) override;

protected:
    // The bitmap resource of the ring pattern.
    UINT m_rings_bitmap = IDB_TRANS16_RINGS;
};
