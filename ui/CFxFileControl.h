#pragma once

// A file path setting: a browse button (the control's id) and a path display that takes a
// double click and dropped files. Paths inside the installation are stored relative to it
// ("./..."); the folder last browsed is remembered per extension (HKCU "GUI\Dir").

#include <string>

#include "ui/CFxParamControl.h"

class CFxFileControl : public CFxParamControl {
public:
    // extension: three letters, also the name of the remembered folder. max_length: the
    // field's size in bytes, terminator included. start_folder: inside the installation
    // ("Artwork" when null).
    CFxFileControl(const char* key, CFxPageBase* owner, WORD button_id, WORD title_id, WORD filter_id,
                   const char* extension, std::uint32_t offset, std::uint32_t max_length, const char* start_folder);

    void SetPathId(WORD id) { m_path_id = id; }

    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(FxSettingsView* view, HWND dialog) override;
    LRESULT OnCommand(FxSettingsView* view, HWND dialog, WPARAM wparam, LPARAM lparam) override;
    void Refresh(FxSettingsView* view, HWND dialog) override;
    void Enable(HWND dialog, BOOL on) override;
    void LoadValue(CFxIniFile* stream, void* field) override;
    void SaveValue(CFxIniFile* stream, void* field) override;
    // The subclassed path display: dropped files.
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;

    // The open dialog; 1 when a file was chosen and stored.
    int Browse(FxSettingsView* view, HWND dialog);
    // The first file of drop, stored as a chosen one (drop is finished). 1 when stored.
    int TakeDrop(FxSettingsView* view, HWND dialog, HDROP drop);
    // Stores path (made relative); refused (0, nothing changes) when it does not fit.
    int Store(FxSettingsView* view, HWND dialog, const char* path);

    std::uint32_t GetMaxLength() const { return m_max_length; }
    const char* GetExtension() const { return m_extension; }

private:
    std::string StartFolder() const;

    std::uint32_t m_max_length;
    WORD m_path_id = 0;
    WORD m_title_id;
    WORD m_filter_id;
    std::string m_start_folder;
    char m_extension[4] = {};
    // What the subclassed path display needs to store a drop.
    FxSettingsView* m_view = nullptr;
    HWND m_dialog = nullptr;
};
