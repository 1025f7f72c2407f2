/*
 * Connects the two picture settings to the matte stage. The row table is the one description of
 * the block: InitParams writes its defaults, AddPicture and FxAddRowControls find their fields in
 * it by key, and BuildScene's guarded copy checks against it. BuildScene makes the matte layer and
 * then the colour-map layer. It returns 0 as soon as either picture cannot be loaded, leaving with
 * the stage whatever it had already handed over.
 */
#include "effects/alpha/CFxAlphaColorMap.h"

#include <cstddef>
#include <cstring>

#include "effects/alpha/FxAlphaIds.h"
#include "effects/alpha/FxAlphaInfo.h"
#include "effects/alpha/FxAlphaMatteBuild.h"
#include "effects/alpha/FxAlphaPages.h"
#include "effects/alpha/FxAlphaColorMapParams.h"
#include "effects/alpha/FxAlphaRows.h"
#include "effects/shared/FxFillEffectInfo.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "ui/CFxFileControl.h"
#include "ui/CFxImagePreview.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPage.h"

namespace {

using ParamsCFxAlphaColorMap = FxAlphaColorMapParams;

// File filter resource for the colour picture; the matte picture uses this module's own filter.
constexpr UINT kAllImagesFilter = 300;  // the common library's

// Relative defaults that FxWriteSettingDefaults copies into the kFxAlphaPathSize-byte path fields.
constexpr char kDefaultColourMap[] = ".\\Artwork\\ColorMaps\\Nebula01.BMP";
constexpr char kDefaultMatte[] = ".\\Artwork\\AlphaMaps\\Fluctuation.BMP";

// The rows are the paths, then sharpness (with -30.0f, which the animated driver's rows leave
// out), then the motion rows shifted to the motion member, then the two aspect check boxes.
constexpr auto kRowsCFxAlphaColorMap = FxJoinRows(
    std::array{
        FxSettingRow::Text("ColorBmp", offsetof(ParamsCFxAlphaColorMap, color_bmp), kFxAlphaPathSize, kDefaultColourMap),
        FxSettingRow::Text("AlphaBmp", offsetof(ParamsCFxAlphaColorMap, alpha_bmp), kFxAlphaPathSize, kDefaultMatte),
    },
    FxAlphaSharpnessRows(offsetof(ParamsCFxAlphaColorMap, sharp), offsetof(ParamsCFxAlphaColorMap, acceleration), -30.0f),
    FxRowsAt(FxAlphaMotionRows(IDI_ALPHA_COLORMAP_FLIP_H), offsetof(ParamsCFxAlphaColorMap, motion)),
    std::array{
        FxSettingRow::Flags("AlphaAspect", offsetof(ParamsCFxAlphaColorMap, alpha_aspect), 1, 1)
            .CheckBox(IDC_ALPHA_COLORMAP_MATTE_ASPECT),
        FxSettingRow::Flags("ColorAspect", offsetof(ParamsCFxAlphaColorMap, color_aspect), 0, 1)
            .CheckBox(IDC_ALPHA_COLORMAP_COLOURS_ASPECT),
    });

// A picture file on its browse button and path text, with the preview that shows it.
void AddPicture(CFxPage* page, CFxMainDialog* dialog, const char* key, WORD browse, WORD path, WORD preview_id,
                UINT title, UINT filter, const char* folder) {
    // The key must name a row of the table, since the result is dereferenced; both callers pass
    // AlphaBmp or ColorBmp. The row's offset and size bind the file control and the preview to the
    // same field the guard checks.
    const FxSettingRow& row = *FxFindSettingRow(kRowsCFxAlphaColorMap, key);
    auto* file = new CFxFileControl(key, dialog, browse, static_cast<WORD>(title), static_cast<WORD>(filter), "BMP",
                                    row.offset, row.text_size, folder);
    file->SetPathId(path);
    page->AddControl(file);
    auto* preview = new CFxImagePreview(preview_id);
    // Bound to the same field as the file control, so the preview follows the path stored there.
    preview->Init(row.offset, 1);
    preview->SetFileControl(file);
    page->AddControl(preview);
}

}  // namespace

FxSettingRows CFxAlphaColorMap::Rows() { return kRowsCFxAlphaColorMap; }

int CFxAlphaColorMap::GetInfo(FxEffectInfo* info) {
    // The internal name is fixed here, not taken from literals as in the library-matte drivers.
    FxFillEffectInfo(info, "ColorMap", 3, 4,
                     FX_INFO_REVERSE | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS | 0x20);
    return 1;
}

std::uint32_t CFxAlphaColorMap::GetParamSize() { return sizeof(FxAlphaColorMapParams); }

// settings_flags is left untouched: unlike the other alpha drivers, no antialias flag is added.
void CFxAlphaColorMap::InitParams(FxEffectParams* params, std::uint32_t*) {
    auto* p = reinterpret_cast<FxAlphaColorMapParams*>(params);
    std::memset(p, 0, sizeof(*p));
    p->header.size = sizeof(*p);
    p->header.used = kFxAlphaColorMapUsed;
    FxWriteSettingDefaults(kRowsCFxAlphaColorMap, p, sizeof(*p));
}

int CFxAlphaColorMap::DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) {
    if (!dialog)
        return kPageCount;
    auto* options = new CFxPage(IDD_ALPHA_OPTIONS, IDS_ALPHA_OPTIONS_TITLE, view);
    dialog->AddPage(options);
    FxAlphaAddSharpness(options, dialog, kRowsCFxAlphaColorMap);
    AddPicture(options, dialog, "AlphaBmp", IDC_ALPHA_COLORMAP_MATTE_BROWSE, IDC_ALPHA_COLORMAP_MATTE_PATH,
               IDC_ALPHA_COLORMAP_MATTE_PREVIEW, IDS_ALPHA_COLORMAP_MATTE_BROWSE_TITLE, IDS_ALPHA_COLORMAP_MATTE_FILTER,
               "Artwork\\AlphaMaps");
    // Only AlphaAspect goes here; ColorAspect goes on the colours page.
    FxAddRowControls(options, dialog, kRowsCFxAlphaColorMap, {"AlphaAspect"});

    auto* colours = new CFxPage(IDD_ALPHA_COLORMAP_COLOURS, IDS_ALPHA_COLORMAP_COLOURS_TITLE, view);
    dialog->AddPage(colours);
    AddPicture(colours, dialog, "ColorBmp", IDC_ALPHA_COLORMAP_COLOURS_BROWSE, IDC_ALPHA_COLORMAP_COLOURS_PATH,
               IDC_ALPHA_COLORMAP_COLOURS_PREVIEW, IDS_ALPHA_COLORMAP_COLOURS_BROWSE_TITLE, kAllImagesFilter,
               "Artwork\\ColorMaps");
    FxAddRowControls(colours, dialog, kRowsCFxAlphaColorMap, {"ColorAspect"});

    // The third page is built from the motion rows with the rotation tab's template.
    FxAlphaAnimationPage(dialog, view, kRowsCFxAlphaColorMap,
                         {IDD_ALPHA_ANIMATION, IDS_ALPHA_ANIMATION_TITLE, IDD_ALPHA_COLORMAP_ROTATION_TAB});
    return kPageCount;
}

int CFxAlphaColorMap::BuildScene(const FxVideoFormat* format, const FxEffectParams* params) {
    // A checked copy: nothing of the host's block is changed, stored values are held to
    // their ranges and the paths end inside their fields.
    const auto p = FxGuardedCopy<FxAlphaColorMapParams>(params, kRowsCFxAlphaColorMap);
    // No edge colour: the stage's mix takes the colour map ahead of any edge colour.
    FxAlphaSetMembers(this, p.sharp, p.acceleration, nullptr);

    auto* matte = new CFxMatteLayer;
    SetMatteLayer(matte);
    matte->SetStatic(true);
    // The matte gets only its aspect flag, never flips; flips and motion apply to the colour
    // picture.
    if (!FxAlphaLoadPicture(matte, p.alpha_bmp, sizeof(p.alpha_bmp), FxAlphaLayerFlags(p.alpha_aspect, 0, 0),
                            IDB_ALPHA_COLORMAP_MATTE_FALLBACK))
        return 0;

    auto* map = new CFxPictureLayer;
    SetColourMap(map);
    const std::uint32_t flags = FxAlphaLayerFlags(p.color_aspect, p.motion.flip_h, p.motion.flip_v);
    if (!FxAlphaLoadPicture(map, p.color_bmp, sizeof(p.color_bmp), flags, IDB_ALPHA_COLORMAP_COLOURS_FALLBACK))
        return 0;
    // Motion moves the colour map while the matte stays still.
    FxAlphaSetMotion(map, p.motion, *format);
    return 1;
}
