// The library's help export, FxHelp, and the servers it made.

#include <memory>
#include <mutex>
#include <set>

#include "common/FxCommonExports.h"
#include "common/help/CFxHelpBubble.h"
#include "common/help/CFxHelpMessageDialog.h"
#include "common/help/CFxHelpServer.h"
#include "common/help/FxHelpText.h"
#include "fxcore/FxHelpClient.h"
#include "platform/base/EdgeGuard.h"
#include "platform/kernel/Kernel.h"
#include "platform/richedit/RichEdit.h"

namespace {

// Command numbers of FxHelp. Open and close work without a live server; every other command needs
// a handle that Find accepts.
enum FX_HELP_COMMAND : int {
    FX_HELP_OPEN = 0,
    FX_HELP_CLOSE = 1,
    FX_HELP_BUBBLE = 2,
    FX_HELP_HAS_TOPIC = 3,
    FX_HELP_BUBBLE_ABOVE = 4,
    FX_HELP_MESSAGE = 5,
};

// The servers this library made: any other handle is no server.
struct Servers {
    std::mutex lock;
    std::set<CFxHelpServer*> live;
};
// A function-local static, so the set exists on first use whatever the order of static
// initialisation in the library.
Servers& Known() {
    static Servers servers;
    return servers;
}

// Handles are raw pointers cast to integers. Membership is checked under the lock, so a stale or
// made-up handle yields null instead of being dereferenced.
CFxHelpServer* Find(std::intptr_t handle) {
    auto* server = reinterpret_cast<CFxHelpServer*>(handle);
    std::lock_guard guard(Known().lock);
    return Known().live.count(server) ? server : nullptr;
}

// Finds the module holding this code from the address of one of its own functions. It is used to
// register the bubble class and is passed to the message dialog.
HINSTANCE Module() { return zn::kernel::ModuleOf(reinterpret_cast<const void*>(&Find)); }

int Bubble(CFxHelpServer* server, const FxHelpBubbleRecord* record, bool above) {
    if (!record)
        return 0;
    const auto body = server->FindTopic(record->topic);
    if (!body)
        return 0;
    SIZE size{};
    // The topic loses its mnemonic marks and is laid out at the bubble ratio, three times as wide
    // as tall. A missing topic or a failed render answers 0.
    HBITMAP picture = zn::common::RenderHelpText(zn::common::WithoutMnemonics(*body), zn::common::kHelpBubbleRatio, &size);
    if (!picture)
        return 0;
    return CFxHelpBubble::Show(record->owner, {record->x, record->y}, above, picture, size) ? 1 : 0;
}

std::intptr_t Run(int command, std::intptr_t handle, std::intptr_t argument) {
    if (command == FX_HELP_OPEN) {
        const auto* record = reinterpret_cast<const FxHelpOpenRecord*>(argument);
        if (!record)
            return 0;
        std::unique_ptr<CFxHelpServer> server = CFxHelpServer::Open(*record);
        if (!server)
            return 0;
        // The server is recorded before the unique_ptr lets go, so the handle returned is already
        // one that Find accepts.
        std::lock_guard guard(Known().lock);
        Known().live.insert(server.get());
        return reinterpret_cast<std::intptr_t>(server.release());
    }
    if (command == FX_HELP_CLOSE) {
        // Close answers 1 even for an unknown handle. The entry leaves the set before delete, so
        // later lookups from other threads fail instead of reaching a destroyed server.
        if (CFxHelpServer* server = Find(handle)) {
            {
                std::lock_guard guard(Known().lock);
                Known().live.erase(server);
            }
            delete server;
        }
        return 1;
    }
    CFxHelpServer* server = Find(handle);
    if (!server)
        return 0;
    switch (command) {
    case FX_HELP_BUBBLE:
        return Bubble(server, reinterpret_cast<const FxHelpBubbleRecord*>(argument), false);
    case FX_HELP_BUBBLE_ABOVE:
        return Bubble(server, reinterpret_cast<const FxHelpBubbleRecord*>(argument), true);
    case FX_HELP_HAS_TOPIC:
        // Topic numbers must lie in 1..65535. Zero, negative or larger arguments answer 0 without
        // asking the server.
        return argument > 0 && argument <= 0xFFFF && server->HasTopic(static_cast<int>(argument)) ? 1 : 0;
    case FX_HELP_MESSAGE: {
        const auto* record = reinterpret_cast<const FxHelpMessageRecord*>(argument);
        if (!record)
            return 0;
        const auto body = server->FindTopic(record->topic);
        // The dialog's own result is passed back as FxHelp's answer.
        return body ? CFxHelpMessageDialog::Run(Module(), record->owner, record->topic, *body) : 0;
    }
    default:
        return 0;
    }
}

}  // namespace

namespace zn::common {

void InitHelp() {
    InitRichEdit();
    // Registered against this module's handle; ReleaseHelp unregisters it with the same handle.
    CFxHelpBubble::RegisterClass(Module());
}

void ReleaseHelp() { CFxHelpBubble::UnregisterClass(Module()); }

}  // namespace zn::common

extern "C" ZN_COMMON_EXPORT std::intptr_t FxHelp(int command, std::intptr_t server, std::intptr_t argument) {
    // Run is called through zn::GuardEdge, with 0 given as its default result.
    return zn::GuardEdge(std::intptr_t{0}, [&] { return Run(command, server, argument); });
}
