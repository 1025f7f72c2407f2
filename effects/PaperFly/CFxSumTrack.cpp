/*
 * Keeps one reference slot per child, adds the present children's values at t and calls
 * FxNotifyElement for every slot on each event.
 */
#include "effects/PaperFly/CFxSumTrack.h"

CFxSumTrack::CFxSumTrack(int count, CFxFloatValue* const* children) {
    // A non-positive count or a null array leaves m_count at 0: Evaluate then gives 0 and Notify
    // does nothing but return 1.
    if (count <= 0 || !children)
        return;
    m_children = std::make_unique<FxElementRef<CFxFloatValue>[]>(static_cast<std::size_t>(count));
    m_count = count;
    for (int i = 0; i < count; ++i)
        m_children[i].Assign(children[i]);
}

int CFxSumTrack::Notify(std::uint32_t event, void* argument) {
    for (int i = 0; i < m_count; ++i)
        FxNotifyElement(Child(i), event, argument);
    return 1;
}

float CFxSumTrack::Evaluate(float t) {
    float sum = 0.0f;
    for (int i = 0; i < m_count; ++i)
        if (CFxFloatValue* child = Child(i))
            sum += child->Evaluate(t);
    return sum;
}
