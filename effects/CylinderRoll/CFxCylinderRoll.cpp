/*
 * Declares Cylinder Roll to the host: its info and flags, its record size, its defaults and its
 * five settings pages. InitParams zeroes the record and sets its header, then lets the rows write
 * each default, so bytes no row covers stay zero.
 */
#include "effects/CylinderRoll/CFxCylinderRoll.h"

#include <cstring>

#include "effects/CylinderRoll/FxCylinderRollIds.h"
#include "effects/CylinderRoll/FxCylinderRollParams.h"
#include "effects/CylinderRoll/FxCylinderRollRows.h"
#include "effects/shared/CFxLightPage.h"
#include "effects/shared/CFxShadowPage.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxSettingRows.h"
#include "ui/CFxBackgroundPage.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {
using P = FxCylinderRollParams;
}  // namespace

FxSettingRows CFxCylinderRoll::Rows() { return kFxCylinderRollRows; }

int CFxCylinderRoll::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "CylinderRoll", 3, 1,
                     FX_INFO_TRAILS | FX_INFO_REVERSE | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFxCylinderRoll::GetParamSize() { return sizeof(P); }

void CFxCylinderRoll::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<P*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    // The used size is the offset of reserved, 688, so the reserved tail lies outside it.
    p->header.used = kFxCylinderRollUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxCylinderRoll::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    // With no dialog it only reports the page count, which matches the five pages added below.
    if (!dialog)
        return kPageCount;
    auto* options = new CFxPage(IDD_TRANS06_OPTIONS, IDS_TRANS06_OPTIONS_TITLE, view);
    // Each page's controls come from the rows picked out here by name.
    FxAddRowControls(options, dialog, Rows(), {"Percent Cylinder", "Depth", "Border", "Cylinder Axis"});
    dialog->AddPage(options);
    auto* rotation = new CFxPage(IDD_TRANS06_ROTATION, IDS_TRANS06_ROTATION_TITLE, view);
    FxAddRowControls(rotation, dialog, Rows(),
                     {"Half Rotation", "Spin Direction", "Flip Direction", "Number Rotations", "Cylinder Spin"});
    dialog->AddPage(rotation);
    // The light, shadow and background pages edit their sub-records at these offsets within the
    // record.
    dialog->AddPage(new CFxLightPage(dialog, IDS_TRANS06_LIGHT_TITLE, view, ZN_OFFSET(P, light),
                                     FX_LIGHT_PAGE_SPECULAR | FX_LIGHT_PAGE_POS_ALWAYS));
    dialog->AddPage(new CFxShadowPage(dialog, IDS_TRANS06_SHADOW_TITLE, view, ZN_OFFSET(P, shadow),
                                      FX_SHADOW_PAGE_BORDER | FX_SHADOW_PAGE_SIZE | FX_SHADOW_PAGE_BORDER_25));
    dialog->AddPage(new CFxBackgroundPage(dialog, IDS_TRANS06_BACKGROUND_TITLE, view, ZN_OFFSET(P, background), 0));
    return kPageCount;
}
