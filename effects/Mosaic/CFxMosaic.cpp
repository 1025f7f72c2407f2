/*
 * Declares Mosaic to the host: its setting rows, info flags, settings record size, the defaults
 * written into a fresh record, and the six pages the configuration dialog shows. The defaults, the
 * dialog controls and the guarded copy BuildScene takes all read the same rows, so they stay in
 * step. Each page binds its controls to fields through offsets into FxMosaicParams.
 */
#include "effects/Mosaic/CFxMosaic.h"

#include <cstring>

#include "effects/Mosaic/CFxSenseRadios.h"
#include "effects/Mosaic/FxMosaicIds.h"
#include "effects/Mosaic/FxMosaicParams.h"
#include "effects/Mosaic/FxMosaicRows.h"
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
using P = FxMosaicParams;
}  // namespace

FxSettingRows CFxMosaic::Rows() { return kFxMosaicRows; }

int CFxMosaic::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "Mosaic", 4, 1, FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFxMosaic::GetParamSize() { return sizeof(P); }

void CFxMosaic::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<P*>(params);
    // Zeroed first, so bytes no row covers start at zero; then the header records the size and
    // used marker before the row defaults fill the fields.
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxMosaicUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxMosaic::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    // Without a dialog, nothing is built and only the page count is returned.
    if (!dialog)
        return kPageCount;
    auto* options = new CFxPage(IDD_TRANS01_OPTIONS, IDS_TRANS01_OPTIONS_TITLE, view);
    // Controls go in this order: the rows listed here, the custom horizontal sense radios, then
    // FirstAxis. kOldKey is used here as the key of a row, the one older preset files shared with
    // the horizontal sense.
    FxAddRowControls(options, dialog, Rows(), {"TilesX", "TilesY", "Rotations", CFxSenseRadios::kOldKey});
    auto* horizontal = new CFxSenseRadios(dialog, IDC_TRANS01_SENSE_HORIZONTAL, ZN_OFFSET(P, sense_horizontal));
    horizontal->Init(IDC_TRANS01_SENSE_HORIZONTAL, IDC_TRANS01_SENSE_HORIZONTAL_REVERSED, IDI_TRANS01_SENSE_HORIZONTAL);
    options->AddControl(horizontal);
    FxAddRowControls(options, dialog, Rows(), {"FirstAxis"});
    dialog->AddPage(options);

    auto* advanced = new CFxPage(IDD_TRANS01_ADVANCED, IDS_TRANS01_ADVANCED_TITLE, view);
    FxAddRowControls(advanced, dialog, Rows(), {"Perspective"});
    // The depth means nothing while the tilt moves the grid.
    CFxParamControl* depth = FxMakeRowControl(kFxMosaicRows, "Depth", dialog);
    depth->SetCondition(new CFxByteCondition(ZN_OFFSET(P, tilt), 0));
    advanced->AddControl(depth);
    dialog->AddPage(advanced);

    dialog->AddPage(new CFxLightPage(dialog, IDS_TRANS01_LIGHT_TITLE, view, ZN_OFFSET(P, light),
                                     FX_LIGHT_PAGE_SPECULAR));
    dialog->AddPage(new CFxShadowPage(dialog, IDS_TRANS01_SHADOW_TITLE, view, ZN_OFFSET(P, shadow),
                                      FX_SHADOW_PAGE_BORDER | FX_SHADOW_PAGE_POS_ICON));
    dialog->AddPage(new CFxTiltPage(dialog, IDS_TRANS01_TILT_TITLE, view, ZN_OFFSET(P, tilt),
                                    FX_TILT_PAGE_DEPTH | FX_TILT_PAGE_PAUSE | FX_TILT_PAGE_NO_GAP));
    dialog->AddPage(new CFxBackgroundPage(dialog, IDS_TRANS01_BACKGROUND_TITLE, view, ZN_OFFSET(P, background), 0));
    // The same count as the early return, matching the six pages added above.
    return kPageCount;
}
