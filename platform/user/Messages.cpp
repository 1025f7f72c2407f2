// Messages: sending (also between threads), posting, the per-thread queues with their
// generated messages (paint, timers, quit), message hooks and dispatching.

#include <algorithm>
#include <chrono>

#include "platform/kernel/ApiGuard.h"
#include "platform/user/User.h"
#include "platform/user/ScriptedRun.h"
#include "platform/user/UserCode.h"
#include "platform/user/WindowSystem.h"

using namespace zn::user;

namespace {

WindowSystem& WsMessages() { return WindowSystem::Get(); }

// Removes the calling thread's queue when the thread ends.
struct QueueGuard {
    // Zero until MyQueue runs on this thread, so a thread that never reached its queue through
    // MyQueue drops nothing when it ends.
    DWORD thread = 0;
    // Runs at thread exit, under the window-system mutex. Each message other threads sent here and
    // still waiting is marked abandoned, and its sender's queue is woken, so that sender's
    // SendMessage loop stops waiting before the queue disappears.
    ~QueueGuard() {
        if (!thread) return;
        auto& ws = WsMessages();
        Lock lock(ws.Mutex());
        if (ThreadQueue* q = ws.FindQueue(thread)) {
            for (auto& cs : q->sent) {
                cs->abandoned = true;
                if (ThreadQueue* s = ws.FindQueue(cs->from)) s->wake.notify_all();
            }
            ws.DropQueue(thread);
        }
    }
};
// One guard per thread, destroyed when that thread ends.
thread_local QueueGuard t_guard;

// Every caller here already holds the window-system mutex. The thread is recorded in its guard
// before the queue is fetched, so any queue reached through here is dropped at thread exit.
ThreadQueue& MyQueue() {
    auto& ws = WsMessages();
    DWORD me = CurrentThread();
    t_guard.thread = me;
    return ws.Queue(me);
}

// Both bounds zero means no filter, as GetMessage takes them; otherwise the range is inclusive, so
// WM_KEYFIRST..WM_KEYLAST accepts both ends.
bool InRange(UINT message, UINT min, UINT max) {
    if (min == 0 && max == 0) return true;
    return message >= min && message <= max;
}

// A null filter accepts any window, the value -1 accepts only messages without a window, and any
// other filter accepts that window and its descendants.
bool Matches(const MSG& m, HWND filter, UINT min, UINT max) {
    if (!InRange(m.message, min, max)) return false;
    // Device input not yet given its window: a filtered request takes it when it would go
    // to the filtered window (the capture or the window under the pointer; the focus for
    // keys), so that loops reading one window's messages (a drag) get its input.
    if (!m.hwnd && m.message >= WM_KEYFIRST && m.message <= WM_MOUSELAST) {
        if (!filter) return true;
        // A -1 filter asks for thread messages only, and unresolved device input never counts as
        // one.
        if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return false;
        HWND target;
        if (m.message <= WM_KEYLAST) {
            target = GetFocus() ? GetFocus() : GetActiveWindow();
        } else {
            target = GetCapture() ? GetCapture() : WindowFromPoint(m.pt);
        }
        return target && (target == filter || IsChild(filter, target));
    }
    if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return m.hwnd == nullptr;
    if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
    return true;
}

// Compares by signed difference so the tick counter may wrap: with now = 5 and due = 0xFFFFFFF0
// the difference is 21, so the timer is due.
bool Due(DWORD now, DWORD due) { return static_cast<int32_t>(now - due) >= 0; }

// Runs messages that other threads sent to windows of this thread. Lock held on entry.
void ProcessSent(ThreadQueue& q, Lock& lock) {
    auto& ws = WsMessages();
    while (!q.sent.empty()) {
        auto cs = q.sent.front();
        q.sent.pop_front();
        ++q.send_depth;
        lock.unlock();
        LRESULT r = 0;
        if (IsWindow(cs->msg.hwnd)) {
            r = CallWindowProc(cs->proc, cs->msg.hwnd, cs->msg.message, cs->msg.wParam, cs->msg.lParam);
        }
        lock.lock();
        --q.send_depth;
        cs->result = r;
        cs->done = true;
        // The sender may already have ended, leaving no queue to wake.
        if (ThreadQueue* s = ws.FindQueue(cs->from)) s->wake.notify_all();
    }
}

// A depth-first search for the first visible window of this thread that needs its client or frame
// painted, limited to the filter's subtree. An invisible window hides its whole subtree.
HWND FindWindowToPaint(DWORD thread, HWND filter) {
    auto& ws = WsMessages();
    // Parents before their children, so that children paint over their parent; siblings
    // bottom of the z-order first (the first child is the top), so that a window lying over
    // another, such as a button over a background control, shows.
    std::function<HWND(HWND)> walk = [&](HWND h) -> HWND {
        Window* w = ws.Find(h);
        if (!w || !(w->style & WS_VISIBLE)) return nullptr;
        if (w->thread == thread && (w->needs_paint || w->internal_paint || w->needs_frame) &&
            (!filter || h == filter || IsChild(filter, h))) {
            return h;
        }
        for (auto c = w->children.rbegin(); c != w->children.rend(); ++c) {
            if (HWND found = walk(*c)) return found;
        }
        return nullptr;
    };
    std::vector<HWND> tops(ws.TopLevels().rbegin(), ws.TopLevels().rend());
    for (HWND t : tops) {
        if (HWND found = walk(t)) return found;
    }
    return nullptr;
}

// Bit 0x80 means held down; bit 1 flips only on a fresh press, not on auto-repeat. For example, a
// key at 0x00 becomes 0x81 when pressed, stays 0x81 on repeats, becomes 0x01 when released, and
// becomes 0x80 on the next press.
void UpdateKeyState(const MSG& m) {
    auto& ws = WsMessages();
    auto press = [&](int vk, bool down) {
        BYTE& k = ws.QueueKey(vk);
        if (down) {
            if (!(k & 0x80)) k ^= 1;
            k |= 0x80;
        } else {
            k &= static_cast<BYTE>(~0x80);
        }
    };
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: press(static_cast<int>(m.wParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: press(static_cast<int>(m.wParam), false); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: press(VK_LBUTTON, true); break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: press(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: press(VK_RBUTTON, true); break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP: press(VK_RBUTTON, false); break;
    default: break;
    }
}

// Finds the next message for the calling thread, in Windows' order: messages sent from
// other threads run first, then posted messages, input, quit, paint and timers.
bool Retrieve(MSG* out, HWND filter, UINT min, UINT max, bool remove, Lock& lock, bool* was_input) {
    auto& ws = WsMessages();
    ThreadQueue& q = MyQueue();
    ProcessSent(q, lock);
    *was_input = false;
    // Takes the oldest matching posted message; non-matching ones keep their places.
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!Matches(*it, filter, min, max)) continue;
        *out = *it;
        if (remove) q.posted.erase(it);
        return true;
    }
    for (auto it = q.input.begin(); it != q.input.end();) {
        // Input for a window that has been destroyed is discarded, even when only peeking.
        if (it->hwnd && !ws.Find(it->hwnd)) {
            it = q.input.erase(it);
            continue;
        }
        if (!Matches(*it, filter, min, max)) {
            ++it;
            continue;
        }
        *out = *it;
        if (remove) {
            q.input.erase(it);
            // Key state follows input only as it is removed, so GetKeyState while a message is
            // handled reflects just the messages read so far.
            UpdateKeyState(*out);
            *was_input = true;
        }
        return true;
    }
    DWORD now = ws.Now();
    // WM_QUIT comes only after the posted and input queues hold nothing matching, whatever the
    // filter. Removing it clears the flag, so each quit request yields one WM_QUIT.
    if (q.quit) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0, now, ws.Cursor()};
        if (remove) q.quit = false;
        return true;
    }
    if (InRange(WM_PAINT, min, max)) {
        // The thread-messages filter (-1) is widened here to every window of the thread.
        if (HWND h = FindWindowToPaint(q.thread, filter == reinterpret_cast<HWND>(-1) ? nullptr : filter)) {
            *out = MSG{h, WM_PAINT, 0, 0, now, ws.Cursor()};
            return true;
        }
    }
    if (InRange(WM_TIMER, min, max)) {
        for (auto& t : q.timers) {
            if (!Due(now, t.due)) continue;
            // The timer procedure travels in lParam, so that DispatchMessage can call it.
            MSG m{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), now, ws.Cursor()};
            if (!Matches(m, filter, min, max)) continue;
            *out = m;
            // Rescheduling from now rather than from the old due time collapses missed periods
            // into one message. With period 100, due 1000 and a read at 1350, the next due time is
            // 1450.
            if (remove) t.due = now + t.period;
            return true;
        }
    }
    return false;
}

// Returns at once if sent messages are waiting. With timers, it waits until the earliest is due:
// due 1200 at now 1150 gives 50 ms, and an overdue timer gives 0. Under a manual clock it waits
// only for a notify. Callers loop, so early wake-ups are harmless.
void Wait(Lock& lock) {
    auto& ws = WsMessages();
    ThreadQueue& q = MyQueue();
    if (!q.sent.empty()) return;
    bool timed = false;
    DWORD wait_ms = 0;
    if (!ScriptedRun::Get().ClockIsManual() && !q.timers.empty()) {
        DWORD now = ws.Now();
        int32_t best = INT32_MAX;
        for (auto& t : q.timers) best = std::min(best, static_cast<int32_t>(t.due - now));
        timed = true;
        wait_ms = best < 0 ? 0 : static_cast<DWORD>(best);
    }
    if (timed) {
        q.wake.wait_for(lock, std::chrono::milliseconds(wait_ms));
    } else {
        q.wake.wait(lock);
    }
}

// Records the message for GetMessageTime and GetMessagePos. The lock's scope ends before
// PostMessage, which takes the same mutex itself.
void AfterRemove(const MSG& m, bool input) {
    auto& ws = WsMessages();
    {
        Lock lock(ws.Mutex());
        MyQueue().last = m;
    }
    // F1 asks the focus window for help whether or not its control handles the key.
    if (input && m.message == WM_KEYDOWN && m.wParam == VK_F1 && m.hwnd) PostMessage(m.hwnd, WM_KEYF1, 0, 0);
    bool button_down = m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN || m.message == WM_MBUTTONDOWN ||
                       m.message == WM_NCLBUTTONDOWN || m.message == WM_NCRBUTTONDOWN ||
                       m.message == WM_LBUTTONDBLCLK;
    // A button press on a window activates its root window, unless that window is disabled or
    // already active.
    if (button_down && m.hwnd) {
        HWND top = GetAncestor(m.hwnd, GA_ROOT);
        if (top && top != GetActiveWindow() && IsWindowEnabled(top)) SetActiveWindow(top);
    }
}

// Copies the matching hooks under the lock, so they can be called without it and stay alive if
// removed meanwhile. A hook with thread 0 applies to every thread.
std::vector<std::shared_ptr<Hook>> HooksFor(int kind, DWORD thread) {
    auto& ws = WsMessages();
    Lock lock(ws.Mutex());
    std::vector<std::shared_ptr<Hook>> list;
    for (auto& h : ws.Hooks()) {
        if (h->kind == kind && !h->removed && (h->thread == 0 || h->thread == thread)) list.push_back(h);
    }
    return list;
}

// Calls only the first matching hook; later hooks run only through CallNextHookEx. The hook may
// change *msg before the caller sees it, and its return value is ignored.
void RunGetMessageHooks(MSG* msg, bool removed) {
    auto hooks = HooksFor(WH_GETMESSAGE, CurrentThread());
    if (hooks.empty()) return;
    const HOOKPROC proc = hooks.front()->proc;
    CallUserCode([&] { return proc(HC_ACTION, removed ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(msg)); });
}

}  // namespace

namespace zn::user {

// Input with a null hwnd stays unresolved until it is read, when Matches and ResolveInput pick its
// window.
void PostInput(DWORD thread, const MSG& msg) {
    auto& ws = WsMessages();
    Lock lock(ws.Mutex());
    ThreadQueue& q = ws.Queue(thread);
    q.input.push_back(msg);
    q.wake.notify_all();
}

}  // namespace zn::user

extern "C" {

// A null procedure yields 0.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (!proc) return 0;
    return CallUserCode([&] { return proc(hwnd, msg, wparam, lparam); });
}

// A window of the calling thread gets its procedure called directly, without the lock. Otherwise a
// CrossSend is queued to the owner and this thread waits. It polls every 50 ms because a destroyed
// window or an ended owner does not wake it. The result is 0 unless the owner completed the
// message. The procedure used is the one the window had when the message was sent.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    return zn::kernel::GuardApi<LRESULT>(0, [&]() -> LRESULT {
        auto& ws = WsMessages();
        Lock lock(ws.Mutex());
        Window* w = ws.Find(hwnd);
        if (!w) return 0;
        WNDPROC proc = w->proc;
        DWORD owner = w->thread;
        DWORD me = CurrentThread();
        if (owner == me) {
            lock.unlock();
            return CallWindowProc(proc, hwnd, msg, wparam, lparam);
        }
        // Another thread's window: its thread runs the message; meanwhile this thread keeps
        // answering messages sent to it, so that two threads sending to each other go on.
        ThreadQueue* target = ws.FindQueue(owner);
        if (!target) return 0;
        auto cs = std::make_shared<CrossSend>();
        cs->msg = MSG{hwnd, msg, wparam, lparam, ws.Now(), ws.Cursor()};
        cs->from = me;
        cs->proc = proc;
        target->sent.push_back(cs);
        target->wake.notify_all();
        ThreadQueue& mine = MyQueue();
        while (!cs->done && !cs->abandoned) {
            ProcessSent(mine, lock);
            if (cs->done || cs->abandoned) break;
            if (!ws.Find(hwnd) || !ws.FindQueue(owner)) break;
            mine.wake.wait_for(lock, std::chrono::milliseconds(50));
        }
        return cs->done ? cs->result : 0;
    });
}

// True only while ProcessSent runs a message from another thread; sends within one thread call the
// procedure directly and do not count.
BOOL InSendMessage() {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        auto& ws = WsMessages();
        Lock lock(ws.Mutex());
        return MyQueue().send_depth > 0;
    });
}

// A null hwnd posts a thread message to the calling thread; otherwise the message goes to the
// queue of the window's thread.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        auto& ws = WsMessages();
        Lock lock(ws.Mutex());
        DWORD thread;
        if (!hwnd) {
            thread = CurrentThread();
        } else {
            Window* w = ws.Find(hwnd);
            if (!w) return FALSE;
            thread = w->thread;
        }
        ThreadQueue& q = ws.Queue(thread);
        q.posted.push_back(MSG{hwnd, msg, wparam, lparam, ws.Now(), ws.Cursor()});
        q.wake.notify_all();
        return TRUE;
    });
}

// Fails for a thread whose queue does not exist yet.
BOOL PostThreadMessage(DWORD thread_id, UINT msg, WPARAM wparam, LPARAM lparam) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        auto& ws = WsMessages();
        Lock lock(ws.Mutex());
        ThreadQueue* q = ws.FindQueue(thread_id);
        if (!q) return FALSE;
        q->posted.push_back(MSG{nullptr, msg, wparam, lparam, ws.Now(), ws.Cursor()});
        q->wake.notify_all();
        return TRUE;
    });
}

// Sets a flag instead of queueing a message, so several calls yield one WM_QUIT, carrying the last
// exit code.
void PostQuitMessage(int exit_code) {
    zn::GuardEdge(zn::kernel::SetLastErrorFor, [&] {
        auto& ws = WsMessages();
        Lock lock(ws.Mutex());
        ThreadQueue& q = MyQueue();
        q.quit = true;
        q.quit_code = exit_code;
        q.wake.notify_all();
    });
}

// Returns -1 for a null msg, 0 for WM_QUIT and TRUE otherwise. Each round polls the backend before
// taking the lock, then waits if nothing matched.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max) {
    return zn::kernel::GuardApi<BOOL>(-1, [&]() -> BOOL {
        if (!msg) return -1;
        auto& ws = WsMessages();
        for (;;) {
            ws.GetBackend().PollInput();
            Lock lock(ws.Mutex());
            bool input = false;
            if (Retrieve(msg, hwnd, filter_min, filter_max, true, lock, &input)) {
                lock.unlock();
                // Windowless input has already been removed; it is dropped if no window takes it,
                // and the search goes on.
                if (input && !msg->hwnd && !ResolveInput(*msg)) continue;
                AfterRemove(*msg, input);
                RunGetMessageHooks(msg, true);
                return msg->message != WM_QUIT;
            }
            Wait(lock);
        }
    });
}

// Polls the backend once and never waits. The loop only skips removed input that no window takes;
// Retrieve flags input only when removing, so a non-removing peek never loops.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        if (!msg) return FALSE;
        auto& ws = WsMessages();
        ws.GetBackend().PollInput();
        bool removing = (remove & PM_REMOVE) != 0;
        bool removed_input = false;
        for (;;) {
            Lock lock(ws.Mutex());
            bool input = false;
            if (!Retrieve(msg, hwnd, filter_min, filter_max, removing, lock, &input)) return FALSE;
            lock.unlock();
            if (input && !msg->hwnd && !ResolveInput(*msg)) continue;
            removed_input = input && removing;
            break;
        }
        if (removing) AfterRemove(*msg, removed_input);
        RunGetMessageHooks(msg, removing);
        return TRUE;
    });
}

// Returns at once if any message could be retrieved; otherwise it waits once. It does not poll the
// backend.
BOOL WaitMessage() {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        auto& ws = WsMessages();
        Lock lock(ws.Mutex());
        MSG m;
        bool input = false;
        if (Retrieve(&m, nullptr, 0, 0, false, lock, &input)) return TRUE;
        Wait(lock);
        return TRUE;
    });
}

// Ignores its flags and returns the number of posted and input entries.
DWORD GetQueueStatus(UINT) {
    return zn::kernel::GuardApi<DWORD>(0, [&]() -> DWORD {
        auto& ws = WsMessages();
        Lock lock(ws.Mutex());
        ThreadQueue& q = MyQueue();
        return static_cast<DWORD>(q.posted.size() + q.input.size());
    });
}

// Control is checked before Shift, so Ctrl+C gives 'C' - 'A' + 1 = 3. Shift on a letter keeps it
// upper case, and without Shift 'Q' gives 'q'. Shift on a digit reads the table, so '2' gives '@'.
BOOL TranslateMessage(const MSG* msg) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
        int vk = static_cast<int>(msg->wParam);
        bool shift = GetKeyState(VK_SHIFT) < 0;
        bool control = GetKeyState(VK_CONTROL) < 0;
        UINT ch = 0;
        if (vk >= 'A' && vk <= 'Z') {
            ch = control ? static_cast<UINT>(vk - 'A' + 1) : static_cast<UINT>(shift ? vk : vk - 'A' + 'a');
        } else if (vk >= '0' && vk <= '9') {
            static const char shifted[] = ")!@#$%^&*(";
            ch = shift ? static_cast<UINT>(shifted[vk - '0']) : static_cast<UINT>(vk);
        } else if (vk == VK_SPACE) {
            ch = ' ';
        } else if (vk == VK_RETURN) {
            ch = '\r';
        } else if (vk == VK_BACK) {
            ch = 8;
        } else if (vk == VK_TAB) {
            ch = '\t';
        } else if (vk == VK_ESCAPE) {
            ch = 27;
        } else if (vk >= 0x60 && vk <= 0x69) {  // number pad
            ch = static_cast<UINT>('0' + vk - 0x60);
        } else if (vk == 0xBD) {
            ch = shift ? '_' : '-';
        } else if (vk == 0xBE) {
            ch = shift ? '>' : '.';
        } else if (vk == 0x6E) {
            ch = '.';
        } else if (vk == 0x6D) {
            ch = '-';
        }
        if (!ch) return FALSE;
        UINT char_msg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
        auto& ws = WsMessages();
        // Printable characters typed on a screen come as text of their own.
        if (char_msg == WM_CHAR && ch >= ' ' && ws.GetBackend().DeliversText()) return FALSE;
        Lock lock(ws.Mutex());
        Window* w = ws.Find(msg->hwnd);
        if (!w) return FALSE;
        ThreadQueue& q = ws.Queue(w->thread);
        // Ahead of other posted messages, so the character follows its key at once.
        q.posted.push_front(MSG{msg->hwnd, char_msg, ch, msg->lParam, msg->time, msg->pt});
        return TRUE;
    });
}

// Windowless messages are dropped, except WM_TIMER with a procedure, which calls it with a null
// window. Messages for windows of another thread return 0. WM_PAINT clears internal_paint before
// the procedure runs. A timer with a procedure bypasses the window procedure.
LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd) {
        if (msg && msg->message == WM_TIMER && msg->lParam) {
            const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
            CallUserCode([&] { proc(nullptr, WM_TIMER, msg->wParam, msg->time); });
        }
        return 0;
    }
    auto& ws = WsMessages();
    WNDPROC proc;
    {
        Lock lock(ws.Mutex());
        Window* w = ws.Find(msg->hwnd);
        if (!w || w->thread != CurrentThread()) return 0;
        proc = w->proc;
        if (msg->message == WM_PAINT) w->internal_paint = false;
    }
    if (msg->message == WM_TIMER && msg->lParam) {
        const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        CallUserCode([&] { proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time); });
        return 0;
    }
    return CallWindowProc(proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// The time of the last message removed by GetMessage or PeekMessage on this thread.
DWORD GetMessageTime() {
    return zn::kernel::GuardApi<DWORD>(0, [&]() -> DWORD {
        auto& ws = WsMessages();
        Lock lock(ws.Mutex());
        return MyQueue().last.time;
    });
}

// Packs x into the low word and y into the high word; a negative coordinate keeps its low 16 bits,
// so x = -1 gives 0xFFFF.
DWORD GetMessagePos() {
    return zn::kernel::GuardApi<DWORD>(0, [&]() -> DWORD {
        auto& ws = WsMessages();
        Lock lock(ws.Mutex());
        POINT p = MyQueue().last.pt;
        return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    });
}

// A thread_id of 0 makes the hook apply to every thread.
HHOOK SetWindowsHookEx(int id, HOOKPROC proc, HINSTANCE, DWORD thread_id) {
    return zn::kernel::GuardApi<HHOOK>(nullptr, [&]() -> HHOOK {
        // Only message hooks are part of this window system.
        if (id != WH_GETMESSAGE || !proc) return nullptr;
        auto& ws = WsMessages();
        Lock lock(ws.Mutex());
        auto h = std::make_shared<Hook>();
        h->kind = id;
        h->proc = proc;
        h->thread = thread_id;
        return ws.AddHook(std::move(h));
    });
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    auto& ws = WsMessages();
    Lock lock(ws.Mutex());
    return ws.RemoveHook(hook) ? TRUE : FALSE;
}

// Finds the given hook by handle, then calls the next hook of the same kind in list order that is
// not removed and applies to this thread, outside the lock. It returns 0 for an unknown handle or
// when no hook follows.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam) {
    std::shared_ptr<Hook> next;
    {
        auto& ws = WsMessages();
        Lock lock(ws.Mutex());
        DWORD me = CurrentThread();
        const auto& hooks = ws.Hooks();
        auto it = std::find_if(hooks.begin(), hooks.end(), [&](auto& h) { return h->handle == hook; });
        if (it == hooks.end()) return 0;
        int kind = (*it)->kind;
        for (++it; it != hooks.end(); ++it) {
            auto& h = *it;
            if (h->kind == kind && !h->removed && (h->thread == 0 || h->thread == me)) {
                next = h;
                break;
            }
        }
    }
    return next ? CallUserCode([&] { return next->proc(code, wparam, lparam); }) : 0;
}

// The period is at least 10 ms, so 0 becomes 10. Window timers are only set on the caller's own
// windows. A thread timer with id 0 gets a fresh id from the queue's counter. An existing timer
// with the same window and id is restarted, not duplicated.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
    return zn::kernel::GuardApi<UINT_PTR>(0, [&]() -> UINT_PTR {
        auto& ws = WsMessages();
        Lock lock(ws.Mutex());
        DWORD thread = CurrentThread();
        if (hwnd) {
            Window* w = ws.Find(hwnd);
            if (!w || w->thread != thread) return 0;
        }
        UINT period = std::max<UINT>(elapse_ms, 10);
        ThreadQueue& q = MyQueue();
        if (!hwnd && id == 0) id = q.next_thread_timer++;
        for (auto& t : q.timers) {
            if (t.hwnd == hwnd && t.id == id) {
                t.period = period;
                t.due = ws.Now() + period;
                t.proc = proc;
                // A window timer with id 0 returns 1, so the caller still sees a nonzero result.
                return hwnd ? (id ? id : 1) : id;
            }
        }
        q.timers.push_back(Timer{hwnd, id, period, ws.Now() + period, proc});
        // Wakes a waiting thread so it recomputes its timeout against the new due time.
        q.wake.notify_all();
        return hwnd ? (id ? id : 1) : id;
    });
}

// Only the calling thread's timers are searched; the window and id must both match as they were
// given to SetTimer.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        auto& ws = WsMessages();
        Lock lock(ws.Mutex());
        ThreadQueue& q = MyQueue();
        auto& t = q.timers;
        auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
        if (it == t.end()) return FALSE;
        t.erase(it);
        return TRUE;
    });
}

}  // extern "C"
