// The scene of 3D Object Transitions: the object from the library with A and B on its
// placeholder textures, the full-frame planes and picture frames that carry A before and
// B after it, lights, shadow and background. Everything moves by tracks made here or
// stored with the object; nothing is computed per frame.


#include "effects/3dObjectTransitions/CFx3dObjectTransitions.h"
#include "effects/3dObjectTransitions/CFxTrackProjection.h"
#include "effects/3dObjectTransitions/Fx3dObjectSceneValues.h"
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsParams.h"
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsRows.h"
#include "effects/objects/FxObjectSources.h"
#include "effects/shared/FxBackgroundNode.h"
#include "effects/shared/FxBuildRing.h"
#include "effects/shared/FxSettingsGuard.h"
#include "fxcore/CFxIdTable.h"
#include "fxcore/CFxTagContainer.h"
#include "fxcore/CFxTagFile.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxPaths.h"
#include "scene/CFxAviTexture.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxImageTexture.h"
#include "scene/CFxLight.h"
#include "scene/CFxLightNode.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxMaterialColors.h"
#include "scene/CFxProjectorMatrix.h"
#include "scene/CFxShadowProjector.h"
#include "scene/CFxTagGroup.h"
#include "scene/CFxTexTransforms.h"
#include "scene/CFxTrack.h"
#include "scene/CFxVideoTexture.h"
#include "scene/FxObjectTags.h"

namespace {

constexpr float kEye = 1500.0f;
constexpr float kNear = 500.0f;
constexpr float kFar = 7510.0f;
constexpr float kShadowPlane = 5990.0f;
constexpr float kBackgroundDistance = 6000.0f;

CFxFloatLinearTrack* FloatTrack(std::initializer_list<FxFloatKey> keys) { return new CFxFloatLinearTrack(keys); }

// 1 -> 0 before B's plane or picture takes over and so on: the shared shape of the fades.
CFxFloatValue* BackgroundOpacity(const Fx3dObjectTransitionsParams& p, const Fx3dObjectSceneValues& v) {
    if (p.obj_fade_in && p.obj_fade_out)
        return FloatTrack({{1.0f, v.a_out}, {0.0f, v.obj_in}, {0.0f, v.obj_out}, {1.0f, v.b_in}});
    if (p.obj_fade_out)
        return FloatTrack({{0.0f, v.obj_out}, {1.0f, v.b_in}});
    if (p.obj_fade_in)
        return FloatTrack({{1.0f, v.a_out}, {0.0f, v.obj_in}});
    return new CFxConstFloat(0.0f);
}

CFxVec2Value* SizeTrack(const Fx3dObjectTransitionsParams& p, const Fx3dObjectSceneValues& v, bool start, bool end) {
    const FxVec2Key ref0{v.x640, v.y480, 0.0f}, ref1{v.x640, v.y480, 1.0f};
    const FxVec2 frame = v.units.view;
    const FxVec2Key frame_in{frame.x, frame.y, 0.1f}, frame_out{frame.x, frame.y, 0.9f};
    if (p.no_ar_correction)
        return new CFxVec2LinearTrack({ref0});
    if (start && end)
        return new CFxVec2LinearTrack({ref0, frame_in, frame_out, ref1});
    if (start)
        return new CFxVec2LinearTrack({ref0, frame_in});
    if (end)
        return new CFxVec2LinearTrack({frame_out, ref1});
    return new CFxVec2LinearTrack({FxVec2Key{frame.x, frame.y, 0.0f}});
}

// The id of the object's group in the open file; 0 when there is none.
DWORD ObjectGroupId(CFxTagFile& file, const Fx3dObjectTransitionsParams& p, bool custom) {
    if (!custom)
        return p.object_id;
    const int index = file.FindEntry(0, FxMakeTagId(FX_TAG_GROUP, 0));
    return index >= 0 ? file.GetEntryId(nullptr, index) : 0;
}

// Start and end flags of the group's object information (the last such child counts).
void ReadObjectInfo(CFxTagContainer& group, bool* start, bool* end) {
    for (int i = 0; DWORD id = group.GetChildId(i); ++i) {
        if (FxTagType(id) != FX_TAG_OBJECT_INFO)
            continue;
        FxTagEntry entry{};
        CFxTagList* owner = nullptr;
        if (group.GetChildEntry(i, &entry, &owner, FALSE)) {
            *start = entry.attributes[0] != 0;
            *end = entry.attributes[1] != 0;
        }
    }
}

CFxGroupNode* PlacedGroup(float x, float y, float z, float scale) {
    auto* group = new CFxGroupNode;
    group->SetPosition(new CFxConstVec3(x, y, z));
    group->SetRotation(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    group->SetScale(new CFxConstFloat(scale));
    return group;
}

}  // namespace

int CFx3dObjectTransitions::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    if (!format || !params || params->size < sizeof(Fx3dObjectTransitionsParams))
        return 0;
    // A checked copy: every value within its row, every text ended; the host's block is
    // only read.
    const auto p = FxGuardedCopy<Fx3dObjectTransitionsParams>(params, kFx3dObjectTransitionsRows);

    // 1. Antialiasing and the derived values.
    SetAntialiasCaps(2);
    const Fx3dObjectSceneValues v = FxComputeSceneValues(*format, p);

    // 2. The object file.
    const bool custom = p.use_custom_object && p.custom_object[0];
    char path[MAX_PATH] = {};
    FxMakeAbsolutePath(custom ? p.custom_object : kFxObjectLibraryPath, path, sizeof path);
    CFxTagFile file;
    if (!path[0] || !file.Open(path, FALSE))
        return 0;
    const DWORD group_id = ObjectGroupId(file, p, custom);
    CFxTagContainer group;
    bool group_open = false;
    if (group_id && FxTagType(group_id) == FX_TAG_GROUP) {
        const int index = file.FindEntry(0, group_id);
        group_open = index >= 0 && FxTagIndex(group_id) != 0 && group.Open(&file, index, FALSE);
    }
    if (!group_open && !custom)
        FxReportError(FX_ERR_X3D_LOAD);

    // 3. Object information.
    bool start = false, end = false;
    if (group_open)
        ReadObjectInfo(group, &start, &end);

    // 4. The view's size, shared by the projection and the planes.
    CFxVec2Value* size = SizeTrack(p, v, start, end);
    FxElementHolder holder;
    holder.Keep(size);

    // 5, 6, 7. Plane colours, the live sources, the replacement textures and the live
    // pictures on the file's placeholders.
    CFxIdTable table;
    const FxObjectSources sources = FxBuildObjectSources(this, *format, v.units.pixels, p.slots, table, holder);
    FxAddVideoPlaceholders(file, sources, table);
    CFxMaterialColors* plane_colours = sources.plane_colours;
    CFxVideoTexture* video_a = sources.video_a;
    CFxVideoTexture* video_b = sources.video_b;

    // 8. The user's lights take the place of the file's.
    if (p.use_custom_lights)
        table.Add(kFxObjectLightsId, FxSuppressedEntry());

    // 9. Shadow on the far wall.
    CFxShadowProjector* shadow = nullptr;
    if (p.shadow.enable && p.shadow.visible != 0.0f) {
        const float s = p.shadow.visible * 0.01f;
        auto* opacity = FloatTrack({{0.0f, 0.0f}, {s, 0.05f}, {s, 0.95f}, {0.0f, 1.0f}});
        auto* matrix = new CFxProjectorMatrix(kShadowPlane, (p.shadow.position[0] - 0.5f) * v.units.active.x * 0.5f,
                                              (p.shadow.position[1] - 0.5f) * v.units.active.y * 0.5f,
                                              (1.5f - p.shadow.size * 0.005f) * -1500.0f, 0.0f, 0.0f);
        const FxColor colour{p.shadow.color[0], p.shadow.color[1], p.shadow.color[2], p.shadow.color[3]};
        shadow = holder.Keep(new CFxShadowProjector(colour, matrix, opacity));
    }

    // 10. The object, its top-level placement replaced by the settings'.
    auto* object = new CFxTagGroup;
    if (group_open)
        object->LoadTag(&table, &group, shadow, 0);
    object->SetPosition(new CFxConstVec3(v.object_x, v.object_y, 0.0f));
    object->SetRotation(new CFxConstVec3(0.0f, 0.0f, 0.0f));
    object->SetScale(new CFxConstFloat(v.object_scale));
    object->SetOpacity(nullptr);
    group.Close();
    file.Release();

    // 11. Twice as large at twice the distance of the planes.
    CFxGroupNode* object_holder = PlacedGroup(0.0f, 0.0f, kEye, 2.0f);
    object_holder->AddChild(object);

    // 12, 13. The full-frame planes of A and B.
    auto* plane_a = new CFxGridSurface(size, new CFxMaterial(plane_colours, video_a));
    plane_a->SetOpacity(v.a_out > 0.0f ? static_cast<CFxFloatValue*>(FloatTrack({{1.0f, 0.0f}, {0.0f, v.a_out}}))
                                       : new CFxConstFloat(0.0f));
    auto* plane_b = new CFxGridSurface(size, new CFxMaterial(plane_colours, video_b));
    plane_b->SetOpacity(v.b_in < 1.0f ? static_cast<CFxFloatValue*>(FloatTrack({{0.0f, v.b_in}, {1.0f, 1.0f}}))
                                      : new CFxConstFloat(0.0f));

    // 14. Picture frames around the active area while the view is the 4:3 reference.
    auto* frames = new CFxGroupNode;
    frames->Reserve(2);
    if (start) {
        frames->AddChild(FxBuildRing(v.units, {{0.0f, FxRingWindow::kOpen}, {0.1f, FxRingWindow::kClosed}},
                                     new CFxMaterial(plane_colours, video_a)));
    }
    if (end) {
        frames->AddChild(FxBuildRing(v.units, {{0.9f, FxRingWindow::kClosed}, {1.0f, FxRingWindow::kOpen}},
                                     new CFxMaterial(plane_colours, video_b)));
    }

    // 15. The root with the user's lights.
    auto* root = new CFxGroupNode;
    root->Reserve(p.use_custom_lights ? 8 : 6);
    if (p.use_custom_lights) {
        for (const Fx3dObjectTransitionsLight& light : p.lights) {
            if (!light.on)
                continue;
            const FxVec2 ref = v.units.active;
            const FxVec3 at{(light.x - 0.5f) * ref.x, (light.y - 0.5f) * ref.y, light.depth * 0.01f * ref.x + kEye};
            auto* point = new CFxLight(FX_LIGHT_POINT,
                                       new CFxConstColor(light.color[0], light.color[1], light.color[2], 1.0f));
            root->AddChild(new CFxLightNode(new CFxConstVec3(at.x, at.y, at.z), new CFxConstVec3(0.0f, 0.0f, 0.0f),
                                            nullptr, point));
        }
    }
    root->AddChildren({object_holder, plane_a, plane_b, frames});

    // 16. Background between the pictures and the object.
    const float bkg_w = p.no_ar_correction ? v.x640 : v.units.view.x;
    const float bkg_h = p.no_ar_correction ? v.y480 : v.units.view.y;
    const FxColor clear{p.background.color[0], p.background.color[1], p.background.color[2], p.background.color[3]};
    auto* background = new CFxGroupNode;
    background->Reserve(1);
    if (FxBuildBackgroundNode(this, format, background, &p.background, kBackgroundDistance, 5.0f * bkg_w,
                              5.0f * bkg_h, video_a, video_b, plane_colours)) {
        background->SetPosition(new CFxConstVec3(0.0f, 0.0f, -1150.0f));
        background->SetScale(new CFxConstFloat(7.0f / 30.0f));
    } else {
        background->AddChild(new CFxGridSurface(new CFxConstVec2(bkg_w, bkg_h),
                                                new CFxMaterial(CFxMaterialColors::Emissive(clear))));
        background->SetPosition(new CFxConstVec3(0.0f, 0.0f, 250.0f));
        background->SetScale(new CFxConstFloat(7.0f / 6.0f));
    }
    background->SetOpacity(BackgroundOpacity(p, v));
    root->AddChild(background);

    // 17. The driver's elements. The object's own tracks decide what the first and the last
    // frame show (planes and frames only cover what their fades and windows say), so the
    // ends are drawn like every other frame.
    SetSourceEnds(0);
    SetScene(root);
    SetView(new CFxCameraNode(new CFxConstVec3(0.0f, 0.0f, -kEye), new CFxConstVec3(0.0f, 0.0f, 0.0f)));
    SetAmbient(new CFxConstColor(v.ambient, v.ambient, v.ambient, 1.0f));
    SetClearColor(new CFxConstColor(clear));
    SetProjection(new CFxTrackProjection(size, new CFxConstFloat(kEye), new CFxConstFloat(kNear),
                                         new CFxConstFloat(kFar)));
    // 18. The table goes; the holder lets go of what the scene did not take.
    return 1;
}
