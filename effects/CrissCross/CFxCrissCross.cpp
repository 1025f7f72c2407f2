/*
 * Criss Cross's settings side gives the host the record's size, its defaults and its identity, and
 * builds the effect's five dialog pages. InitParams zeroes the record, stamps its size and used
 * length, then writes every row's default, including the joined background, light, shadow and tilt
 * rows. DeclareParams, when asked without a dialog, only reports the page count. Otherwise it
 * builds the rotation page from the rows and adds the shared tilt, light, shadow and background
 * pages, each bound to its sub-record's offset.
 */
#include "effects/CrissCross/CFxCrissCross.h"

#include <cstring>

#include "effects/CrissCross/FxCrissCrossIds.h"
#include "effects/CrissCross/FxCrissCrossParams.h"
#include "effects/CrissCross/FxCrissCrossRows.h"
#include "effects/shared/CFxLightPage.h"
#include "effects/shared/CFxShadowPage.h"
#include "effects/shared/CFxTiltPage.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxSettingRows.h"
#include "ui/CFxBackgroundPage.h"
#include "ui/CFxCondition.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

using P = FxCrissCrossParams;

// A sense of turning means something only while there are turns about that axis.
CFxParamControl* SenseOf(const char* key, std::uint32_t count_offset, CFxPageBase* owner) {
    CFxParamControl* control = FxMakeRowControl(kFxCrissCrossRows, key, owner);
    // The control is enabled only while the count at count_offset lies in 1..12, so RotateX at 0
    // greys out OrientationX. OrientationY gets no condition because the guard never lets RotateY
    // fall below 1.
    control->SetCondition(new CFxRangeCondition(count_offset, 1.0f, 12.0f));
    return control;
}

}  // namespace

FxSettingRows CFxCrissCross::Rows() { return kFxCrissCrossRows; }

int CFxCrissCross::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "CrissCross", 1, 1,
                     FX_INFO_TRAILS | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFxCrissCross::GetParamSize() { return sizeof(P); }

void CFxCrissCross::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<P*>(params);
    // Zeroing first leaves the reserved bytes, and any field that has no row, at 0.
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxCrissCrossUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxCrissCross::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    // Without a dialog only the count is wanted, and it must equal the number of pages added
    // below: rotation, tilt, light, shadow and background, five in all.
    if (!dialog)
        return kPageCount;
    auto* rotation = new CFxPage(IDD_TRANS17_ROTATION, IDS_TRANS17_ROTATION_TITLE, view);
    // Controls go onto the page in the order added: the three counts first, then each sense.
    FxAddRowControls(rotation, dialog, Rows(), {"RotateX", "RotateY", "RotateZ"});
    rotation->AddControl(SenseOf("OrientationX", ZN_OFFSET(P, rotate_x), dialog));
    FxAddRowControls(rotation, dialog, Rows(), {"OrientationY"});
    rotation->AddControl(SenseOf("OrientationZ", ZN_OFFSET(P, rotate_z), dialog));
    dialog->AddPage(rotation);
    dialog->AddPage(new CFxTiltPage(dialog, IDS_TRANS17_TILT_TITLE, view, ZN_OFFSET(P, tilt),
                                    FX_TILT_PAGE_DEPTH | FX_TILT_PAGE_PAUSE | FX_TILT_PAGE_NO_GAP));
    dialog->AddPage(new CFxLightPage(dialog, IDS_TRANS17_LIGHT_TITLE, view, ZN_OFFSET(P, light),
                                     FX_LIGHT_PAGE_SPECULAR | FX_LIGHT_PAGE_POS_ALWAYS));
    dialog->AddPage(new CFxShadowPage(dialog, IDS_TRANS17_SHADOW_TITLE, view, ZN_OFFSET(P, shadow),
                                      FX_SHADOW_PAGE_SIZE));
    dialog->AddPage(new CFxBackgroundPage(dialog, IDS_TRANS17_BACKGROUND_TITLE, view, ZN_OFFSET(P, background), 0));
    return kPageCount;
}
