/*
 * A combo-box control that picks one element of an array of light settings and lets its child
 * controls edit that element. PointAt turns the chosen index into a view whose base points at that
 * element inside the settings block, and children always receive that view instead of the
 * caller's. Refresh reads the live count from the block, Fill rebuilds the list, and a new
 * selection repoints the view and asks the children to reload. Persisting walks the elements in
 * turn, each under its own key group.
 */
#include "effects/3dObjectTransitions/CFxLightSelector.h"

#include <cstdio>
#include <cstring>

#include "ui/FxKeyGroupScope.h"

CFxLightSelector::~CFxLightSelector() {
    if (m_children)
        m_children->DeleteThis();
}

void CFxLightSelector::Init(std::int32_t stride, std::int32_t count, std::int32_t count_offset, const char* format) {
    m_stride = stride;
    m_count = count;
    // A negative count offset marks the count as fixed, and Refresh then never reads a count from
    // the block.
    m_fixed_count = count_offset < 0 ? 1 : 0;
    m_count_offset = count_offset;
    m_shown_count = count;
    m_format = format ? format : "%i";
}

void CFxLightSelector::AddControl(CFxControl* control) {
    if (!control)
        return;
    if (m_children)
        m_children->Append(control);
    else
        m_children = control;
}

void CFxLightSelector::PointAt(FxSettingsView* view, std::int32_t element) {
    m_element = view ? *view : FxSettingsView{};
    // A missing view, a null base or an index outside 0..m_count-1 leaves base null, so children
    // get a view that points nowhere rather than past the array. Example: offset 16 and stride 40
    // put element 2 at base+96.
    if (!view || !view->base || element < 0 || element >= m_count)
        m_element.base = nullptr;
    else
        m_element.base = view->base + m_decl.offset + element * m_stride;
}

void CFxLightSelector::Fill(HWND dialog) {
    HWND combo = GetDlgItem(dialog, m_id);
    if (!combo)
        return;
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (std::int32_t i = 1; i <= m_shown_count; ++i) {
        char text[64];
        // The list shows numbers starting at 1 through the format, so with "%i" and three shown
        // entries it reads 1, 2, 3.
        std::snprintf(text, sizeof text, m_format.c_str(), i);
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // Keeps the selection inside a list that has shrunk: current 5 with 3 shown resets to 0.
    if (m_current >= m_shown_count)
        m_current = 0;
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(m_current), 0);
}

void CFxLightSelector::Persist(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) {
    auto* stream = reinterpret_cast<CFxIniFile*>(lparam);
    // Saving writes every element; loading reads the elements the list offers.
    const std::int32_t elements = wparam ? m_count : m_shown_count;
    for (std::int32_t i = 0; i < elements; ++i) {
        char group[sizeof m_decl.key + 12];
        // The group name is the key plus the index as two hex digits; key "Light" and element 10
        // give "Light0a".
        std::snprintf(group, sizeof group, "%s%02x", m_decl.key, static_cast<unsigned>(i));
        FxKeyGroupScope scope(stream, group);
        PointAt(view, i);
        m_children->OnDialogMessage(&m_element, dialog, FX_MSG_PERSIST, wparam, lparam);
    }
    // The view is pointed back at the selected element after the walk, so the children keep
    // editing the light that is shown.
    PointAt(view, m_current);
}

LRESULT CFxLightSelector::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                          LPARAM lparam) {
    if (message == FX_MSG_PERSIST) {
        if (m_children)
            Persist(view, dialog, wparam, lparam);
        // Persist messages go to the children only through Persist and are then passed on, while
        // other messages go to the children and to the base class.
        return PassOn(view, dialog, message, wparam, lparam);
    }
    if (message == WM_INITDIALOG) {
        // A newly opened dialog always starts at the first element.
        m_current = 0;
        PointAt(view, m_current);
    }
    if (m_children)
        m_children->OnDialogMessage(&m_element, dialog, message, wparam, lparam);
    return CFxParamControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}

int CFxLightSelector::OnInitDialog(FxSettingsView* view, HWND dialog) {
    Refresh(view, dialog);
    return 1;
}

LRESULT CFxLightSelector::OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM) {
    if (HIWORD(wparam) != CBN_SELENDOK)
        return 0;
    const auto selection = static_cast<std::int32_t>(SendMessage(GetDlgItem(dialog, m_id), CB_GETCURSEL, 0, 0));
    // Rejects CB_ERR (-1) and any index past the shown entries, keeping the previous choice.
    if (selection < 0 || selection >= m_shown_count)
        return 0;
    m_current = selection;
    PointAt(view, m_current);
    if (m_children)
        m_children->OnDialogMessage(&m_element, dialog, WM_COMMAND, FX_CMD_RELOAD, 0);
    return 1;
}

void CFxLightSelector::Refresh(FxSettingsView* view, HWND dialog) {
    if (!m_fixed_count && view && view->base && m_count_offset >= 0) {
        std::uint32_t count;
        std::memcpy(&count, view->base + m_count_offset, sizeof count);
        // The stored count is clamped to the array size: 12 stored with 8 elements shows 8. memcpy
        // reads it without assuming alignment.
        m_shown_count = static_cast<std::int32_t>(count < static_cast<std::uint32_t>(m_count) ? count : m_count);
    }
    Fill(dialog);
    PointAt(view, m_current);
}

void CFxLightSelector::Enable(HWND dialog, BOOL on) {
    CFxParamControl::Enable(dialog, on);
    if (m_children)
        m_children->OnDialogMessage(&m_element, dialog, WM_ENABLE, static_cast<WPARAM>(on), 0);
}
