#pragma once

// A node that runs its child on a clock of its own: the time track maps the frame's t
// to the t the node's tracks and the child see.

#include "scene/CFxTransformNode.h"

class CFxTimedElement : public CFxTransformNode {
public:
    CFxTimedElement(CFxVec3Value* position, CFxVec3Value* rotation, CFxFloatValue* scale, CFxFloatValue* opacity,
                    CFxTransformNode* child, CFxFloatValue* time);

    int Notify(std::uint32_t event, void* argument) override;
    void Draw(const FxDrawContext& context, const FxMatrix& parent, float opacity) override;

private:
    FxElementRef<CFxTransformNode> m_child;
    FxElementRef<CFxFloatValue> m_time;
};

// 1 up to the delay, then a quarter cosine down to 0 at x = 1.
class FxFadeCurve : public CFxFloatValue {
public:
    explicit FxFadeCurve(float delay) : m_delay(delay) {}
    float Evaluate(float x) override;

private:
    float m_delay;
};
