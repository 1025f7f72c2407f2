/*
 * Supplies the settings side of the 3D Object Wipe driver: its effect information, parameter size,
 * defaults and dialog pages. InitParams zeroes the block, stamps its header, then fills defaults
 * from the row table that Rows returns. The object and material pages build their controls from
 * that same table, so a row's default and its control stay in step. DeclareParams with a null
 * dialog only reports kPageCount; otherwise it adds the options, object, material and shadow pages
 * in that order.
 */
#include "effects/3dObjectWipe/CFx3dObjectWipe.h"

#include <cstring>

#include "effects/3dObjectWipe/Fx3dObjectWipeRows.h"
#include "effects/objects/FxObjectMaterialPages.h"
#include "effects/shared/CFxShadowPage.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxSettingRows.h"
#include "ui/CFxFileControl.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"
#include "ui/CFxRadioGroup.h"

namespace {

using Params = Fx3dObjectWipeParams;

constexpr UINT kShadowTitle = 322;

CFxPage* OptionsPage(CFxPageBase* owner, FxSettingsView* view) {
    auto* page = new CFxPage(IDD_TRANS30_OPTIONS, IDS_TRANS30_OPTIONS_TITLE, view);
    // The radio group writes into the direction field and takes its buttons from the id range
    // IDC_TRANS30_DIRECTION to IDC_TRANS30_DIRECTION + 3.
    auto* direction = new CFxRadioGroup("Direction", owner, IDC_TRANS30_DIRECTION, ZN_OFFSET(Params, direction));
    direction->Init(IDC_TRANS30_DIRECTION, IDC_TRANS30_DIRECTION + 3, IDI_TRANS30_DIRECTION);
    page->AddControl(direction);
    return page;
}

CFxPage* ObjectPage(CFxPageBase* owner, FxSettingsView* view) {
    auto* page = new CFxPage(IDD_TRANS30_OBJECT, IDS_TRANS30_OBJECT_TITLE, view);
    const FxSettingRows rows = CFx3dObjectWipe::Rows();
    // Only the rows named here get visible controls.
    FxAddRowControls(page, owner, rows,
                     {"3d Object", "Spin Direction", "Spin", "Rotate 90", "Flip Object", "Orientation"});
    // Set only by presets and stored settings: the custom object.
    CFxParamControl* use_custom = FxMakeRowControl(rows, "Use Custom Object", owner);
    use_custom->SetCondition(new CFxFileCondition(ZN_OFFSET(Params, custom_object)));
    page->AddControl(use_custom);
    // The field's size goes to the file control along with its offset, which sets how long a
    // stored path can be.
    auto* file = new CFxFileControl("Custom Object", owner, IDC_OBJECT_HIDDEN_CONTROL, IDS_TRANS30_CUSTOM_OBJECT_TITLE,
                                    IDS_TRANS30_CUSTOM_OBJECT_FILTER, "X3D", ZN_OFFSET(Params, custom_object),
                                    sizeof(Params::custom_object), nullptr);
    file->SetPathId(IDC_OBJECT_HIDDEN_CONTROL);
    page->AddControl(file);
    return page;
}

}  // namespace

FxSettingRows CFx3dObjectWipe::Rows() { return kFx3dObjectWipeRows; }

int CFx3dObjectWipe::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "3dObjectWipe", 3, 1,
                     FX_INFO_REVERSE | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFx3dObjectWipe::GetParamSize() { return sizeof(Params); }

void CFx3dObjectWipe::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<Params*>(params);
    // Zeroing first leaves every field that neither the header nor a row sets at zero.
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFx3dObjectWipeUsed;
    // Defaults go in after the header, over the zeroed block.
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFx3dObjectWipe::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    if (!dialog)
        return kPageCount;
    dialog->AddPage(OptionsPage(dialog, view));
    dialog->AddPage(ObjectPage(dialog, view));
    dialog->AddPage(FxObjectMaterialPage(dialog, view, Rows(), kFx3dObjectWipeLayout));
    dialog->AddPage(new CFxShadowPage(dialog, kShadowTitle, view, ZN_OFFSET(Params, shadow),
                                      FX_SHADOW_PAGE_SIZE | FX_SHADOW_PAGE_POS_ICON));
    return kPageCount;
}
