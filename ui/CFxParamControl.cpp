/*
 * Implements the behaviour all parameter controls share: the declaration with its persistence key,
 * reading and writing the bound field through a CFxIniFile, and following the enable condition.
 * OnDialogMessage handles the persistence, condition, Enter, partner, enable and show messages. It
 * then passes every message on to CFxControl, except an Enter that this control takes. Subclasses
 * supply LoadValue and SaveValue.
 */
#include "ui/CFxParamControl.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/base/Utf8.h"
#include "ui/CFxPageBase.h"

CFxParamControl::CFxParamControl(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset)
    : CFxControl(id) {
    InitDecl(key, owner, offset);
}

void CFxParamControl::InitDecl(const char* key, CFxPageBase* owner, std::uint32_t offset) {
    m_decl.offset = offset;
    m_decl.owner = owner;
    m_decl.notify_message = WM_COMMAND;
    m_decl.notify_code = FX_CMD_CHANGED;
    m_decl.refresh_on_show = 0;
    m_decl.condition.Reset();
    m_decl.enabled = 1;
    m_control_window = nullptr;
    // strnlen reads at most kKeySize + 4 bytes of key, and CopyUtf8Cut fits them into the array; a
    // null key with id 0x12 becomes "Value_0012".
    if (key)
        zn::CopyUtf8Cut(m_decl.key, sizeof m_decl.key, {key, strnlen(key, FxParamDecl::kKeySize + 4)});
    else
        std::snprintf(m_decl.key, sizeof m_decl.key, "Value_%04hX", static_cast<unsigned short>(m_id));
}

void CFxParamControl::SetCondition(CFxCondition* condition) {
    m_decl.condition.Assign(condition);
}

BYTE* CFxParamControl::FieldOf(FxSettingsView* view) const {
    return view && view->base ? view->base + m_decl.offset : nullptr;
}

int CFxParamControl::LoadField(CFxIniFile* stream, DWORD kind, void* field, DWORD size) {
    if (!stream || !field || !size)
        return 0;
    // Read into a copy so that the field changes only as a whole: a number that does not
    // parse keeps its old value, and a text leaves no bytes of the old one behind it.
    std::vector<BYTE> scratch(size, 0);
    if (kind != FX_INI_STRING)
        std::memcpy(scratch.data(), field, size);
    if (!stream->Get(kind, m_decl.key, scratch.data(), size, nullptr))
        return 0;
    // The last byte is forced to 0, so a text that fills all size bytes still ends inside the
    // field.
    if (kind == FX_INI_STRING)
        scratch[size - 1] = 0;
    std::memcpy(field, scratch.data(), size);
    return 1;
}

int CFxParamControl::SaveField(CFxIniFile* stream, DWORD kind, const void* field, DWORD size) {
    if (!stream || !field)
        return 0;
    return stream->Put(kind, m_decl.key, field, size);
}

void CFxParamControl::FollowCondition(FxSettingsView* view, HWND dialog, UINT message, WORD code) {
    if (!m_decl.condition || !view || !view->base)
        return;
    // Normalised to 0 or 1 so it can be compared with the stored result.
    UINT result = m_decl.condition->Evaluate(view) ? 1 : 0;
    bool init = message == WM_INITDIALOG;
    // WM_INITDIALOG always applies the result, because the new window's state may differ from the
    // stored one.
    if (result != m_decl.enabled || init) {
        if (!m_control_window && m_id)
            m_control_window = GetDlgItem(dialog, m_id);
        Enable(dialog, result);
        // Refreshes only on a real change from FX_CMD_CHANGED, not when the dialog starts or on
        // FX_CMD_RELOAD.
        if (!init && code != FX_CMD_RELOAD)
            Refresh(view, dialog);
    }
    m_decl.enabled = result;
}

LRESULT CFxParamControl::OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam,
                                         LPARAM lparam) {
    switch (message) {
    case FX_MSG_PERSIST:
        // An empty key keeps the field out of presets; a low word of wParam other than load or
        // save does nothing.
        if (m_decl.key[0]) {
            BYTE* field = FieldOf(view);
            auto* stream = reinterpret_cast<CFxIniFile*>(lparam);
            if (field && stream) {
                if (LOWORD(wparam) == FX_PERSIST_LOAD)
                    LoadValue(stream, field);
                else if (LOWORD(wparam) == FX_PERSIST_SAVE)
                    SaveValue(stream, field);
            }
        }
        break;
    case WM_INITDIALOG:
        FollowCondition(view, dialog, message, 0);
        break;
    case WM_COMMAND: {
        WORD code = LOWORD(wparam);
        if (code == FX_CMD_CHANGED || code == FX_CMD_RELOAD) {
            FollowCondition(view, dialog, message, code);
        } else if (code == FX_CMD_DEFAULT) {
            // Enter is taken only when the control window named in lParam is this control's;
            // otherwise the message goes on down the chain.
            if (m_control_window && reinterpret_cast<HWND>(lparam) == m_control_window)
                return OnEnterKey(view, dialog);
        } else if (code == FX_CMD_PARTNER) {
            // Only while the code is still the plain FX_CMD_CHANGED, so the first partner id
            // stays: partner 7 gives FX_CMD_CHANGED in the low word and 7 in the high word.
            if (m_decl.notify_code == FX_CMD_CHANGED)
                m_decl.notify_code = MAKELONG(FX_CMD_CHANGED, LOWORD(lparam));
        }
        break;
    }
    case WM_ENABLE:
        // WM_ENABLE's state replaces the stored condition result, so the next condition check
        // compares against it.
        if (wparam != m_decl.enabled) {
            Enable(dialog, static_cast<BOOL>(wparam));
            m_decl.enabled = static_cast<UINT>(wparam);
        }
        break;
    case WM_SHOWWINDOW:
        if (m_decl.refresh_on_show && wparam)
            Refresh(view, dialog);
        break;
    default:
        break;
    }
    return CFxControl::OnDialogMessage(view, dialog, message, wparam, lparam);
}

void CFxParamControl::Enable(HWND dialog, BOOL on) { EnableWindow(GetDlgItem(dialog, m_id), on); }

LRESULT CFxParamControl::NotifyOwner(FxSettingsView*, HWND, LPARAM lparam) {
    if (!m_decl.owner)
        return 0;
    return m_decl.owner->DialogProc(m_decl.owner->GetWindow(), m_decl.notify_message, m_decl.notify_code, lparam);
}

// Nothing to take by default: the dialog's default button acts.
int CFxParamControl::OnEnterKey(FxSettingsView*, HWND) { return 0; }
