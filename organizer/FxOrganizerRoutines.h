#pragma once

// Small routines of the organizer: one-time help messages, the stored help messages of
// the user, and values of the machine's product key.

#include "platform/base/WinTypes.h"

class FxHelpClient;

// Opens help's server for the organizer's help file help_name; non-zero when it opened.
int FxOpenOrganizerHelp(FxHelpClient& help, const char* help_name);

// Opens a help server for help_name, shows the one-time message of topic with owner and
// closes the server; the message's result, 0 when there is no help.
int FxShowHelpTopic(HWND owner, UINT topic, const char* help_name);

// The user's stored answers to one-time messages (HKCU product key "GUI\Messages").
// query 1: whether any is stored; query 0: deletes them all and says whether there was
// one. 0 when the key cannot be opened.
int FxClearHelpMessages(int query);

// Sets a value under the HKLM product key (sub_key: NULL or a key below it); 1 on
// success.
int FxWriteMachineSetting(DWORD type, const char* sub_key, const char* name, const void* data, DWORD size);
