#pragma once

// The client side of the common library's help server (its export FxHelp): one server
// per configuration run. Help missing or failing leaves only a trace; configuration
// runs without help.

#include <cstdint>

#include "platform/base/WinTypes.h"

// FxHelp(command, server, argument): 0 open (FxHelpOpenRecord*) -> server; 1 close;
// 2 bubble below and 4 above (FxHelpBubbleRecord*); 3 topic exists (topic id);
// 5 message (FxHelpMessageRecord*).
using FxHelpFunc = std::intptr_t (*)(int command, std::intptr_t server, std::intptr_t argument);

struct FxHelpOpenRecord {
    std::int32_t version;  // clients pass 3
    const char* app_name;
    const char* effect_name;
    std::int32_t flags;  // bit 0: do not open the general help file
};

struct FxHelpBubbleRecord {
    HWND owner;
    std::int32_t x;  // screen coordinates of the anchor
    std::int32_t y;
    std::uint16_t topic;
};

struct FxHelpMessageRecord {
    HWND owner;
    std::uint16_t topic;
};

class FxHelpClient {
public:
    FxHelpClient() = default;
    ~FxHelpClient() { Close(); }
    FxHelpClient(const FxHelpClient&) = delete;
    FxHelpClient& operator=(const FxHelpClient&) = delete;

    // Finds FxHelp in the common library (NULL: no help).
    void Link(HMODULE common_library);
    // Non-zero when a server was opened.
    int Open(const char* app_name, const char* effect_name, int flags);
    void Close();
    int ShowBubble(HWND owner, int x, int y, WORD topic);
    int ShowBubbleAbove(HWND owner, int x, int y, WORD topic);
    // The topic's one-time message box; its result, 0 without a server.
    int ShowMessage(HWND owner, WORD topic);
    int HasTopic(UINT id);

private:
    int Bubble(int command, HWND owner, int x, int y, WORD topic);

    FxHelpFunc m_entry = nullptr;
    std::intptr_t m_server = 0;
};
