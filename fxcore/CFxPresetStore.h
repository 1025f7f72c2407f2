#pragma once

// The presets of one effect in an ini file: one section per preset (header values, then
// one line per parameter control under its persistence key) and a "SETTINGS" section with
// the file's own values. The values themselves are moved by the controls of the
// configuration dialog, which the store asks through FX_MSG_PERSIST.

#include "fxcore/CFxIniFile.h"
#include "platform/base/WinTypes.h"

class CFxControlChain;

inline constexpr const char* kFxSettingsSection = "SETTINGS";
// Preset names have at most 44 bytes; name buffers hold 45.
inline constexpr int kFxPresetNameSize = 45;

class CFxPresetStore {
public:
    CFxPresetStore() = default;

    // version: the effect's major << 16 | minor. controls may be NULL (nothing is asked).
    void Init(CFxControlChain* controls, DWORD version, const char* file_name);
    void SetFile(const char* file_name);
    // In preset mode the header's application name is "Preset".
    void SetPresetMode(BOOL on) { m_preset_mode = on != 0; }
    BOOL GetPresetMode() const { return m_preset_mode; }

    // Writes the header (Saved, Application, Version) into section name and asks the
    // controls to save into it; the section is left (written). 1 when the file was
    // written; 0 when it is read-only, the name is empty or "SETTINGS", or the write failed.
    int Save(const char* name);
    // Asks the controls to load section name, then (with notify) the owner to reload. 1.
    int Load(const char* name, BOOL notify);
    // Empties section name, which removes it from the file. 1/0.
    int Delete(const char* name);
    // The n-th section that is not "SETTINGS" into buffer (kFxPresetNameSize bytes); its
    // length, 0 when there is none.
    int GetPresetName(int n, char* buffer);
    // The information line of preset name: "Saved: <date> / Ver.:<version> / <application>".
    int FormatInfo(const char* name, char* buffer, int size);

    // String values of "SETTINGS"; the section stays selected.
    int PutSetting(const char* key, const char* text);
    int GetSetting(const char* key, char* buffer, int size, const char* default_text);

    CFxIniFile& GetIniFile() { return m_ini; }

private:
    int FindSettingsIndex();
    bool SelectSettings();
    void Persist(WPARAM mode);

    DWORD m_version = 0;
    CFxControlChain* m_controls = nullptr;
    CFxIniFile m_ini;
    int m_settings_index = -1;  // -1: not yet looked for
    bool m_preset_mode = false;
    bool m_settings_selected = false;
};
