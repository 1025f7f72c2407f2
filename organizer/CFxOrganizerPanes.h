#pragma once

// What the category tree and the preset list need of the organizer window that holds
// them, and the window's private commands they send.

#include "organizer/CFxPresetLibrary.h"
#include "organizer/FxPresetRecord.h"
#include "platform/user/User.h"

class CFxCategoryTree;
class CFxPresetList;

// WM_COMMAND to the organizer window: a stop-icon message of string lParam; a help topic
// lParam of "FxLauncher". The default button while a label is edited, so Enter ends it.
inline constexpr WORD FX_CMD_ORGANIZER_MESSAGE = 3627;
inline constexpr WORD FX_CMD_ORGANIZER_HELP = 3631;
inline constexpr WORD FX_ID_END_LABEL_EDIT = 3618;

// Control ids of the organizer window.
inline constexpr int FX_ID_CATEGORY_TREE = 3601;
inline constexpr int FX_ID_PRESET_LIST = 3602;

class CFxOrganizerPanes {
public:
    virtual ~CFxOrganizerPanes() = default;
    virtual HWND GetPanesWindow() = 0;
    virtual CFxPresetLibrary& GetLibrary() = 0;
    // The host's record: the current settings, kept while the window runs.
    virtual FxPresetRecord* GetRecord() = 0;
    virtual CFxCategoryTree& GetTree() = 0;
    virtual CFxPresetList& GetList() = 0;
    // The drop menu (menu 332), which belongs to the window.
    virtual HMENU GetDropMenu() = 0;
    virtual void UpdateButtons() = 0;
    virtual void UpdateTexts() = 0;
    // The effect's configuration dialog on the current settings; whether it was accepted.
    virtual int ConfigurePreset() = 0;
};
