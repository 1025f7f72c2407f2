/*
 * Edits four floats of the settings as an RGBA colour. The button, or a double click on the
 * swatch, runs Choose. Choose converts RGB to a COLORREF, runs the chooser with the user's custom
 * colours, writes the three channels back and saves the custom colours. The swatch is owner-drawn
 * from the current value with a sunken frame, and presets store all 16 bytes as floats.
 */
#include "ui/CFxColorControl.h"

#include <algorithm>
#include <iterator>

#include "fxcore/FxCommonClient.h"
#include "platform/registry/Registry.h"
#include "fxcore/KelToolkit.h"

namespace {

constexpr const char* kGuiKey = "GUI";
constexpr const char* kCustomColors = "CustomColors";
// About 1/255; it turns a 0..255 channel back into 0..1.
constexpr float kByteToFloat = 0.003921569f;

constexpr COLORREF kDefaultCustomColors[16] = {0xFFFFFF, 0xA8A8A8, 0x545454, 0x000000, 0x0000FF, 0x000080,
                                               0xFF0000, 0x800000, 0x00FF00, 0x008000, 0xFF00FF, 0x800080,
                                               0xFFFF00, 0x808000, 0x00FFFF, 0x008080};

BYTE Channel(float value) {
    // Negative values and NaN both fail value > 0, so they give 0.
    if (!(value > 0.0f))
        return 0;
    // Truncates: 0.5 * 255 = 127.5 gives 127.
    return value >= 1.0f ? 255 : static_cast<BYTE>(value * 255.0f);
}

}  // namespace

COLORREF CFxColorControl::ToColorRef(const float* rgba) {
    return RGB(Channel(rgba[0]), Channel(rgba[1]), Channel(rgba[2]));
}

LRESULT CFxColorControl::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                         LPARAM lparam) {
    if (message == WM_DRAWITEM && m_swatch_id && wparam == m_swatch_id) {
        DrawSwatch(view, reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        return 1;
    }
    if (message == WM_COMMAND && m_swatch_id && LOWORD(wparam) == m_swatch_id) {
        // Any other swatch command still returns 1, so it never reaches the base class.
        if (HIWORD(wparam) == STN_DBLCLK && m_decl.enabled)
            Choose(view, dialog);
        return 1;
    }
    return CFxParamControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}

int CFxColorControl::OnInitDialog(FxSettingsView* view, HWND dialog) {
    if (m_swatch_id)
        ShowWindow(GetDlgItem(dialog, m_swatch_id), SW_SHOWNORMAL);
    if (m_second_id)
        ShowWindow(GetDlgItem(dialog, m_second_id), SW_SHOWNORMAL);
    Refresh(view, dialog);
    return 1;
}

LRESULT CFxColorControl::OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM) {
    if (HIWORD(wparam) == BN_CLICKED)
        Choose(view, dialog);
    return 1;
}

int CFxColorControl::Choose(FxSettingsView* view, HWND dialog) {
    auto* rgba = reinterpret_cast<float*>(FieldOf(view));
    CFxCommonClient* client = CFxCommonClient::Global();
    if (!rgba)
        return 0;
    COLORREF custom[16];
    static_assert(sizeof(custom) == 64);
    // The defaults go in first, so the array is filled even when there is no client or the setting
    // can't be read.
    std::copy(std::begin(kDefaultCustomColors), std::end(kDefaultCustomColors), custom);
    if (client)
        client->ReadUserSetting({REG_BINARY, kGuiKey, kCustomColors, custom, sizeof(custom), kDefaultCustomColors});
    CHOOSECOLOR record{};
    record.lStructSize = sizeof(record);
    record.hwndOwner = dialog;
    record.Flags = kFxColorChooserOptions;
    record.rgbResult = ToColorRef(rgba);
    record.lpCustColors = custom;
    // A cancelled chooser leaves both the setting and the stored custom colours untouched.
    if (!KELDialogColor(&record))
        return 0;
    // rgba[3], the alpha, stays as it was. E.g. a red of 255 gives 255 * kByteToFloat, about 1.0.
    rgba[0] = GetRValue(record.rgbResult) * kByteToFloat;
    rgba[1] = GetGValue(record.rgbResult) * kByteToFloat;
    rgba[2] = GetBValue(record.rgbResult) * kByteToFloat;
    if (client)
        client->WriteUserSetting(REG_BINARY, kGuiKey, kCustomColors, custom, sizeof(custom));
    Refresh(view, dialog);
    NotifyOwner(view, dialog, reinterpret_cast<LPARAM>(m_control_window));
    return 1;
}

void CFxColorControl::Refresh(FxSettingsView*, HWND dialog) {
    if (m_swatch_id && dialog)
        InvalidateRect(GetDlgItem(dialog, m_swatch_id), nullptr, TRUE);
}

void CFxColorControl::DrawSwatch(FxSettingsView* view, const DRAWITEMSTRUCT* item) {
    const auto* rgba = reinterpret_cast<const float*>(FieldOf(view));
    if (!item || !item->hDC)
        return;
    RECT r{};
    GetClientRect(item->hwndItem, &r);
    // Without a field, the swatch shows the button face colour.
    HBRUSH fill = CreateSolidBrush(rgba ? ToColorRef(rgba) : GetSysColor(COLOR_BTNFACE));
    FillRect(item->hDC, &r, fill);
    DeleteObject(fill);
    // A sunken frame.
    HBRUSH shadow = CreateSolidBrush(KELGetSysColor(COLOR_BTNSHADOW, 0));
    HBRUSH light = CreateSolidBrush(KELGetSysColor(COLOR_BTNHIGHLIGHT, 0));
    // Shadow fills one pixel along the top and left edges and highlight along the bottom and
    // right, which makes the swatch look sunken.
    RECT edge{r.left, r.top, r.right, r.top + 1};
    FillRect(item->hDC, &edge, shadow);
    edge = {r.left, r.top, r.left + 1, r.bottom};
    FillRect(item->hDC, &edge, shadow);
    edge = {r.left, r.bottom - 1, r.right, r.bottom};
    FillRect(item->hDC, &edge, light);
    edge = {r.right - 1, r.top, r.right, r.bottom};
    FillRect(item->hDC, &edge, light);
    DeleteObject(shadow);
    DeleteObject(light);
}

void CFxColorControl::Enable(HWND dialog, BOOL on) {
    CFxParamControl::Enable(dialog, on);
    if (m_swatch_id)
        EnableWindow(GetDlgItem(dialog, m_swatch_id), on);
}

// 16 bytes: the four floats of the colour.
void CFxColorControl::LoadValue(CFxIniFile* stream, void* field) { LoadField(stream, FX_INI_FLOATS, field, 16); }

void CFxColorControl::SaveValue(CFxIniFile* stream, void* field) { SaveField(stream, FX_INI_FLOATS, field, 16); }
