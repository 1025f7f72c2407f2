/*
 * Drives one CFxIniFile in select, work, leave cycles: each call selects the section it needs,
 * reads or writes header values or asks the controls through FX_MSG_PERSIST, then selects nothing
 * so a changed section is written. PutSetting and GetSetting leave "SETTINGS" selected and mark it
 * in m_settings_selected, which calls that select another section clear first. m_settings_index
 * caches where "SETTINGS" lies among the sections so preset numbers can skip it; calls that may
 * add or remove sections reset it to -1.
 */
#include "fxcore/CFxPresetStore.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "fxcore/CFxControlChain.h"
#include "fxcore/FxCommonClient.h"
#include "platform/base/AsciiCase.h"
#include "platform/base/Utf8.h"
#include "platform/kernel/Kernel.h"

namespace {

// Stands for "no SETTINGS section": every n in GetPresetName is below it and maps to itself.
constexpr int kNoSettings = INT_MAX;
constexpr int kApplicationSize = 40;

// Rejects null, empty and "SETTINGS" in any ASCII case.
bool IsPresetName(const char* name) {
    return name && name[0] && !zn::EqualsNoCase(name, kFxSettingsSection);
}

}  // namespace

void CFxPresetStore::Init(CFxControlChain* controls, DWORD version, const char* file_name) {
    m_controls = controls;
    m_version = version;
    m_preset_mode = false;
    SetFile(file_name);
}

void CFxPresetStore::SetFile(const char* file_name) {
    m_settings_index = -1;
    m_settings_selected = false;
    m_ini.SetFileName(file_name);
}

void CFxPresetStore::Persist(WPARAM mode) {
    if (m_controls)
        m_controls->SendToControls(FX_MSG_PERSIST, mode, reinterpret_cast<LPARAM>(&m_ini));
}

int CFxPresetStore::Save(const char* name) {
    // A preset called "SETTINGS" would overwrite the file's own values.
    if (!IsPresetName(name))
        return 0;
    // Selecting the preset replaces "SETTINGS", so SelectSettings must select it again later.
    m_settings_selected = false;
    m_ini.SelectSection(name);
    // The read-only flag is only known once a section is selected, hence the check after
    // SelectSection.
    if (m_ini.IsReadOnly()) {
        m_ini.SelectSection(nullptr);
        return 0;
    }
    // The current time cut to 32 bits, written as hex.
    DWORD saved = static_cast<DWORD>(std::time(nullptr));
    m_ini.Put(FX_INI_VALUE, "Saved", &saved, sizeof(saved));
    char application[80] = "Preset";
    CFxCommonClient* client = CFxCommonClient::Global();
    // Preset mode writes "Preset" as it is; otherwise the line is written only when the common
    // client gives a name.
    if (m_preset_mode || (client && client->GetAppName(application) > 0))
        m_ini.Put(FX_INI_STRING, "Application", application, sizeof(application));
    m_ini.Put(FX_INI_VALUE, "Version", &m_version, sizeof(m_version));
    Persist(FX_PERSIST_SAVE);
    // The result of leaving is whether the file was written.
    int written = m_ini.SelectSection(nullptr);
    m_settings_index = -1;
    return written;
}

int CFxPresetStore::Load(const char* name, BOOL notify) {
    m_settings_selected = false;
    // A null name only deselects: nothing is loaded, yet the owner is still notified and 1
    // returned.
    m_ini.SelectSection(name);
    if (name)
        Persist(FX_PERSIST_LOAD);
    if (notify && m_controls)
        m_controls->SendCommandToOwner(FX_CMD_RELOAD);
    m_ini.SelectSection(nullptr);
    return 1;
}

int CFxPresetStore::Delete(const char* name) {
    if (!IsPresetName(name))
        return 0;
    m_settings_selected = false;
    m_ini.SelectSection(name);
    int result = m_ini.ClearSection();
    // A failed write overrides a successful clear.
    if (!m_ini.SelectSection(nullptr))
        result = 0;
    m_settings_index = -1;
    return result;
}

// GetSectionName works only while no section is selected, so callers deselect first.
int CFxPresetStore::FindSettingsIndex() {
    if (m_settings_index >= 0)
        return m_settings_index;
    char name[256];
    m_settings_index = kNoSettings;
    for (int i = 0; m_ini.GetSectionName(i, name, sizeof(name)); ++i) {
        if (zn::EqualsNoCase(name, kFxSettingsSection)) {
            m_settings_index = i;
            break;
        }
    }
    return m_settings_index;
}

int CFxPresetStore::GetPresetName(int n, char* buffer) {
    if (n < 0 || !buffer)
        return 0;
    buffer[0] = '\0';
    m_settings_selected = false;
    m_ini.SelectSection(nullptr);
    int settings = FindSettingsIndex();
    // Sections "A", "SETTINGS", "B" give settings 1: n 0 reads index 0 ("A"), n 1 reads index 2
    // ("B").
    int index = n < settings ? n : n + 1;
    if (!m_ini.GetSectionName(index, buffer, kFxPresetNameSize))
        return 0;
    return static_cast<int>(std::strlen(buffer));
}

int CFxPresetStore::FormatInfo(const char* name, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    m_settings_selected = false;
    m_ini.SelectSection(name);
    // Missing Saved or Version lines read as 0.
    const DWORD none = 0;
    DWORD saved = 0;
    DWORD version = 0;
    char application[kApplicationSize];
    m_ini.Get(FX_INI_VALUE, "Saved", &saved, sizeof(saved), &none);
    m_ini.Get(FX_INI_VALUE, "Version", &version, sizeof(version), &none);
    m_ini.Get(FX_INI_STRING, "Application", application, sizeof(application), "- Unknown -");
    m_ini.SelectSection(nullptr);

    char date[32] = "";
    // Either value leaves the date empty.
    if (saved != 0 && saved != 0xFFFFFFFFu) {
        std::time_t when = saved;
        std::tm local{};
        if (localtime_r(&when, &local))
            std::strftime(date, sizeof(date), "%Y/%m/%d", &local);
    }
    char version_text[16] = "";
    // 0x00010002 prints " 1.02": the high half padded to two places, the low half with a leading
    // zero.
    if (version)
        std::snprintf(version_text, sizeof(version_text), "%2hx.%02hx", static_cast<unsigned short>(version >> 16),
                      static_cast<unsigned short>(version & 0xFFFF));
    char text[128];
    int length = std::snprintf(text, sizeof(text), "Saved: %s / Ver.:%s / %s", date, version_text, application);
    // snprintf is negative on error and reports the untruncated length, so it is clamped to the
    // 127 bytes held.
    if (length < 0)
        length = 0;
    std::size_t used = std::min(static_cast<std::size_t>(length), sizeof(text) - 1);
    zn::CopyUtf8Cut(buffer, static_cast<std::size_t>(size), {text, used});
    return 1;
}

bool CFxPresetStore::SelectSettings() {
    // Also reselects when an earlier selection left no section.
    if (!m_settings_selected || !m_ini.HasSection()) {
        m_ini.SelectSection(kFxSettingsSection);
        m_settings_selected = true;
    }
    return m_ini.HasSection();
}

int CFxPresetStore::PutSetting(const char* key, const char* text) {
    if (!key || !text || !SelectSettings())
        return 0;
    // Putting may create the "SETTINGS" section, so its cached index is dropped.
    m_settings_index = -1;
    // The size counts the terminating NUL.
    return m_ini.Put(FX_INI_STRING, key, text, static_cast<DWORD>(std::strlen(text) + 1));
}

int CFxPresetStore::GetSetting(const char* key, char* buffer, int size, const char* default_text) {
    if (!key || !buffer || size <= 0 || !SelectSettings())
        return 0;
    return m_ini.Get(FX_INI_STRING, key, buffer, static_cast<DWORD>(size), default_text);
}
