/*
 * Presents Rolling Cube to the host. GetInfo gives its name and flags, while GetParamSize and
 * InitParams size a parameter block and fill it with a header and row defaults. DeclareParams adds
 * four pages (options, tilt, border and light) or only reports their count when no dialog is
 * given. PickNeighbour draws a neighbouring cell from m_table, so every draw advances the table
 * and the order of calls fixes which cells come out.
 */
#include "effects/RollingCube/CFxRollingCube.h"

#include <cstring>

#include "effects/RollingCube/FxRollingCubeIds.h"
#include "effects/RollingCube/FxRollingCubeParams.h"
#include "effects/RollingCube/FxRollingCubeRows.h"
#include "effects/shared/CFxLightPage.h"
#include "effects/shared/CFxTiltPage.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxSettingRows.h"
#include "ui/CFxCondition.h"
#include "ui/CFxFileControl.h"
#include "ui/CFxImagePreview.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

using P = FxRollingCubeParams;

constexpr std::uint8_t kBorderColour = 1;
constexpr std::uint8_t kBorderPicture = 2;

CFxParamControl* WhenBorder(CFxParamControl* control, std::uint8_t kind) {
    control->SetCondition(new CFxByteCondition(ZN_OFFSET(P, border_type), kind));
    return control;
}

void AddBorderPage(CFxMainDialog* dialog, FxSettingsView* view) {
    const FxSettingRows rows = CFxRollingCube::Rows();
    auto* page = new CFxPage(IDD_TRANS18_BORDER, IDS_TRANS18_BORDER_TITLE, view);
    FxAddRowControls(page, dialog, rows, {"BorderType"});
    // The colour row is tied to border type 1; the file control and BitmapType are tied to type 2;
    // the preview has no condition.
    page->AddControl(WhenBorder(FxMakeRowControl(rows, "BorderColor", dialog), kBorderColour));
    auto* file = new CFxFileControl("Bitmap", dialog, IDC_TRANS18_BITMAP_BROWSE, IDS_TRANS18_BITMAP_TITLE,
                                    IDS_TRANS18_BITMAP_FILTER, "BMP", ZN_OFFSET(P, bitmap), sizeof(P::bitmap),
                                    "Artwork\\ColorMaps");
    file->SetPathId(IDC_TRANS18_BITMAP_PATH);
    page->AddControl(WhenBorder(file, kBorderPicture));
    page->AddControl(WhenBorder(FxMakeRowControl(rows, "BitmapType", dialog), kBorderPicture));
    auto* preview = new CFxImagePreview(IDC_TRANS18_BITMAP_PREVIEW);
    preview->Init(ZN_OFFSET(P, bitmap), 1);
    preview->SetFileControl(file);
    page->AddControl(preview);
    dialog->AddPage(page);
}

}  // namespace

FxSettingRows CFxRollingCube::Rows() { return kFxRollingCubeRows; }

int CFxRollingCube::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "RollingCube", 1, 1, FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFxRollingCube::GetParamSize() { return sizeof(P); }

void CFxRollingCube::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<P*>(params);
    // Zeroes the whole block first, so fields that no row covers stay 0 after the defaults are
    // written.
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxRollingCubeUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxRollingCube::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    // Without a dialog only the count is returned, and it must match the four pages added below.
    if (!dialog)
        return kPageCount;
    auto* options = new CFxPage(IDD_TRANS18_OPTIONS, IDS_TRANS18_OPTIONS_TITLE, view);
    FxAddRowControls(options, dialog, Rows(), {"HortSlider", "VertSlider", "RollDirection"});
    dialog->AddPage(options);
    dialog->AddPage(new CFxTiltPage(dialog, IDS_TRANS18_TILT_TITLE, view, ZN_OFFSET(P, tilt),
                                    FX_TILT_PAGE_DEPTH | FX_TILT_PAGE_SINGLE_TIME));
    AddBorderPage(dialog, view);
    dialog->AddPage(new CFxLightPage(dialog, IDS_TRANS18_LIGHT_TITLE, view, ZN_OFFSET(P, light),
                                     FX_LIGHT_PAGE_SPECULAR));
    return kPageCount;
}

int CFxRollingCube::NeighbourStep(int index, int count) {
    // A single row or column has no neighbour, so the step is 0 and nothing is drawn from the
    // table.
    if (count <= 1)
        return 0;
    const float v = m_table.Next();
    // At an edge only two steps stay inside the grid: index 0 takes 0 or +1 and the last index
    // takes 0 or -1. For example, v = 0.7 at the last index gives 1 - 1 = 0.
    if (index == 0 || index == count - 1) {
        const int step = 2.0f * v < 1.0f ? 0 : 1;
        return index == count - 1 ? step - 1 : step;
    }
    // Inside the grid, 3v below 1 gives -1, below 2 gives 0 and otherwise +1; v = 0.5 gives 0.
    return 3.0f * v < 1.0f ? -1 : (3.0f * v < 2.0f ? 0 : 1);
}

FxVec2 CFxRollingCube::PickNeighbour(int c, int r, int nx, int ny) {
    // The column step is drawn before the row step; swapping them changes which cells come out for
    // the same table counter.
    const int dx = NeighbourStep(c, nx);
    const int dy = NeighbourStep(r, ny);
    return {static_cast<float>(c + dx), static_cast<float>(r + dy)};
}
