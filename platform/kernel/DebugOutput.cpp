#include "platform/kernel/DebugOutput.h"

#include <mutex>
#include <utility>

namespace {

struct Listener {
    std::mutex lock;
    zn::kernel::DebugListener listener;
};

Listener& TheListener() {
    static Listener listener;
    return listener;
}

}  // namespace

extern "C" void OutputDebugStringA(LPCSTR text) {
    if (!text)
        return;
    Listener& l = TheListener();
    std::lock_guard guard(l.lock);
    if (l.listener)
        l.listener(text);
}

namespace zn::kernel {

void SetDebugListener(DebugListener listener) {
    Listener& l = TheListener();
    std::lock_guard guard(l.lock);
    l.listener = std::move(listener);
}

}  // namespace zn::kernel
