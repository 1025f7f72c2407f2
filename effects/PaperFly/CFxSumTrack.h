#pragma once

// The sum of several value sources at t (0 without any). Each child is held by a
// reference from construction to destruction and gets every event.

#include <initializer_list>
#include <memory>

#include "fxcore/FxElementRef.h"
#include "scene/CFxValue.h"

class CFxSumTrack : public CFxFloatValue {
public:
    // Missing (null) children are held as empty slots and count as absent.
    CFxSumTrack(int count, CFxFloatValue* const* children);
    CFxSumTrack(std::initializer_list<CFxFloatValue*> children)
        : CFxSumTrack(static_cast<int>(children.size()), children.begin()) {}

    // Passes the event to every child; 1.
    int Notify(std::uint32_t event, void* argument) override;
    float Evaluate(float t) override;

    int GetCount() const { return m_count; }

protected:
    CFxFloatValue* Child(int i) const { return m_children[i].Get(); }

private:
    std::unique_ptr<FxElementRef<CFxFloatValue>[]> m_children;
    int m_count = 0;
};
