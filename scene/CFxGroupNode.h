#pragma once

// A node that draws its children, first to last, or last to first when the reverse flag
// is set or the order track is non-zero at t.
//
// The child array is allocated once, by Reserve or by the first AddChildren, and does
// not grow: reserve the full count before adding children one by one.

#include <initializer_list>
#include <memory>

#include "scene/CFxTransformNode.h"

class CFxGroupNode : public CFxTransformNode {
public:
    CFxGroupNode(std::initializer_list<CFxTransformNode*> children = {});
    ~CFxGroupNode() override;

    int Notify(std::uint32_t event, void* argument) override;
    void Draw(const FxDrawContext& context, const FxMatrix& parent, float opacity) override;
    virtual void ReleaseChildren();

    // Room for n children; false when out of memory, or when children are held and n
    // is more than the array has.
    bool Reserve(int n);
    // Missing (null) children are skipped. Children beyond the array's room are refused
    // (false); out of memory leaves the group empty (false).
    bool AddChildren(std::initializer_list<CFxTransformNode*> children);
    bool AddChild(CFxTransformNode* child) { return AddChildren({child}); }
    // Releases all children, then adds these.
    bool SetChildren(std::initializer_list<CFxTransformNode*> children);

    void SetOrderTrack(CFxFloatValue* track) { m_order.Assign(track); }
    void SetReverse(bool reverse) { m_reverse = reverse ? 1 : 0; }

    int GetChildCount() const { return m_count; }
    CFxTransformNode* GetChild(int i) const { return m_children[i]; }

protected:
    // The group's draw at context's time, its children drawn with the children context.
    void DrawWith(const FxDrawContext& context, const FxDrawContext& children, const FxMatrix& parent,
                  float opacity);

private:
    std::unique_ptr<CFxTransformNode*[]> m_children;
    int m_count = 0;
    int m_capacity = 0;
    FxElementRef<CFxFloatValue> m_order;
    std::uint32_t m_reverse = 0;
};
