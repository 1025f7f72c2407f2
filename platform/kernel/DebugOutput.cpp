/*
 * Forwards each OutputDebugStringA text to one process-wide listener. A function-local static
 * holds the listener and a mutex, so replacing the listener never overlaps a call, and listeners
 * run one at a time.
 */
#include "platform/kernel/DebugOutput.h"

#include <mutex>
#include <utility>

namespace {

struct ListenerDebugOutput {
    std::mutex lock;
    zn::kernel::DebugListener listener;
};

ListenerDebugOutput& TheListener() {
    static ListenerDebugOutput listener;
    return listener;
}

}  // namespace

extern "C" void OutputDebugStringA(LPCSTR text) {
    if (!text)
        return;
    ListenerDebugOutput& l = TheListener();
    std::lock_guard guard(l.lock);
    if (l.listener)
        l.listener(text);
}

namespace zn::kernel {

void SetDebugListener(DebugListener listener) {
    ListenerDebugOutput& l = TheListener();
    std::lock_guard guard(l.lock);
    l.listener = std::move(listener);
}

}  // namespace zn::kernel
