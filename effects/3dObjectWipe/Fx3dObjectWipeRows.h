#pragma once

// The rows of 3D Object Wipe's settings record (effects/shared/FxSettingRow.h): its
// defaults, the ranges its guard holds values to and the plain controls of its pages.

#include <array>

#include "effects/3dObjectWipe/Fx3dObjectWipeIds.h"
#include "effects/3dObjectWipe/Fx3dObjectWipeParams.h"
#include "effects/shared/FxGroupRows.h"
#include "effects/shared/FxSettingRow.h"

namespace fx_3d_object_wipe_rows {

using P = Fx3dObjectWipeParams;

inline constexpr std::array kOwnRows{
    FxSettingRow::UInt("3d Object", ZN_OFFSET(P, object_id), kFxDefaultWipeObjectId).Hidden(),
    // Values past 3 sweep left to right (the radio group is made by the page code).
    FxSettingRow::UInt("Direction", ZN_OFFSET(P, direction), FX_WIPE_LEFT_TO_RIGHT),
    FxSettingRow::Flags("Use Custom Object", ZN_OFFSET(P, use_custom_object), 0, 1)
        .CheckBox(IDC_OBJECT_HIDDEN_CONTROL),
    FxSettingRow::Text("Custom Object", ZN_OFFSET(P, custom_object), sizeof(P::custom_object)),
    FxSettingRow::Enum("Spin Direction", ZN_OFFSET(P, spin_direction), 1, 0, 1)
        .Radios(IDC_TRANS30_SPIN_DIRECTION, IDI_TRANS30_SPIN),
    FxSettingRow::Float("Spin", ZN_OFFSET(P, spin), 0.0f, 0.0f, 10.0f).Slider(IDC_TRANS30_SPIN, IDC_TRANS30_SPIN_EDIT, 3, 0),
    FxSettingRow::Float("Orientation", ZN_OFFSET(P, orientation), 0.0f, -100.0f, 100.0f)
        .Slider(IDC_TRANS30_ORIENTATION, IDC_TRANS30_ORIENTATION_EDIT, 3, 0),
    FxSettingRow::Flags("Flip Object", ZN_OFFSET(P, flip_object), 0, 1).CheckBox(IDC_TRANS30_FLIP),
    FxSettingRow::Flags("Rotate 90", ZN_OFFSET(P, rotate_90), 0, 1).CheckBox(IDC_TRANS30_ROTATE_90),
    FxSettingRow::Enum("TextureActive", ZN_OFFSET(P, texture_active), 0, 0, kFxTextureSlots - 1)
        .Radios(IDC_OBJECT_TEXTURE_ACTIVE),
};

}  // namespace fx_3d_object_wipe_rows

inline constexpr auto kFx3dObjectWipeRows = [] {
    namespace r = fx_3d_object_wipe_rows;
    using r::P;
    auto rows = FxJoinRows(r::kOwnRows, FxTextureSlotsRowsAt(ZN_OFFSET(P, slots)),
                           FxRowsAt(kFxShadowRows, ZN_OFFSET(P, shadow)));
    // The shadow is on and falls further.
    FxRowAtOffset(rows, ZN_OFFSET(P, shadow.enable)).bits = 1;
    FxRowAtOffset(rows, ZN_OFFSET(P, shadow.size)).floats[0] = 120.0f;
    return rows;
}();

inline constexpr FxObjectRecordLayout kFx3dObjectWipeLayout{
    ZN_OFFSET(Fx3dObjectWipeParams, object_id),
    ZN_OFFSET(Fx3dObjectWipeParams, use_custom_object),
    ZN_OFFSET(Fx3dObjectWipeParams, custom_object),
    sizeof(Fx3dObjectWipeParams::custom_object),
    ZN_OFFSET(Fx3dObjectWipeParams, texture_active),
    ZN_OFFSET(Fx3dObjectWipeParams, slots),
    kFxWipeLibraryPath,
};
