/*
 * Describes each field of the settings record as a row with its key, offset, default and range,
 * and the control that edits it. Light rows are relative to one light record: the light selector
 * uses them as they are, and FxRowsAt shifts them into the full table twice.
 * kFx3dObjectTransitionsRows joins the effect's own rows with the shared background, texture slot
 * and shadow rows at their offsets, then overrides some defaults by offset.
 */
#pragma once

// The rows of 3D Object Transitions' settings record (effects/shared/FxSettingRow.h): its
// defaults, the ranges its guard holds values to and the plain controls of its pages.

#include <array>
#include <cstddef>

#include "effects/3dObjectTransitions/Fx3dObjectTransitionsIds.h"
#include "effects/3dObjectTransitions/Fx3dObjectTransitionsParams.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

// One custom light, relative to its record: what the light selector's children edit.
inline constexpr std::array kFx3dObjectLightRows{
    FxSettingRow::Floats("Light XY Position", offsetof(Fx3dObjectTransitionsLight, x), {0.0f, 0.0f}, 0.0f, 1.0f),
    FxSettingRow::Float("Light Depth", offsetof(Fx3dObjectTransitionsLight, depth), -100.0f, -100.0f, 100.0f)
        .Slider(IDC_TRANS31_LIGHT_DEPTH, IDC_TRANS31_LIGHT_DEPTH_EDIT),
    FxSettingRow::Colour("Light Color", offsetof(Fx3dObjectTransitionsLight, color), 1.0f, 1.0f, 1.0f)
        .ColourButton(IDC_TRANS31_LIGHT_COLOR, IDC_TRANS31_LIGHT_SWATCH),
    FxSettingRow::Flags("Light On", offsetof(Fx3dObjectTransitionsLight, on), 0, 1).CheckBox(IDC_TRANS31_LIGHT_ON),
};

namespace fx_3d_object_rows {

using P = Fx3dObjectTransitionsParams;

// The offset of texture slot n in the record, e.g. slot 0 at 940.
constexpr std::uint32_t Slot(int n) {
    return offsetof(P, slots) + static_cast<std::uint32_t>(n * sizeof(FxTextureSlotParams));
}

// The offset of light n: 292 for light 0 and 324 for light 1.
constexpr std::uint32_t Light(int n) {
    return offsetof(P, lights) + static_cast<std::uint32_t>(n * sizeof(Fx3dObjectTransitionsLight));
}

inline constexpr std::array kOwnRows{
    FxSettingRow::UInt("3d Object", offsetof(P, object_id), kFxDefaultObjectId).Hidden(),
    FxSettingRow::Flags("Use Custom Object", offsetof(P, use_custom_object), 0, 1)
        .CheckBox(IDC_TRANS31_HIDDEN_CONTROL),
    FxSettingRow::Text("Custom Object", offsetof(P, custom_object), sizeof(P::custom_object)),
    // The object's scale runs from 0.5 at size 0 through 1 at 50 to 2 at 100.
    FxSettingRow::Float("Object Size", offsetof(P, object_size), 50.0f, 0.0f, 100.0f).Hidden(),
    FxSettingRow::Floats("Object Position", offsetof(P, object_x), {0.5f, 0.5f}, 0.0f, 1.0f).Hidden(),
    FxSettingRow::Float("Ambient", offsetof(P, ambient), 20.0f, 0.0f, 100.0f)
        .Slider(IDC_TRANS31_AMBIENT, IDC_TRANS31_AMBIENT_EDIT),
    FxSettingRow::Flags("Use Custom Lights", offsetof(P, use_custom_lights), 0, 1)
        .CheckBox(IDC_TRANS31_USE_CUSTOM_LIGHTS),
};

// The defaults 15, 30, 70 and 85 already keep the order the linked fade sliders hold.
// TextureActive's range ends at the last slot, and Refresh also sets it to 0 when the object has
// fewer textures.
inline constexpr std::array kFadeRows{
    FxSettingRow::Flags("A Fade Out", offsetof(P, a_fade_out), 0, 1).CheckBox(IDC_TRANS31_A_FADE_OUT),
    FxSettingRow::Flags("Obj Fade In", offsetof(P, obj_fade_in), 0, 1).CheckBox(IDC_TRANS31_OBJ_FADE_IN),
    FxSettingRow::Flags("Obj Fade Out", offsetof(P, obj_fade_out), 0, 1).CheckBox(IDC_TRANS31_OBJ_FADE_OUT),
    FxSettingRow::Flags("B Fade In", offsetof(P, b_fade_in), 0, 1).CheckBox(IDC_TRANS31_B_FADE_IN),
    FxSettingRow::Float("A Fade Out Time", offsetof(P, a_fade_out_time), 15.0f, 0.0f, 100.0f)
        .Slider(IDC_TRANS31_A_FADE_OUT_TIME, IDC_TRANS31_A_FADE_OUT_EDIT),
    FxSettingRow::Float("Obj Fade In Time", offsetof(P, obj_fade_in_time), 30.0f, 0.0f, 100.0f)
        .Slider(IDC_TRANS31_OBJ_FADE_IN_TIME, IDC_TRANS31_OBJ_FADE_IN_EDIT),
    FxSettingRow::Float("Obj Fade Out Time", offsetof(P, obj_fade_out_time), 70.0f, 0.0f, 100.0f)
        .Slider(IDC_TRANS31_OBJ_FADE_OUT_TIME, IDC_TRANS31_OBJ_FADE_OUT_EDIT),
    FxSettingRow::Float("B Fade In Time", offsetof(P, b_fade_in_time), 85.0f, 0.0f, 100.0f)
        .Slider(IDC_TRANS31_B_FADE_IN_TIME, IDC_TRANS31_B_FADE_IN_EDIT),
    FxSettingRow::Enum("TextureActive", offsetof(P, texture_active), 0, 0, kFxTextureSlots - 1)
        .Radios(IDC_OBJECT_TEXTURE_ACTIVE),
};

inline constexpr std::array kLastRows{
    FxSettingRow::UInt("No AR Correction", offsetof(P, no_ar_correction), 0).Hidden(),
};

}  // namespace fx_3d_object_rows

// Evaluated at compile time into one array. Light 1 gets no overrides, so it keeps the plain light
// defaults: off, at 0, 0, with depth -100.
inline constexpr auto kFx3dObjectTransitionsRows = [] {
    namespace r = fx_3d_object_rows;
    using r::P;
    auto rows = FxJoinRows(r::kOwnRows, FxRowsAt(kFx3dObjectLightRows, r::Light(0)),
                           FxRowsAt(kFx3dObjectLightRows, r::Light(1)),
                           FxRowsAt(kFxBackgroundRows, offsetof(P, background)), r::kFadeRows,
                           FxTextureSlotsRowsAt(offsetof(P, slots)), FxRowsAt(kFxShadowRows, offsetof(P, shadow)),
                           r::kLastRows);
    // Light 1 is on, up and to the right.
    FxRowAtOffset(rows, r::Light(0) + offsetof(Fx3dObjectTransitionsLight, x)).floats[0] = 0.75f;
    // x and y are the two floats of the single XY row.
    FxRowAtOffset(rows, r::Light(0) + offsetof(Fx3dObjectTransitionsLight, x)).floats[1] = 0.75f;
    FxRowAtOffset(rows, r::Light(0) + offsetof(Fx3dObjectTransitionsLight, on)).bits = 1;
    // The background shows A.
    FxRowAtOffset(rows, offsetof(P, background.contents)).bits = FX_BKG_SOURCE_A;
    // The last slot replaces the object's B placeholder with video B.
    const std::uint32_t last = r::Slot(kFxTextureSlots - 1);
    // The material page's Refresh later overwrites texture_id from the chosen object's list, and
    // clears replace and source when the choice switches between library and custom.
    FxRowAtOffset(rows, last + offsetof(FxTextureSlotParams, replace)).bits = 1;
    FxRowAtOffset(rows, last + offsetof(FxTextureSlotParams, source)).bits = FX_TEXSRC_VIDEO_B;
    FxRowAtOffset(rows, last + offsetof(FxTextureSlotParams, texture_id)).bits = kFxVideoBTextureId;
    // The shadow, which no page shows, falls further and lower.
    FxRowAtOffset(rows, offsetof(P, shadow.size)).floats[0] = 120.0f;
    FxRowAtOffset(rows, offsetof(P, shadow.position)).floats[0] = 1.0f / 6.0f;
    FxRowAtOffset(rows, offsetof(P, shadow.position)).floats[1] = 1.0f / 6.0f;
    return rows;
}();
