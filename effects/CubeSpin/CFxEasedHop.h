#pragma once

// The move of one box of Cube Spin: eased twice along its column (kinds 0 and 1, in y) or
// its row (kinds 2 and 3, in x) by `amount`, so that it travels mostly in the second half,
// and hopping 0.8 x amount towards the camera (away from it when amount is negative) half
// way. Any other kind stays at the base.

#include <cstdint>

#include "scene/CFxValue.h"

class CFxEasedHop : public CFxVec3Value {
public:
    CFxEasedHop(std::uint16_t kind, const FxVec3& base, float amount) : m_kind(kind), m_base(base), m_amount(amount) {}
    FxVec3 Evaluate(float t) override;

private:
    std::uint16_t m_kind;
    FxVec3 m_base;
    float m_amount;
};
