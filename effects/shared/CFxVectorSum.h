#pragma once

// Material colours whose parts are animated. With the combine flag the ambient part is
// the sum of the ambient, diffuse and emissive inputs (each channel at most 1): a
// flat, light-independent colour.

#include "scene/CFxMaterialColors.h"
#include "scene/CFxValue.h"
#include "fxcore/FxElementRef.h"

enum class FxColorCombine { kSeparate, kSumToAmbient };

struct FxColorInputs {
    CFxColorValue* ambient = nullptr;
    CFxColorValue* diffuse = nullptr;
    CFxColorValue* specular = nullptr;
    CFxColorValue* emissive = nullptr;
    CFxFloatValue* power = nullptr;
};

class CFxVectorSum : public CFxMaterialColors {
public:
    CFxVectorSum(FxColorCombine combine, const FxColorInputs& inputs);

    int Notify(std::uint32_t event, void* argument) override;
    void Apply(const FxDrawContext& context) override;

private:
    void Update(float t);

    FxColorCombine m_combine;
    FxElementRef<CFxColorValue> m_ambient, m_diffuse, m_specular, m_emissive;
    FxElementRef<CFxFloatValue> m_power;
    float m_cached_t = -1.0f;
};
