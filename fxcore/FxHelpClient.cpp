/*
 * Binds the common library's FxHelp export and drives one help server through it. Each request is
 * a command number with a pointer to a small record.
 */
#include "fxcore/FxHelpClient.h"

#include "fxcore/FxTrace.h"
#include "platform/kernel/Kernel.h"

void FxHelpClient::Link(HMODULE common_library) {
    // Closing comes first, while m_entry still names the old export that opened the current
    // server.
    Close();
    m_entry = common_library ? reinterpret_cast<FxHelpFunc>(GetProcAddress(common_library, "FxHelp")) : nullptr;
    m_server = 0;
}

int FxHelpClient::Open(const char* app_name, const char* effect_name, int flags) {
    if (!m_entry) {
        FxTrace("Couldn't link FxHelp server\n");
        return 0;
    }
    // Only one server is kept, so opening again closes the previous one.
    Close();
    FxHelpOpenRecord record = {3, app_name, effect_name, flags};
    m_server = m_entry(0, 0, reinterpret_cast<std::intptr_t>(&record));
    if (!m_server)
        FxTrace("Couldn't initialize FxHelp server\n");
    return m_server != 0;
}

void FxHelpClient::Close() {
    if (m_entry && m_server)
        m_entry(1, m_server, 0);
    m_server = 0;
}

int FxHelpClient::Bubble(int command, HWND owner, int x, int y, WORD topic) {
    // Unlike ShowMessage, a bubble is sent even when no server is open, with server 0.
    if (!m_entry)
        return 0;
    FxHelpBubbleRecord record = {owner, x, y, topic};
    return static_cast<int>(m_entry(command, m_server, reinterpret_cast<std::intptr_t>(&record)));
}

int FxHelpClient::ShowBubble(HWND owner, int x, int y, WORD topic) { return Bubble(2, owner, x, y, topic); }

int FxHelpClient::ShowBubbleAbove(HWND owner, int x, int y, WORD topic) { return Bubble(4, owner, x, y, topic); }

int FxHelpClient::ShowMessage(HWND owner, WORD topic) {
    if (!m_entry || !m_server)
        return 0;
    FxHelpMessageRecord record = {owner, topic};
    return static_cast<int>(m_entry(5, m_server, reinterpret_cast<std::intptr_t>(&record)));
}

int FxHelpClient::HasTopic(UINT id) {
    // Only the low 16 bits are passed, so id 0x10005 asks for topic 5.
    return m_entry ? static_cast<int>(m_entry(3, m_server, static_cast<std::intptr_t>(id & 0xFFFF))) : 0;
}
