// The scene of 3D Object Wipe: the object sweeps across the frame, spinning, in front of
// two picture planes whose shared edge stays behind it: A slides away and B slides in, the
// pictures standing still on the screen. Fixed lights, a shadow on the pictures, and
// everything moves by tracks made here.

#include <vector>

#include "effects/3dObjectWipe/CFx3dObjectWipe.h"
#include "effects/3dObjectWipe/Fx3dObjectWipeRows.h"
#include "effects/3dObjectWipe/Fx3dObjectWipeValues.h"
#include "effects/objects/FxObjectSources.h"
#include "effects/shared/CFxProjection.h"
#include "effects/shared/FxBuildTilt.h"
#include "effects/shared/FxQuadUv.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/FxViewUnits.h"
#include "fxcore/CFxIdTable.h"
#include "fxcore/CFxTagContainer.h"
#include "fxcore/CFxTagFile.h"
#include "fxcore/CFxTagStream.h"
#include "fxcore/FxPaths.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxLight.h"
#include "scene/CFxLightNode.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxProjectorMatrix.h"
#include "scene/CFxShadowProjector.h"
#include "scene/CFxTagGroup.h"
#include "scene/CFxTrack.h"
#include "scene/CFxVideoTexture.h"
#include "scene/FxObjectTags.h"

namespace {

using Params = Fx3dObjectWipeParams;

constexpr float kEye = 1500.0f;
constexpr float kPlaneZ = 3000.0f;
constexpr float kShadowPlane = 2990.0f;
constexpr float kPlaneScale = 3.0f;
// The largest object information any reader takes.
constexpr std::size_t kInfoBytes = 24;

// The bytes of the group's last object information; empty without one (or when it holds
// more than any information does).
std::vector<std::uint8_t> ObjectInfo(CFxTagContainer& group) {
    std::vector<std::uint8_t> info;
    for (int i = 0; DWORD id = group.GetChildId(i); ++i) {
        if (FxTagType(id) != FX_TAG_OBJECT_INFO)
            continue;
        CFxTagStream tag;
        if (!tag.Open(&group, i, FALSE))
            continue;
        const DWORD size = tag.GetSize();
        info.clear();
        if (size <= kInfoBytes) {
            info.resize(size);
            if (tag.ReadAt(0, info.data(), size) != size)
                info.clear();
        }
    }
    return info;
}

// The group's id in the open file: the first group of a custom file.
DWORD GroupId(CFxTagFile& file, const Params& p, bool custom) {
    if (!custom)
        return p.object_id;
    const int count = file.GetEntryCount();
    for (int i = 0; i < count; ++i) {
        const DWORD id = file.GetEntryId(nullptr, i);
        if (FxTagType(id) == FX_TAG_GROUP)
            return id;
    }
    return 0;
}

// A picture plane sliding by its own width while its window on the picture slides back
// by one picture width: the picture stands still, the plane's edge moves.
CFxGridSurface* Plane(CFxMaterialColors* colours, CFxTexture* video, CFxTexTransform* turning,
                      const Fx3dObjectWipeValues& v, const FxWipeTravel& travel, float from_x, float to_x,
                      float from_u, float to_u) {
    auto* window = new CFxTexTransformTracks(
        new CFxVec2LinearTrack({{from_u, 0.0f, travel.u}, {to_u, 0.0f, travel.v}}), new CFxConstVec2(1.0f, 1.0f));
    if (turning)
        window->SetInner(turning);
    auto* material = new CFxMaterial(colours, video);
    material->SetTexTransform(window);
    auto* plane = new CFxGridSurface(new CFxConstVec2(v.sweep_w, v.sweep_h), material,
                                     new CFxVec3LinearTrack({{from_x, 0.0f, kPlaneZ, travel.u}, {to_x, 0.0f, kPlaneZ, travel.v}}),
                                     new CFxConstVec3(0.0f, 0.0f, 0.0f), new CFxConstFloat(kPlaneScale));
    plane->ClearBackMaterial(0);
    plane->SetOpacity(nullptr);
    return plane;
}

CFxLightNode* PointLight(float x, float y, float z) {
    return new CFxLightNode(new CFxConstVec3(x, y, z), new CFxConstVec3(0.0f, 0.0f, 0.0f), nullptr,
                            new CFxLight(FX_LIGHT_POINT, new CFxConstColor(0.7f, 0.7f, 0.7f, 1.0f)));
}

}  // namespace

int CFx3dObjectWipe::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    if (!format || !params || params->size < sizeof(Params))
        return 0;
    const auto p = FxGuardedCopy<Params>(params, Rows());

    // 1. Antialiasing, the derived values, the id table.
    SetAntialiasCaps(2);
    const Fx3dObjectWipeValues v = FxComputeWipeValues(*format, p);
    const FxViewUnits units = FxFrameViewUnits(*format);
    FxElementHolder holder;
    CFxIdTable table;

    // 2, 3. Plane colours, the video textures and the replacement textures.
    const FxObjectSources sources = FxBuildObjectSources(this, *format, units.pixels, p.slots, table, holder);

    // 4. The object file: the user's, or the library.
    const bool custom = p.use_custom_object && p.custom_object[0];
    char path[MAX_PATH] = {};
    FxMakeAbsolutePath(custom ? p.custom_object : kFxWipeLibraryPath, path, sizeof path);
    CFxTagFile file;
    if (!path[0] || !file.Open(path, FALSE))
        return 0;
    const DWORD group_id = GroupId(file, p, custom);
    CFxTagContainer group;
    bool group_open = false;
    if (group_id && FxTagType(group_id) == FX_TAG_GROUP && FxTagIndex(group_id) != 0) {
        const int index = file.FindEntry(0, group_id);
        group_open = index >= 0 && group.Open(&file, index, FALSE);
    }

    // 5. The live pictures on the placeholders; the file's own lights never shine.
    FxAddVideoPlaceholders(file, sources, table);
    table.Add(kFxObjectLightsId, FxSuppressedEntry());

    // 6, 7. The holder and the shadow on the pictures.
    auto* object_holder = new CFxGroupNode;
    object_holder->Reserve(1);
    CFxShadowProjector* shadow = nullptr;
    if (p.shadow.enable && p.shadow.visible != 0.0f) {
        auto* opacity = new CFxTiltCurve(0.0f, p.shadow.visible * 0.01f, 0.05f, 0.95f);
        auto* matrix = new CFxProjectorMatrix(kShadowPlane, (p.shadow.position[0] - 0.5f) * v.ref_w * 0.5f,
                                              (p.shadow.position[1] - 0.5f) * v.ref_h * 0.5f,
                                              (1.5f - p.shadow.size * 0.005f) * -kEye, 0.0f, 0.0f);
        const FxColor colour{p.shadow.color[0], p.shadow.color[1], p.shadow.color[2], p.shadow.color[3]};
        shadow = holder.Keep(new CFxShadowProjector(colour, matrix, opacity));
    }

    // 8, 9. The object, sized across the sweep from its information.
    auto* object = new CFxTagGroup;
    std::vector<std::uint8_t> info;
    if (group_open) {
        object->LoadTag(&table, &group, shadow, 0);
        info = ObjectInfo(group);
    }
    const FxWipeExtents extents = FxWipeExtentsOf(v, p, info.empty() ? nullptr : info.data(), info.size());
    object->SetPosition(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    object->SetOpacity(nullptr);
    object->SetScale(new CFxConstFloat(extents.scale));

    // 10. The object goes into its holder; the file is let go.
    group.Close();
    file.Release();
    object_holder->AddChild(object);

    // 11, 12. The holder sweeps from just outside one edge to just outside the other,
    // spinning about x.
    const FxWipeTravel travel = FxComputeWipeTravel(v, extents);
    if (v.vertical) {
        object_holder->SetPosition(
            new CFxVec3LinearTrack({{0.0f, travel.start, 0.0f, 0.0f}, {0.0f, travel.end, 0.0f, 1.0f}}));
    } else {
        object_holder->SetPosition(
            new CFxVec3LinearTrack({{travel.start, 0.0f, 0.0f, 0.0f}, {travel.end, 0.0f, 0.0f, 1.0f}}));
    }
    object_holder->SetRotation(new CFxVec3LinearTrack(
        {{v.orientation, v.flip, v.turn, 0.0f}, {v.orientation + v.spin, v.flip, v.turn, 1.0f}}));

    // 13 to 15. The picture planes, turned to the vertical for directions 2 and 3.
    CFxTexTransform* turning =
        v.quarter_turns >= 0 ? holder.Keep(new FxQuadUvRotate(static_cast<std::uint32_t>(v.quarter_turns))) : nullptr;
    const float e = v.sign, w = v.sweep_w;
    auto* plane_a =
        Plane(sources.plane_colours, sources.video_a, turning, v, travel, 0.0f, kPlaneScale * e * w, 0.0f, e);
    auto* plane_b =
        Plane(sources.plane_colours, sources.video_b, turning, v, travel, -kPlaneScale * e * w, 0.0f, -e, 0.0f);
    auto* planes = new CFxGroupNode({static_cast<CFxTransformNode*>(plane_b), plane_a});
    planes->SetPosition(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    planes->SetRotation(new CFxConstVec3(0.0f, 0.0f, v.plane_turn));
    planes->SetOpacity(nullptr);

    // 16, 17. Two fixed lights and the root.
    auto* root = new CFxGroupNode({static_cast<CFxTransformNode*>(PointLight(w * 0.25f, w * 0.25f, -1000.0f)),
                                   PointLight(-w, v.sweep_h, w), object_holder, planes});
    root->SetPosition(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    root->SetRotation(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    root->SetOpacity(nullptr);

    // 18. The driver's elements.
    SetScene(root);
    SetView(new CFxCameraNode(new CFxConstVec3(0.0f, 0.0f, -kEye), new CFxConstVec3(0.0f, 0.0f, 0.0f)));
    SetAmbient(new CFxConstColor(0.4f, 0.4f, 0.4f, 1.0f));
    SetClearColor(new CFxConstColor(0.5f, 0.5f, 0.5f, 1.0f));
    SetProjection(new CFxProjection(v.ref_w, v.ref_h, kEye, 500.0f, 4510.0f));
    return 1;
}
