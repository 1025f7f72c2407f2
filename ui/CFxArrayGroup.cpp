/*
 * Points a group of child controls at one element of an array inside the settings record. The
 * element's index is read as a 32-bit value at m_index_offset of the view's base, and m_sub_view
 * is a copy of the view whose base points at that element, so the children use offsets relative to
 * the element. Ordinary messages re-aim the sub-view when the index changes, on WM_INITDIALOG, or
 * while the sub-view has no base. Persisting walks every element under its own key group, then
 * points back at the current element.
 */
#include "ui/CFxArrayGroup.h"

#include <cstdio>
#include <cstring>

#include "ui/FxKeyGroupScope.h"

CFxArrayGroup::~CFxArrayGroup() {
    if (m_chain)
        m_chain->DeleteThis();
}

void CFxArrayGroup::Init(std::uint32_t index_offset, std::uint32_t array_offset, std::uint32_t element_size,
                         std::uint32_t element_count) {
    m_index_offset = index_offset;
    m_array_offset = array_offset;
    m_element_size = element_size;
    m_element_count = element_count;
}

void CFxArrayGroup::AddControl(CFxControl* control) {
    if (!control)
        return;
    if (m_chain)
        m_chain->Append(control);
    else
        m_chain = control;
}

std::uint32_t CFxArrayGroup::IndexOf(FxSettingsView* view) const {
    if (!view || !view->base)
        return 0;
    std::uint32_t index;
    // memcpy reads the index at any offset, with no alignment needed.
    std::memcpy(&index, view->base + m_index_offset, sizeof(index));
    return index;
}

void CFxArrayGroup::PointAt(FxSettingsView* view, std::uint32_t index) {
    m_sub_view = view ? *view : FxSettingsView{};
    // An index past the array would let the controls write behind it.
    if (!view || !view->base || index >= m_element_count)
        m_sub_view.base = nullptr;
    else
        m_sub_view.base = view->base + m_array_offset + index * m_element_size;
}

LRESULT CFxArrayGroup::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                       LPARAM lparam) {
    if (m_chain) {
        if (message == FX_MSG_PERSIST) {
            auto* stream = reinterpret_cast<CFxIniFile*>(lparam);
            for (std::uint32_t i = 0; i < m_element_count; ++i) {
                char group[12];
                std::snprintf(group, sizeof group, "%02x", i);
                FxKeyGroupScope scope(stream, group);
                PointAt(view, i);
                m_chain->OnDialogMessage(&m_sub_view, dialog, message, wparam, lparam);
            }
            // Loading may have changed the index, so the sub-view is re-aimed at the current
            // element after the walk.
            m_index = IndexOf(view);
            PointAt(view, m_index);
        } else {
            const std::uint32_t index = IndexOf(view);
            const bool moved = index != m_index;
            if (message == WM_INITDIALOG || moved || m_sub_view.base == nullptr) {
                m_index = index;
                PointAt(view, index);
            }
            m_chain->OnDialogMessage(&m_sub_view, dialog, message, wparam, lparam);
            // A change notice that came with a new index makes the children reload, so they show
            // the new element's values.
            if (moved && message == WM_COMMAND && LOWORD(wparam) == FX_CMD_CHANGED)
                m_chain->OnDialogMessage(&m_sub_view, dialog, WM_COMMAND, FX_CMD_RELOAD, 0);
        }
    }
    return CFxControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}

int CFxArrayGroup::CheckHelp(FxHelpClient* help) {
    int own = m_chain ? m_chain->CheckHelp(help) : 1;
    return m_next ? (m_next->CheckHelp(help) && own) : own;
}
