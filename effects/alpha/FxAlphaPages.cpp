/*
 * Builds the dialog controls the alpha matte pages share from a record's setting rows. Row turns a
 * key into its control, and OffsetOf finds the byte offset that a condition, tab control or
 * preview reads. The animation page puts one tab per AnimationType value, each a page of its own
 * rows, under a tab control bound to that offset.
 */
#include "effects/alpha/FxAlphaPages.h"

#include "effects/alpha/CFxAlphaPreview.h"
#include "effects/alpha/FxAlphaIds.h"
#include "effects/shared/FxSettingRows.h"
#include "ui/CFxCondition.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"
#include "ui/CFxTabControl.h"

namespace {

CFxParamControl* Row(FxSettingRows rows, const char* key, CFxPageBase* owner) {
    return FxMakeRowControl(rows, key, owner);
}

std::uint32_t OffsetOf(FxSettingRows rows, const char* key) {
    const FxSettingRow* row = FxFindSettingRow(rows, key);
    // A key absent from the table gives offset 0.
    return row ? row->offset : 0;
}

}  // namespace

void FxAlphaAddSharpness(CFxPage* page, CFxPageBase* owner, FxSettingRows rows) {
    FxAddRowControls(page, owner, rows, {"Sharp", "Acceleration"});
}

void FxAlphaAddEdgeColour(CFxPage* page, CFxPageBase* owner, FxSettingRows rows) {
    page->AddControl(Row(rows, "UseEdgeColor", owner));
    CFxParamControl* colour = Row(rows, "Edge Color", owner);
    // The colour control shows only while the byte at UseEdgeColor's offset equals 1.
    colour->SetCondition(new CFxByteCondition(OffsetOf(rows, "UseEdgeColor"), 1, FX_COND_EQ));
    page->AddControl(colour);
}

void FxAlphaAddStill(CFxPage* page, CFxPageBase* owner, FxSettingRows rows, const char* angle_key, WORD preview_id) {
    FxAddRowControls(page, owner, rows, {angle_key, "FlipHorizontal", "FlipVertical"});
    // The preview reads the angle and both flips at their record offsets, the same fields the
    // three controls above edit.
    page->AddControl(new CFxAlphaPreview(preview_id, OffsetOf(rows, angle_key), OffsetOf(rows, "FlipHorizontal"),
                                         OffsetOf(rows, "FlipVertical")));
}

CFxPage* FxAlphaAnimationPage(CFxMainDialog* dialog, FxSettingsView* view, FxSettingRows rows,
                              const FxAlphaAnimationIds& ids) {
    auto* page = new CFxPage(ids.page_template, ids.page_title, view);
    dialog->AddPage(page);
    auto* tabs = new CFxTabControl("AnimationType", dialog, IDC_ALPHA_ANIMATION_TABS, OffsetOf(rows, "AnimationType"));

    auto* rotation = new CFxPage(ids.first_tab_template, IDS_ALPHA_ROTATION_TAB_TITLE, view);
    FxAddRowControls(rotation, dialog, rows, {"RotationAccel", "RotationSpeed", "RotationDir"});
    tabs->AddPage(rotation);

    // Tabs go in AnimationType order (rotation, shake, static), and each one's template and title
    // are the first tab's plus its position.
    auto* shake = new CFxPage(ids.first_tab_template + 1, IDS_ALPHA_ROTATION_TAB_TITLE + 1, view);
    FxAddRowControls(shake, dialog, rows, {"ShakeAccel", "ShakeFrequency", "ShakeAmplitude", "ShakeDir"});
    tabs->AddPage(shake);

    auto* still = new CFxPage(ids.first_tab_template + 2, IDS_ALPHA_ROTATION_TAB_TITLE + 2, view);
    FxAlphaAddStill(still, dialog, rows, "StaticRotation", IDC_ALPHA_STATIC_PREVIEW);
    tabs->AddPage(still);
    page->AddControl(tabs);
    return page;
}
