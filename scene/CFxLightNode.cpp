/*
 * Places a scene light each frame from the node's world matrix and hands it to a light slot
 * reserved from the stage between FX_EVENT_STAGE_READY and FX_EVENT_STAGE_LOST.
 */
#include "scene/CFxLightNode.h"

#include "fxcore/CFxStage.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"

CFxLightNode::CFxLightNode(CFxVec3Value* position, CFxVec3Value* rotation, CFxFloatValue* opacity,
                           CFxLight* light)
    : CFxTransformNode(position, rotation, nullptr, opacity) {
    m_light.Assign(light);
}

int CFxLightNode::Notify(std::uint32_t event, void* argument) {
    int ok = CFxTransformNode::Notify(event, argument);
    ok &= FxNotifyElement(m_light.Get(), event, argument);
    if (event == FX_EVENT_STAGE_READY && !m_slot) {
        CFxStage* stage = static_cast<FxStageReadyArgs*>(argument)->stage;
        CFxD3D7LightSlot* slot = nullptr;
        // Unlike CFxLight, a failed slot allocation makes the whole result 0.
        if (stage->AllocLightSlot(&slot) != 0 || !slot) {
            FxReportError(FX_ERR_STAGE_RESOURCES);
            return 0;
        }
        m_slot = slot;
    } else if (event == FX_EVENT_STAGE_LOST && m_slot) {
        static_cast<CFxStage*>(argument)->FreeLightSlot(m_slot);
        m_slot = nullptr;
    }
    return ok;
}

void CFxLightNode::Draw(const FxDrawContext& context, const FxMatrix& parent, float opacity) {
    if (context.pass != FX_PASS_SETUP || opacity == 0.0f)
        return;
    if (Fade(opacity, context.t) == 0.0f)
        return;
    if (!m_light || !m_slot)
        return;
    FxMatrix world;
    GetMatrix(&world, parent, context.t);
    // Update pushes the stage type and the colour at t before the node places the light.
    const FxLightUpdate update = m_light->Update(context.t);
    if (!update.light)
        return;
    // The translation is read from row 3, so a node at (1, 2, 3) puts the light there.
    if (update.code & kFxLightPosition)
        update.light->SetPosition(world(3, 0), world(3, 1), world(3, 2));
    if (update.code & kFxLightDirection) {
        // The direction turns with the node but does not move with it.
        FxMatrix turn = world;
        turn(3, 0) = turn(3, 1) = turn(3, 2) = 0.0f;
        FxVec3 direction{0.0f, 0.0f, 1.0f};
        // Clearing the translation leaves only the rotation, so (0, 0, 1) becomes the node's
        // forward axis rather than a point offset by its position.
        FxTransformPoint(&direction, FxVec3{0.0f, 0.0f, 1.0f}, turn);
        update.light->SetDirection(direction.x, direction.y, direction.z);
    }
    m_slot->Apply(context.stage, update.light);
}
