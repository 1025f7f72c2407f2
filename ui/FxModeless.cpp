#include "ui/FxModeless.h"

#include <cstring>
#include <vector>

#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"
#include "ui/CFxItemArray.h"

namespace {

// The library's list, lock and hook. Built before any code of the library runs and torn
// down when it unloads; a hook still installed then is removed, since its procedure goes
// with the library.
class ModelessRegistry {
public:
    ModelessRegistry() { InitializeCriticalSection(&m_lock); }
    ~ModelessRegistry() {
        if (m_hook)
            UnhookWindowsHookEx(m_hook);
        DeleteCriticalSection(&m_lock);
    }
    ModelessRegistry(const ModelessRegistry&) = delete;
    ModelessRegistry& operator=(const ModelessRegistry&) = delete;

    class Lock {
    public:
        explicit Lock(ModelessRegistry& r) : m_section(&r.m_lock) { EnterCriticalSection(m_section); }
        ~Lock() { LeaveCriticalSection(m_section); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        CRITICAL_SECTION* m_section;
    };

    CFxItemArray m_dialogs{10};
    HHOOK m_hook = nullptr;
    // Hook walks in progress, and a removal that emptied the list during one of them.
    int m_walks = 0;
    bool m_unhook_after_walk = false;

private:
    CRITICAL_SECTION m_lock;
};

ModelessRegistry g_modeless;

HWND DialogAt(UINT index) { return static_cast<HWND>(g_modeless.m_dialogs.GetAt(index)); }

// Characters typed into an edit belong to the edit, whatever a dialog would make of them.
bool IsEditWindow(HWND hwnd) {
    char name[16];
    int length = GetClassName(hwnd, name, sizeof name);
    return length > 0 && (std::strcmp(name, "Edit") == 0 || std::strcmp(name, "KELEdit") == 0);
}

void RunDialogs(MSG* msg) {
    std::vector<HWND> newest_first;
    {
        ModelessRegistry::Lock lock(g_modeless);
        for (UINT i = g_modeless.m_dialogs.GetCount(); i-- > 0;)
            newest_first.push_back(DialogAt(i));
        ++g_modeless.m_walks;
    }
    // No lock here: IsDialogMessage sends messages, and a dialog it closes removes itself.
    for (HWND dialog : newest_first) {
        if (!IsWindow(dialog))
            continue;
        if (IsDialogMessage(dialog, msg)) {
            msg->message = IsWindow(dialog) ? WM_NULL : FX_MSG_DIALOG_GONE;
            msg->wParam = 0;
            msg->lParam = 0;
            break;
        }
    }
    ModelessRegistry::Lock lock(g_modeless);
    --g_modeless.m_walks;
}

}  // namespace

int FxAddModelessDialog(HWND dialog) {
    ModelessRegistry::Lock lock(g_modeless);
    if (!g_modeless.m_hook)
        g_modeless.m_hook = SetWindowsHookEx(WH_GETMESSAGE, FxModelessHookProc, nullptr, GetCurrentThreadId());
    g_modeless.m_unhook_after_walk = false;
    g_modeless.m_dialogs.Add(dialog);
    return g_modeless.m_hook != nullptr;
}

int FxRemoveModelessDialog(HWND dialog) {
    ModelessRegistry::Lock lock(g_modeless);
    UINT i = g_modeless.m_dialogs.GetCount();
    while (i-- > 0 && DialogAt(i) != dialog) {
    }
    if (i == static_cast<UINT>(-1))
        return 0;
    g_modeless.m_dialogs.RemoveAt(i, 1);
    if (g_modeless.m_dialogs.GetCount() == 0 && g_modeless.m_hook) {
        if (g_modeless.m_walks > 0) {
            g_modeless.m_unhook_after_walk = true;
        } else {
            UnhookWindowsHookEx(g_modeless.m_hook);
            g_modeless.m_hook = nullptr;
        }
    }
    return 1;
}

LRESULT FxModelessHookProc(int code, WPARAM wparam, LPARAM lparam) {
    auto* msg = reinterpret_cast<MSG*>(lparam);
    if (code >= 0 && wparam == PM_REMOVE && msg && msg->message >= WM_KEYDOWN && msg->message <= WM_KEYLAST &&
        !(msg->message == WM_CHAR && IsEditWindow(msg->hwnd)))
        RunDialogs(msg);

    HHOOK hook;
    {
        ModelessRegistry::Lock lock(g_modeless);
        hook = g_modeless.m_hook;
    }
    LRESULT result = CallNextHookEx(hook, code, wparam, lparam);
    ModelessRegistry::Lock lock(g_modeless);
    if (g_modeless.m_unhook_after_walk && g_modeless.m_walks == 0) {
        g_modeless.m_unhook_after_walk = false;
        if (g_modeless.m_hook && g_modeless.m_dialogs.GetCount() == 0) {
            UnhookWindowsHookEx(g_modeless.m_hook);
            g_modeless.m_hook = nullptr;
        }
    }
    return result;
}

HHOOK FxGetModelessHook() {
    ModelessRegistry::Lock lock(g_modeless);
    return g_modeless.m_hook;
}

UINT FxGetModelessCount() {
    ModelessRegistry::Lock lock(g_modeless);
    return g_modeless.m_dialogs.GetCount();
}
