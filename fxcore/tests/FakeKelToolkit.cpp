// A stand-in for the outside toolkit library, built once per FAKE_KEL_VERSION. It answers
// a few of the toolkit's names (the others stay with the binder's fallbacks) and records
// its message boxes for the tests to read.

#include <cstdio>
#include <cstring>

#include "platform/base/WinTypes.h"

#define FAKE_EXPORT __attribute__((visibility("default")))

struct FakeKelMessage {
    HWND owner;
    char text[1024];
    char caption[256];
    UINT type;
};

namespace {

constexpr int kMaxMessages = 16;
FakeKelMessage g_messages[kMaxMessages];
int g_message_count = 0;
int g_init_style = -1;

}  // namespace

extern "C" {

FAKE_EXPORT DWORD KELGetVersion() { return FAKE_KEL_VERSION; }

FAKE_EXPORT int KELInitControls(UINT_PTR style) {
    g_init_style = static_cast<int>(style);
    return 0x1A;
}

FAKE_EXPORT int KELMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    if (g_message_count < kMaxMessages) {
        FakeKelMessage& message = g_messages[g_message_count++];
        message.owner = owner;
        std::snprintf(message.text, sizeof(message.text), "%s", text ? text : "");
        std::snprintf(message.caption, sizeof(message.caption), "%s", caption ? caption : "");
        message.type = type;
    }
    return 1;  // IDOK
}

FAKE_EXPORT BOOL KELDrawButton(HDC, RECT*, UINT, UINT_PTR) { return 0xB7; }

FAKE_EXPORT DWORD KELGetSysColor(int index, UINT_PTR) { return 0xC000 + static_cast<DWORD>(index); }

FAKE_EXPORT LRESULT _KELWindowControlMessage(HWND, UINT code, UINT_PTR value, void* pointer) {
    switch (code) {
    case 0:
        return 0x4B454C31;  // every window is one of ours
    case 200:
        return static_cast<LRESULT>(value) * 1000 + reinterpret_cast<LRESULT>(pointer);
    case 50:
        return 5000 + reinterpret_cast<LRESULT>(pointer);
    default:
        return 0;
    }
}

FAKE_EXPORT int FakeKelMessageCount() { return g_message_count; }
FAKE_EXPORT const FakeKelMessage* FakeKelMessageAt(int index) {
    return index >= 0 && index < g_message_count ? &g_messages[index] : nullptr;
}
FAKE_EXPORT int FakeKelInitStyle() { return g_init_style; }
FAKE_EXPORT void FakeKelReset() {
    g_message_count = 0;
    g_init_style = -1;
}

}  // extern "C"
