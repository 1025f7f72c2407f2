#pragma once

// A help server: up to three help files of the installation's Help/ folder (the general
// FxHelp.KWH, the application's and the effect's), searched effect first.

#include <memory>
#include <optional>
#include <string>

#include "fxcore/CFxTagFile.h"
#include "fxcore/FxHelpClient.h"

class CFxHelpServer {
public:
    CFxHelpServer() = default;
    ~CFxHelpServer();
    CFxHelpServer(const CFxHelpServer&) = delete;
    CFxHelpServer& operator=(const CFxHelpServer&) = delete;

    // A new server with every file the record names open, or null (nothing left open).
    static std::unique_ptr<CFxHelpServer> Open(const FxHelpOpenRecord& record);

    // The topic's RTF body; nullopt when no open file has it as a data tag.
    std::optional<std::string> FindTopic(int topic);
    bool HasTopic(int topic) { return FindTopic(topic).has_value(); }

    // Help/<name without spaces>.KWH, found without case; "" when the name is no safe
    // file name or there is no installation folder.
    static std::string FilePath(const char* name);

private:
    bool OpenSlot(const std::string& path);

    std::unique_ptr<CFxTagFile> m_slots[3];
    int m_count = 0;
};
