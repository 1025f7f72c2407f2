/*
 * Describes Cube Spin to the host: its info flags, record size, default record and settings pages,
 * plus the table that maps the turn axis and a random bit to the face that ends in front and the
 * box's turn. InitParams zeroes the record before it writes the header and the row defaults.
 * DeclareParams with no dialog only reports the page count. Otherwise it builds the options page,
 * with the rows and the bitmap file control and its preview, then the background, light and shadow
 * pages.
 */
#include "effects/CubeSpin/CFxCubeSpin.h"

#include <cstring>
#include <numbers>

#include "effects/CubeSpin/FxCubeSpinIds.h"
#include "effects/CubeSpin/FxCubeSpinParams.h"
#include "effects/CubeSpin/FxCubeSpinRows.h"
#include "effects/shared/CFxLightPage.h"
#include "effects/shared/CFxShadowPage.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxSettingRows.h"
#include "ui/CFxBackgroundPage.h"
#include "ui/CFxFileControl.h"
#include "ui/CFxImagePreview.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

using P = FxCubeSpinParams;

constexpr float kThreeQuarters = 1.5f * std::numbers::pi_v<float>;

}  // namespace

FxCubeSpinEnd FxCubeSpinEndOf(std::uint16_t axis, int q) {
    using enum FxCubeSide;
    // Each end pairs the face that shows B with a three-quarter turn about x or about y, and the
    // sign sets the sense.
    const FxCubeSpinEnd down_to_front{kBottom, {-kThreeQuarters, 0.0f, 0.0f}};
    const FxCubeSpinEnd up_to_front{kTop, {kThreeQuarters, 0.0f, 0.0f}};
    const FxCubeSpinEnd right_to_front{kRight, {0.0f, -kThreeQuarters, 0.0f}};
    const FxCubeSpinEnd left_to_front{kLeft, {0.0f, kThreeQuarters, 0.0f}};
    // Axes 0 and 1 use the same x pair in swapped order, as do axes 2 and 3 with the y pair: q 0
    // on axis 0 ends like q 1 on axis 1.
    switch (axis) {
    case 0:
        return q == 0 ? down_to_front : up_to_front;
    case 1:
        return q == 0 ? up_to_front : down_to_front;
    case 2:
        return q == 0 ? right_to_front : left_to_front;
    case 3:
        return q == 0 ? left_to_front : right_to_front;
    default:
        // Any other axis gives kNone and no turn, so the scene builds that box without a B face.
        return {};
    }
}

FxSettingRows CFxCubeSpin::Rows() { return kFxCubeSpinRows; }

int CFxCubeSpin::GetInfo(FxEffectInfo* info) {
    // Bit 5 is carried for hosts that read it.
    FxFillEffectInfo(info, "CubeSpin", 1, 2,
                     FX_INFO_TRAILS | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFxCubeSpin::GetParamSize() { return sizeof(P); }

void CFxCubeSpin::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<P*>(params);
    // Zeroing first leaves the reserved bytes and every field that has no row at zero.
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    // The used length ends where the reserved tail starts, at byte 920.
    p->header.used = kFxCubeSpinUsed;
    FxWriteSettingDefaults(Rows(), p, sizeof(*p));
}

int CFxCubeSpin::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    // A null dialog is a request for the page count only; no pages are built.
    if (!dialog)
        return kPageCount;
    auto* options = new CFxPage(IDD_TRANS20_OPTIONS, IDS_TRANS20_OPTIONS_TITLE, view);
    FxAddRowControls(options, dialog, Rows(), {"HortSlider", "VertSlider", "RotationAxisX"});
    auto* file = new CFxFileControl("Bitmap", dialog, IDC_TRANS20_BITMAP_BROWSE, IDS_TRANS20_BITMAP_TITLE,
                                    IDS_TRANS20_BITMAP_FILTER, "BMP", ZN_OFFSET(P, bitmap), sizeof(P::bitmap),
                                    "Artwork\\ColorMaps");
    file->SetPathId(IDC_TRANS20_BITMAP_PATH);
    options->AddControl(file);
    auto* preview = new CFxImagePreview(IDC_TRANS20_BITMAP_PREVIEW);
    preview->Init(ZN_OFFSET(P, bitmap), 1);
    preview->SetFileControl(file);
    options->AddControl(preview);
    dialog->AddPage(options);
    // The pages are added in a fixed order, options first, and their number must match kPageCount.
    dialog->AddPage(new CFxBackgroundPage(dialog, IDS_TRANS20_BACKGROUND_TITLE, view, ZN_OFFSET(P, background), 0));
    dialog->AddPage(new CFxLightPage(dialog, IDS_TRANS20_LIGHT_TITLE, view, ZN_OFFSET(P, light),
                                     FX_LIGHT_PAGE_SPECULAR | FX_LIGHT_PAGE_POS_ALWAYS));
    dialog->AddPage(new CFxShadowPage(dialog, IDS_TRANS20_SHADOW_TITLE, view, ZN_OFFSET(P, shadow),
                                      FX_SHADOW_PAGE_SIZE));
    return kPageCount;
}
