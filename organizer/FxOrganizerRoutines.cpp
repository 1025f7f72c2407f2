/*
 * Helper routines of the organizer: showing a help topic through the common library's help client,
 * and reading, clearing and writing values under the product's registry key for the current user
 * and for the machine.
 */
#include "organizer/FxOrganizerRoutines.h"

#include <string>
#include <vector>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxHelpClient.h"
#include "platform/registry/Registry.h"

int FxShowHelpTopic(HWND owner, UINT topic, const char* help_name) {
    CFxCommonClient* client = CFxCommonClient::Global();
    // Without a global common-library client there is no module to link the help to, so nothing is
    // shown.
    if (!client)
        return 0;
    FxHelpClient help;
    help.Link(client->GetCommonModule());
    if (!FxOpenOrganizerHelp(help, help_name))
        return 0;
    return help.ShowMessage(owner, static_cast<WORD>(topic));
}

int FxOpenOrganizerHelp(FxHelpClient& help, const char* help_name) {
    // The organizer's texts are a help file of their own; no file is named after the
    // programs that run the organizer.
    return help.Open(help_name, nullptr, 0);
}

int FxClearHelpMessages(int query) {
    const std::string key = std::string(kFxProductKey) + "\\GUI\\Messages";
    HKEY messages = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &messages,
                       nullptr) != ERROR_SUCCESS)
        return 0;
    // Names are collected first and deleted afterwards, since deleting while enumerating by index
    // would shift the indices.
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD size = sizeof(name);
        if (RegEnumValue(messages, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, size);
    }
    // A nonzero query only looks; the result is 1 when any value existed before the call, in
    // either mode.
    if (query == 0)
        for (const std::string& name : names)
            RegDeleteValue(messages, name.c_str());
    RegCloseKey(messages);
    return names.empty() ? 0 : 1;
}

int FxWriteMachineSetting(DWORD type, const char* sub_key, const char* name, const void* data, DWORD size) {
    std::string key = kFxProductKey;
    // A null or empty sub_key writes directly under the product key.
    if (sub_key && *sub_key)
        key += std::string("\\") + sub_key;
    HKEY handle = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return 0;
    const LONG result = RegSetValueEx(handle, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(handle);
    return result == ERROR_SUCCESS ? 1 : 0;
}
