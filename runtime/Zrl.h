#pragma once

// The ZRL runtime: CPU level, the pixel routine tables and the image functions.
//
// Every module carries its own copy (static library, hidden names) and decides its CPU
// level once when it loads (ZrlInitCpu, from the runtime's static initialiser). Results
// of the conversion rows depend on that level: level 0 (plain) is the exact reference;
// levels 1 to 4 use the SIMD rule (luma terms truncated one by one, a pair's chroma
// rounded once from both pixels), at most one level away from it. Copies and fills are
// identical at every level. Pin the level through HKLM "Software\Zantrop\ZRL" value "CPU"
// (REG_DWORD: low 16 bits level, high 16 bits processor count, 0 = detect). Level 4 runs
// the widest vector set the processor has; value "Vector" (REG_DWORD: 1 SSE2, 2 AVX2,
// 3 AVX-512) caps it, and a set the processor lacks is never used.

#include <cstdint>

#include "platform/base/WinTypes.h"
#include "runtime/FxFrameDesc.h"

enum ZRL_ERR : int {
    ZRL_OK = 0,
    ZRL_ERR_NO_DC = 1,
    ZRL_ERR_BAD_BITMAP = 3,
    ZRL_ERR_UNSUPPORTED = 4,
    ZRL_ERR_BAD_SIZE = 5,
    ZRL_ERR_NULL = 6,
    ZRL_ERR_NO_MEMORY = 7,
};

enum ZRL_CPU : int {
    ZRL_CPU_UNKNOWN = -1,
    ZRL_CPU_PLAIN = 0,
    ZRL_CPU_MMX = 1,
    ZRL_CPU_MMXEXT = 2,
    ZRL_CPU_SSE = 3,
    ZRL_CPU_SSE2 = 4,
};

inline constexpr int kZrlLevelCount = 5;
inline constexpr const char* kZrlRegistryKey = "Software\\Zantrop\\ZRL";

// Row routines. Strides are in bytes and may be negative; every routine returns 0.
using ZrlCopyFunc = int (*)(std::uint8_t* dst, int dst_stride, const std::uint8_t* src, int src_stride,
                            int bytes_per_row, int rows);
using ZrlConvertFunc = int (*)(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src,
                               int src_stride);
using ZrlFillFunc = int (*)(int width, int height, std::uint8_t* pixels, int stride, std::uint32_t value);

struct ZrlRoutineTable {
    ZrlCopyFunc ZrlCopyRows;          // 0: one block copy when both strides equal the row length
    ZrlConvertFunc ZrlRgb32ToYuv422;  // 1
    ZrlConvertFunc ZrlYuv422ToRgb32;  // 2: alpha 255
    ZrlConvertFunc ZrlRgb24ToYuv422;  // 3
    ZrlConvertFunc ZrlYuv422ToRgb24;  // 4
    ZrlConvertFunc ZrlRgb24ToRgb32;   // 5: the destination's alpha byte is not written
    ZrlConvertFunc ZrlRgb32ToRgb24;   // 6
    ZrlFillFunc ZrlFillRgb32;         // 7: the value in every pixel
    ZrlFillFunc ZrlFillYuv422;        // 8: the value (Y0, U, Y1, V) in every pair, width / 2 per row
    ZrlFillFunc ZrlFillRgb24;         // 9: the low three bytes in every pixel
};

extern "C" {

// -1 until determined, else ZRL_CPU. Written only by ZrlInitCpu.
extern int ZrlCpuLevel;
// Processors the two-thread mixers may count on; 1 until determined.
extern int ZrlProcessorCount;
// The table the image functions call through: the level 0 table until ZrlInitCpu.
extern ZrlRoutineTable ZrlLiveTable;

// The table of a level 0..4 (levels 2 and 3 share one). Any other level: level 0. Never null.
const ZrlRoutineTable* ZrlLevelTable(int level);

// Reads the override, detects when asked to, and installs the level's table.
// 1 when a level was set, 0 when detection found none (nothing changed).
int ZrlInitCpu();
// Sets ZrlCpuLevel from the processor's feature bits, or leaves it at -1.
void ZrlDetectCpu();
// Reads one value of the ZRL key (HKLM). 1 only when it exists with the expected type. A
// given default is copied into the buffer first and again when the stored type differs.
int ZrlReadSetting(DWORD type, const char* name, void* buffer, DWORD size, const void* default_value);

// Image functions. The destination comes first; results are ZRL_ERR. Conversions and
// resizes write the source's (or the destination's) size and never check that the
// destination is large enough: the caller gives one of the needed size.
int ZrlCreateImage(FxFrameDesc* image, int width, int height, int format);
int ZrlFreeImage(FxFrameDesc* image);
int ZrlCopyImage(FxFrameDesc* dst, const FxFrameDesc* src);
int ZrlConvertImage(FxFrameDesc* dst, const FxFrameDesc* src);
int ZrlResizeImage(FxFrameDesc* dst, const FxFrameDesc* src);
int ZrlConvertScaleImage(FxFrameDesc* dst, const FxFrameDesc* src);
int ZrlImageFromBitmap(FxFrameDesc* dst, HBITMAP bitmap);
// 1-, 4- or 8-bit rows to 32-bit pixels, each the colour-table entry taken whole.
int ZrlExpandPalette(int width, int height, std::uint8_t* dst, int dst_stride, const std::uint8_t* src,
                     int src_stride, int bit_depth, const std::uint32_t* color_table);

}  // extern "C"
