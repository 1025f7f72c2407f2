#pragma once

// Constant and computed value sources.

#include "fxcore/FxElementRef.h"
#include "scene/CFxValue.h"

class CFxConstFloat : public CFxFloatValue {
public:
    explicit CFxConstFloat(float v = 0.0f) : m_value(v) {}
    float Evaluate(float) override { return m_value; }

private:
    float m_value;
};

class CFxConstVec2 : public CFxVec2Value {
public:
    CFxConstVec2(float x = 0.0f, float y = 0.0f) : m_value{x, y} {}
    FxVec2 Evaluate(float) override { return m_value; }

private:
    FxVec2 m_value;
};

class CFxConstVec3 : public CFxVec3Value {
public:
    CFxConstVec3(float x = 0.0f, float y = 0.0f, float z = 0.0f) : m_value{x, y, z} {}
    FxVec3 Evaluate(float) override { return m_value; }

private:
    FxVec3 m_value;
};

class CFxConstColor : public CFxColorValue {
public:
    CFxConstColor() : m_value(kFxWhite) {}
    CFxConstColor(float r, float g, float b, float a) : m_value{r, g, b, a} {}
    // Opaque.
    CFxConstColor(float r, float g, float b) : m_value{r, g, b, 1.0f} {}
    explicit CFxConstColor(const FxColor& colour) : m_value(colour) {}
    FxColor Evaluate(float) override { return m_value; }
    void SetRgb(float r, float g, float b) { m_value = {r, g, b, 1.0f}; }

private:
    FxColor m_value;
};

// RGB from a 3-float source and alpha from a 1-float source (1.0 without one).
class CFxRgbaValue : public CFxColorValue {
public:
    CFxRgbaValue(CFxVec3Value* colour, CFxFloatValue* alpha);
    int Notify(std::uint32_t event, void* argument) override;
    FxColor Evaluate(float t) override;

private:
    FxElementRef<CFxVec3Value> m_colour;
    FxElementRef<CFxFloatValue> m_alpha;
};

// start + f x delta, f the fractional part of t x speed (truncated towards zero), so the
// value runs from start towards start + delta `speed` times over the transition.
class CFxLoopVec3 : public CFxVec3Value {
public:
    CFxLoopVec3(const FxVec3& start, const FxVec3& delta, float speed)
        : m_start(start), m_delta(delta), m_speed(speed) {}
    FxVec3 Evaluate(float t) override;

private:
    FxVec3 m_start;
    FxVec3 m_delta;
    float m_speed;
};
