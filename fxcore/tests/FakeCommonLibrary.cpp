// A stand-in for the common library: the exports the client binds, a help server that
// records what it is asked, and (through its resource script) the message table and
// the placeholder bitmaps. FAKE_OMIT_ENTRY leaves one export out, FAKE_OMIT_UPDATE_ID
// the change counter.

#include <cstdint>

#include "fxcore/FxHelpClient.h"
#include "platform/base/WinTypes.h"

class CFxStage;
struct FxFrameDesc;

#define FAKE_EXPORT __attribute__((visibility("default")))

extern "C" {

FAKE_EXPORT CFxStage* FXSCreateStage() { return nullptr; }
FAKE_EXPORT void FXSDestroyStage(CFxStage*) {}
FAKE_EXPORT int FXSCheckVideoFormat(DWORD, float*, std::int16_t*) { return 0; }
FAKE_EXPORT int FXSAllocateBuffer(FxFrameDesc*, DWORD) { return 0; }
FAKE_EXPORT void FXSReleaseBuffer(FxFrameDesc*) {}
FAKE_EXPORT HBITMAP FXSLoadImage(const char*) { return nullptr; }
FAKE_EXPORT int FXSLoadImageBuffer(FxFrameDesc*, const char*) { return 0; }
FAKE_EXPORT BOOL FXSGetOpenFileName(void*) { return 0; }
FAKE_EXPORT int FXSRegisterScene(int (*)(void*), void*, int) { return 0; }
FAKE_EXPORT LRESULT FXSSetRichText(HWND, const char*) { return 0; }
FAKE_EXPORT int FXSGetRichText(HWND, char*, int) { return 0; }
#ifndef FAKE_OMIT_ENTRY
FAKE_EXPORT HBITMAP FXSRenderText(const void*, int, int) { return nullptr; }
#endif
#ifndef FAKE_OMIT_UPDATE_ID
FAKE_EXPORT volatile DWORD FXSUpdateID = 7;
#endif

FAKE_EXPORT int FakeHelpLastCommand = -1;
FAKE_EXPORT std::intptr_t FakeHelpLastArgument = 0;

FAKE_EXPORT std::intptr_t FxHelp(int command, std::intptr_t server, std::intptr_t argument) {
    FakeHelpLastCommand = command;
    FakeHelpLastArgument = argument;
    switch (command) {
    case 0: {
        auto* record = reinterpret_cast<const FxHelpOpenRecord*>(argument);
        return record->version == 3 && record->effect_name && record->effect_name[0] ? 0x5E5 : 0;
    }
    case 1:
        return 1;
    case 2:
    case 4:
        return server && reinterpret_cast<const FxHelpBubbleRecord*>(argument)->topic == 42;
    case 3:
        return server && argument == 42;
    default:
        return 0;
    }
}

}  // extern "C"
