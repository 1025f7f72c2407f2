#pragma once

// The exports of the common library that every deliverable carrying the framework binds
// by name at start-up, in this order. A slot is NULL while unbound.

#include <cstdint>

#include "fxcore/CFxStage.h"
#include "platform/base/WinTypes.h"

struct FxFrameDesc;

using FXSCheckVideoFormatFunc = int (*)(DWORD key, float* pixel_aspect, std::int16_t underscan[4]);
// bytes 0: height x stride, the stride computed when 0. 1/0.
using FXSAllocateBufferFunc = int (*)(FxFrameDesc* desc, DWORD bytes);
using FXSReleaseBufferFunc = void (*)(FxFrameDesc* desc);
// The caller deletes the bitmap.
using FXSLoadImageFunc = HBITMAP (*)(const char* path);
using FXSLoadImageBufferFunc = int (*)(FxFrameDesc* desc, const char* path);
// The argument is an OPENFILENAME record of the window system.
using FXSGetOpenFileNameFunc = BOOL (*)(void* open_file_name);
// routine, data, flags (bit 0: claim, else release); 1/0.
using FXSRegisterSceneFunc = FxRegisterStageFunc;
using FXSSetRichTextFunc = LRESULT (*)(HWND window, const char* rtf);
using FXSGetRichTextFunc = int (*)(HWND window, char* buffer, int size);
// The argument is an FxTextRecord; the caller deletes the bitmap.
using FXSRenderTextFunc = HBITMAP (*)(const void* text_record, int width, int height);

struct FxCommonEntryPoints {
    FXSCreateStageFunc FXSCreateStage = nullptr;
    FXSDestroyStageFunc FXSDestroyStage = nullptr;
    FXSCheckVideoFormatFunc FXSCheckVideoFormat = nullptr;
    FXSAllocateBufferFunc FXSAllocateBuffer = nullptr;
    FXSReleaseBufferFunc FXSReleaseBuffer = nullptr;
    FXSLoadImageFunc FXSLoadImage = nullptr;
    FXSLoadImageBufferFunc FXSLoadImageBuffer = nullptr;
    FXSGetOpenFileNameFunc FXSGetOpenFileName = nullptr;
    FXSRegisterSceneFunc FXSRegisterScene = nullptr;
    FXSSetRichTextFunc FXSSetRichText = nullptr;
    FXSGetRichTextFunc FXSGetRichText = nullptr;
    FXSRenderTextFunc FXSRenderText = nullptr;
};

// The names bound into FxCommonEntryPoints, in the order of its slots.
inline constexpr const char* kFxCommonEntryNames[] = {
    "FXSCreateStage",     "FXSDestroyStage",  "FXSCheckVideoFormat", "FXSAllocateBuffer",
    "FXSReleaseBuffer",   "FXSLoadImage",     "FXSLoadImageBuffer",  "FXSGetOpenFileName",
    "FXSRegisterScene",   "FXSSetRichText",   "FXSGetRichText",      "FXSRenderText",
};
static_assert(sizeof(kFxCommonEntryNames) / sizeof(kFxCommonEntryNames[0]) ==
              sizeof(FxCommonEntryPoints) / sizeof(void*));
