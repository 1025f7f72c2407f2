#pragma once

// Resource and control ids of the organizer window and its dialogs, and the help topics
// of "FxLauncher" (the tree, the list and the commands they post to the window:
// CFxOrganizerPanes.h).

#include "platform/base/WinTypes.h"

inline constexpr UINT kFxOrganizerTemplate = 210;
inline constexpr UINT kFxProgressTemplate = 221;
inline constexpr UINT kFxOptionsTemplate = 222;
inline constexpr UINT kFxListMenu = 330;
inline constexpr UINT kFxTreeMenu = 331;
inline constexpr UINT kFxDropMenu = 332;
inline constexpr UINT kFxProgramIcon = 1;
inline constexpr UINT kFxFirstButtonIcon = 347;

enum FX_ORGANIZER_ID : WORD {
    FX_ID_PROGRESS_ITEM = 3603,
    FX_ID_CUSTOMIZER = 3604,
    FX_ID_PROGRESS_TEXT = 3605,
    FX_ID_SAVE_AS_NEW = 3606,
    FX_ID_DELETE_PRESET = 3607,
    FX_ID_RENAME_PRESET = 3608,
    FX_ID_SAVE_PRESET = 3609,
    FX_ID_NEXT_PRESET = 3610,
    FX_ID_PREVIOUS_PRESET = 3611,
    FX_ID_NEXT_CATEGORY = 3612,
    FX_ID_PREVIOUS_CATEGORY = 3613,
    FX_ID_NEW_CATEGORY = 3614,
    FX_ID_DELETE_CATEGORY = 3615,
    FX_ID_RENAME_CATEGORY = 3616,
    FX_ID_NEW_SUB_CATEGORY = 3617,
    FX_ID_TOOLBAR = 3619,
    FX_ID_ORGANIZER_LOGO = 3620,
    FX_ID_CONFIGURE = 3621,
    FX_ID_EFFECT_NAME = 3622,
    FX_ID_PRESET_NAME = 3623,
    FX_ID_PROGRESS_BAR = 3624,
    FX_ID_RESERVED_BUTTON = 3625,
    FX_ID_INIT_PRESETS = 3626,
    FX_ID_TOOL_TIPS = 3628,
    FX_ID_BUTTONS_ONLY = 3629,
    FX_ID_CLEAR_MESSAGES = 3630,
};

// The window's icon buttons in the order of icons 347 to 361.
inline constexpr WORD kFxOrganizerButtons[15] = {
    FX_ID_PREVIOUS_CATEGORY, FX_ID_NEXT_CATEGORY,   FX_ID_NEW_CATEGORY,  FX_ID_NEW_SUB_CATEGORY,
    FX_ID_RENAME_CATEGORY,   FX_ID_DELETE_CATEGORY, FX_ID_PREVIOUS_PRESET, FX_ID_NEXT_PRESET,
    FX_ID_SAVE_AS_NEW,       FX_ID_SAVE_PRESET,     FX_ID_RENAME_PRESET, FX_ID_DELETE_PRESET,
    FX_ID_CONFIGURE,         FX_ID_RESERVED_BUTTON, FX_ID_CUSTOMIZER};

enum FX_ORGANIZER_STRING : UINT {
    FX_STR_TITLE = 100,
    FX_STR_GENERATING = 600,
    FX_STR_PRESET_NAME_USED = 601,
    FX_STR_CATEGORY_NAME_USED = 602,
    FX_STR_CATEGORY_EXISTS = 603,
    FX_STR_PRESET_EXISTS = 604,
    FX_STR_DELETE_CATEGORY = 605,
    FX_STR_UNSAVED_SETTINGS = 606,
    FX_STR_PRESET_NOT_LOADED = 610,
    FX_STR_NEW_PRESET = 612,
    FX_STR_UNSAVED_ITEM = 616,
    FX_STR_OPTIONS_TITLE = 617,
    FX_STR_STATE_DAMAGED = 620,   // %s: the file
    FX_STR_FOLDER_READONLY = 621,  // %s: the folder
    FX_STR_DISK_FULL = 622,        // %s: the folder
};

enum FX_ORGANIZER_TOPIC : UINT {
    FX_TOPIC_WELCOME = 50000,
    FX_TOPIC_WINDOW = 50001,
    FX_TOPIC_CATEGORY = 50002,
    FX_TOPIC_PRESET = 50003,
    FX_TOPIC_CONFIGURED = 50004,
};

inline constexpr const char* kFxLauncherHelp = "FxLauncher";

// Posted to the organizer window or its progress dialog: come to the front (a second
// start of the program asks for it).
inline constexpr UINT FX_MSG_RAISE = 0x8010;
