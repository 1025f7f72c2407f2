#pragma once

// The exports of the common library (besides the KEL toolkit names, fxcore/KelToolkit.h).
// Plain C functions; no exception leaves any of them. Common/Exports.txt lists the names
// for the version script.

#include <cstdint>

#include "fxcore/CFxStage.h"
#include "platform/base/WinTypes.h"
#include "platform/user/User.h"

struct FxFrameDesc;

#define ZN_COMMON_EXPORT __attribute__((visibility("default")))

extern "C" {

// The settings change counter, one value shared by every process that loads the library.
// No deliverable of this system writes it.
ZN_COMMON_EXPORT extern volatile DWORD FXSUpdateID;

// Frame buffers. bytes 0: height x stride, the stride computed from the format when 0.
// Pixels come from the C heap, uninitialised; free them only with FXSReleaseBuffer.
ZN_COMMON_EXPORT int FXSAllocateBuffer(FxFrameDesc* desc, DWORD bytes);
ZN_COMMON_EXPORT void FXSReleaseBuffer(FxFrameDesc* desc);

// Image files into frames (1/0) or into a new 32-bit bottom-up DIB section that the
// caller deletes (NULL on failure).
ZN_COMMON_EXPORT int FXSLoadImageBuffer(FxFrameDesc* desc, const char* path);
ZN_COMMON_EXPORT HBITMAP FXSLoadImage(const char* path);

// The open-file dialog with the caller's record.
ZN_COMMON_EXPORT BOOL FXSGetOpenFileName(OPENFILENAME* ofn);

// key = height << 16 | width. 1 with the first matching format's pixel aspect and
// underscan rectangle (x, y, width, height); 0 with the outputs untouched.
ZN_COMMON_EXPORT int FXSCheckVideoFormat(DWORD key, float* pixel_aspect, std::int16_t underscan[4]);

// Stage and scene ownership (flags bit 0: claim, else release); 1/0.
ZN_COMMON_EXPORT int FXSRegisterScene(FxRegisterStageRoutine routine, void* data, int flags);
ZN_COMMON_EXPORT int FXSRegisterStage(FxRegisterStageRoutine routine, void* data, int flags);
// The stage object of the stage library (loaded on first use), NULL without one.
ZN_COMMON_EXPORT CFxStage* FXSCreateStage();
ZN_COMMON_EXPORT void FXSDestroyStage(CFxStage* stage);
// Makes every process reload the stage library; shuts the current owners down.
ZN_COMMON_EXPORT void FXSUpdateStage();
// Chooses the stage library and records it under HKCU "Stage"; path (256 bytes or NULL)
// receives its file path, "" when none was found. 1/0.
ZN_COMMON_EXPORT int FXSDetectStage(char* path);

// Toolkit dialogs and colours with the library's style.
ZN_COMMON_EXPORT INT_PTR ZTDialogBox(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure);
ZN_COMMON_EXPORT INT_PTR ZTDialogBoxParam(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure,
                                          LPARAM param);
ZN_COMMON_EXPORT INT_PTR ZTDialogBoxIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent,
                                             DLGPROC procedure);
ZN_COMMON_EXPORT INT_PTR ZTDialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent,
                                                  DLGPROC procedure, LPARAM param);
ZN_COMMON_EXPORT HWND ZTCreateDialogIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent,
                                             DLGPROC procedure);
ZN_COMMON_EXPORT HWND ZTCreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialog, HWND parent,
                                                  DLGPROC procedure, LPARAM param);
ZN_COMMON_EXPORT DWORD ZTGetSysColor(int index);
ZN_COMMON_EXPORT DWORD ZTGetColor(int index);
ZN_COMMON_EXPORT int ZTMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Rich text. Get: the control's content as RTF, at most size - 1 bytes and a NUL; the
// length, 0 when it did not fit or the stream failed. Set: replaces the content with the
// RTF text (the stream-in result; 0 and the content kept when the text is refused).
// Render: an FxTextRecord drawn into a new 32-bit bottom-up DIB section of width x
// height that the caller deletes; NULL on failure.
ZN_COMMON_EXPORT int FXSGetRichText(HWND window, char* buffer, int size);
ZN_COMMON_EXPORT LRESULT FXSSetRichText(HWND window, const char* rtf);
ZN_COMMON_EXPORT HBITMAP FXSRenderText(const void* record, int width, int height);

}  // extern "C"
