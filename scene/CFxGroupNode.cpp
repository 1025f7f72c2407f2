/*
 * Keeps a fixed-capacity array of counted references to child nodes, sized once by Reserve or by
 * the first AddChildren call, and forwards notify events and draw calls to each held child.
 * References are taken when children are added and released in ReleaseChildren, which the
 * destructor, SetChildren and a failed allocation all call. DrawWith applies the group's fade and
 * transform once and passes the resulting world matrix and opacity to every child.
 */
#include "scene/CFxGroupNode.h"

#include <new>

namespace {

// A refused child is taken and let go, so that a freshly created one is freed.
void DiscardCFxGroupNode(CFxTransformNode* node) { FxReleaseRef(FxAssignRef<CFxTransformNode>(nullptr, node)); }

}  // namespace

CFxGroupNode::CFxGroupNode(std::initializer_list<CFxTransformNode*> children)
    : CFxTransformNode(nullptr, nullptr, nullptr, nullptr) {
    if (children.size() != 0)
        AddChildren(children);
}

CFxGroupNode::~CFxGroupNode() { ReleaseChildren(); }

void CFxGroupNode::ReleaseChildren() {
    for (int i = 0; i < m_count; ++i)
        FxReleaseRef(m_children[i]);
    m_children.reset();
    m_count = 0;
    m_capacity = 0;
}

bool CFxGroupNode::Reserve(int n) {
    if (n <= m_capacity)
        return true;
    // Once children are held the array is never replaced, so the held references stay in place.
    if (m_count > 0)
        return false;
    m_children.reset(new (std::nothrow) CFxTransformNode*[n]);
    // On failure the capacity stays 0, matching the empty array.
    m_capacity = m_children ? n : 0;
    return m_children != nullptr;
}

bool CFxGroupNode::AddChildren(std::initializer_list<CFxTransformNode*> children) {
    int wanted = 0;
    for (CFxTransformNode* child : children)
        wanted += child ? 1 : 0;
    // Capacity comes from the non-null count of this first call: {a, null, b} gives room for 2,
    // and later calls without a larger Reserve find the array full.
    if (!m_children && wanted > 0 && !Reserve(wanted)) {
        for (CFxTransformNode* child : children)
            DiscardCFxGroupNode(child);
        ReleaseChildren();
        return false;
    }
    bool all = true;
    for (CFxTransformNode* child : children) {
        if (!child)
            continue;
        if (m_count < m_capacity) {
            // The group takes its own reference to each kept child.
            m_children[m_count++] = FxAssignRef<CFxTransformNode>(nullptr, child);
        } else {
            DiscardCFxGroupNode(child);
            all = false;
        }
    }
    return all;
}

bool CFxGroupNode::SetChildren(std::initializer_list<CFxTransformNode*> children) {
    ReleaseChildren();
    return AddChildren(children);
}

int CFxGroupNode::Notify(std::uint32_t event, void* argument) {
    int ok = CFxTransformNode::Notify(event, argument);
    ok &= FxNotifyElement(m_order.Get(), event, argument);
    for (int i = 0; i < m_count; ++i)
        ok &= FxNotifyElement(m_children[i], event, argument);
    return ok;
}

void CFxGroupNode::Draw(const FxDrawContext& context, const FxMatrix& parent, float opacity) {
    DrawWith(context, context, parent, opacity);
}

void CFxGroupNode::DrawWith(const FxDrawContext& context, const FxDrawContext& children, const FxMatrix& parent,
                            float opacity) {
    // A fade of 0 skips the whole subtree, children included.
    opacity = Fade(opacity, context.t);
    if (opacity == 0.0f)
        return;
    FxMatrix world;
    GetMatrix(&world, parent, context.t);
    // The order track is evaluated at the group's time, not at the children context's time.
    const bool backwards = m_reverse != 0 || (m_order && m_order->Evaluate(context.t) != 0.0f);
    if (!backwards) {
        for (int i = 0; i < m_count; ++i)
            m_children[i]->Draw(children, world, opacity);
    } else {
        for (int i = m_count - 1; i >= 0; --i)
            m_children[i]->Draw(children, world, opacity);
    }
}
