#pragma once

// Drives the effect plug-ins of the installation's Modules/ folder on behalf of the
// customizer and the editor adapter: one plug-in loaded at a time, by name, its effect
// object created, and the organizer's preset records passed to the effect's host
// interface (defaults, built-in presets, configuration, prepare, render, close). Also
// renders the 64 x 64 icon of a preset. One thread.

#include <cstdint>
#include <filesystem>
#include <string>

#include "fxcore/CFxEffect.h"
#include "organizer/FxPresetRecord.h"
#include "platform/base/WinTypes.h"

using FxUniversalProc = std::intptr_t (*)(int op, std::intptr_t arg);

inline constexpr int kFxIconSize = 64;
inline constexpr float kFxIconTime = 0.33f;
// The icon's time when the frame at kFxIconTime shows nothing of picture B yet: the middle,
// where a soft matte shows its whole shape between A and B.
inline constexpr float kFxIconShapeTime = 0.5f;

class CFxModuleHost {
public:
    CFxModuleHost() = default;
    ~CFxModuleHost();
    CFxModuleHost(const CFxModuleHost&) = delete;
    CFxModuleHost& operator=(const CFxModuleHost&) = delete;

    // The installation's Modules/ folder (DestDir).
    static std::filesystem::path ModulesFolder();

    // The index-th plug-in's name (its file name without the extension), in name order
    // without case; keep leaves the search open for index + 1. 0 when there is none.
    int GetModuleName(int index, char name[256], int keep);
    int CountModules();
    // 1 when that module is loaded and its effect created. NULL: the first module. Names
    // that are not one safe path component, or that name no plug-in, record FX_ERR_FAILED.
    int Load(const char* name);
    void Unload();
    int ModuleExists(const char* name);

    int FillHeader(FxPresetRecord* record);
    std::uint32_t GetRecordSize();
    int GetDefaults(FxPresetRecord* record);
    // list 0: the effect's FIP file, 1: its FIC file. The name is the caller's to store.
    int GetPreset(int index, char name[256], FxPresetRecord* record, int list);
    int Configure(const FxDialogRequest* request, FxPresetRecord* record);
    int Open(const FxVideoFormat* format, FxPresetRecord* record);
    int Update(const FxVideoFormat* format, FxPresetRecord* record);
    int Render(float t, std::uint32_t flags, FxPresetRecord* record, FxFrameSet* frames);
    int Close();
    // size x size RGB32 pixels, top row first: the frame at kFxIconTime, or at
    // kFxIconShapeTime when that one shows nothing of B; the "fx" picture when the effect did
    // not render. 1 when it rendered.
    int RenderIcon(FxPresetRecord* record, std::uint8_t* pixels, int size);
    // The format an icon is rendered in, and an icon's RGB32 frame over pixels.
    static FxVideoFormat IconFormat(int size);
    static FxFrameDesc IconFrame(std::uint8_t* pixels, int size);
    int GetInfo(FxEffectInfo* info);

    bool IsLoaded() const { return m_effect != nullptr; }
    bool IsOpen() const { return m_open; }
    // Whether the last Open was refused by the effect's own preparation, which has shown
    // its error to the user already.
    bool OpenRefusedByEffect() const { return m_open_refused; }
    const char* GetLoadedName() const { return m_name.c_str(); }
    CFxEffect* GetEffect() const { return m_effect; }
    HMODULE GetModule() const { return m_module; }

private:
    // The record's module loaded and its capacity holding the record; FX_ERR_FAILED
    // recorded otherwise.
    bool LoadRecordModule(const FxPresetRecord* record);
    void CloseSearch();

    HMODULE m_module = nullptr;
    FxUniversalProc m_universal = nullptr;
    std::string m_name;
    std::uint32_t m_record_size = 0;
    CFxEffect* m_effect = nullptr;
    bool m_open = false;
    bool m_open_refused = false;
    std::uint32_t m_frame_size = 0;
    HANDLE m_search = nullptr;
    int m_search_index = -1;
    std::string m_search_name;  // the file the search stands at
    std::string m_first_name;
};
