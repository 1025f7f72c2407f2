/*
 * Gives the host Quad Sphere's identity and flags, its record size, its default record and its
 * three settings pages. Defaults and page controls both come from the same row table, so a
 * setting's default and its control stay tied to one record offset.
 */
#include "effects/QuadSphere/CFxQuadSphere.h"

#include <cstring>

#include "effects/QuadSphere/FxQuadSphereIds.h"
#include "effects/QuadSphere/FxQuadSphereParams.h"
#include "effects/QuadSphere/FxQuadSphereRows.h"
#include "effects/shared/CFxShadowPage.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxSettingRows.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {
using P = FxQuadSphereParams;
}  // namespace

FxSettingRows CFxQuadSphere::Rows() { return kFxQuadSphereRows; }

int CFxQuadSphere::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "QuadSphere", 3, 1,
                     FX_INFO_REVERSE | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFxQuadSphere::GetParamSize() { return sizeof(P); }

void CFxQuadSphere::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<P*>(params);
    // Zeroing first leaves every byte that no row covers at 0; size and used are stamped before
    // the rows write their defaults.
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxQuadSphereUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxQuadSphere::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    // A null dialog only asks for the page count, and no page is made.
    if (!dialog)
        return kPageCount;
    auto* options = new CFxPage(IDD_TRANS08_OPTIONS, IDS_TRANS08_OPTIONS_TITLE, view);
    FxAddRowControls(options, dialog, Rows(),
                     {"Z Rot Direction", "Z Rotation", "Y Rot Direction", "Y Rotation", "Specular"});
    dialog->AddPage(options);
    auto* path = new CFxPage(IDD_TRANS08_PATH, IDS_TRANS08_PATH_TITLE, view);
    FxAddRowControls(path, dialog, Rows(), {"Offset", "Depth", "Direction", "Center Rot Dir", "Center Rotation"});
    dialog->AddPage(path);
    // The shadow page edits the record's shadow group through its offset.
    dialog->AddPage(new CFxShadowPage(dialog, IDS_TRANS08_SHADOW_TITLE, view, ZN_OFFSET(P, shadow),
                                      FX_SHADOW_PAGE_BORDER | FX_SHADOW_PAGE_POS_ICON | FX_SHADOW_PAGE_BORDER_25));
    return kPageCount;
}
