/* The records that the Zovov Eruziv editor exchanges with hostbridge.so, in their 64-bit
 * layout: the field order of the editor's 32-bit records, pointers and handles 8 bytes
 * wide, every offset asserted below and tabled in organizer/README.md. VxInfoRecord holds
 * no pointer and keeps the editor's offsets. Plain C, so that an editor written in C can
 * include it; it includes no other header of the project. */
#ifndef ORGANIZER_VXRECORDS_H
#define ORGANIZER_VXRECORDS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define VX_STATIC_ASSERT(condition, text) static_assert(condition, text)
extern "C" {
#else
#define VX_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif

/* The editor's settings record for one transition: an FxPresetRecord of this many bytes
 * (its capacity word first). */
#define VX_SETTINGS_SIZE 40960

/* vxDLLApplyEffect modes. */
#define VX_MODE_CONFIGURE 0
#define VX_MODE_RENDER 1

/* Field types of vxDLLApplyEffect: whole frames, then the two field orders. */
#define VX_FIELD_NONE 0
#define VX_FIELD_UPPER 1
#define VX_FIELD_LOWER 2

/* Operations and clips of the frame callback. */
#define VX_CALLBACK_OPEN 1
#define VX_CALLBACK_CLOSE 3
#define VX_CALLBACK_FRAME 4
#define VX_CLIP_A 0
#define VX_CLIP_B 2

/* Frame sizes the adapter accepts from the editor: render frames and callback frames. */
#define VX_MAX_RENDER_SIDE 4096
#define VX_MAX_CALLBACK_SIDE 8192

struct FxPresetRecord;

/* A device-independent bitmap's header (40 bytes). Width and height in pixels; a positive
 * height means rows bottom-up. */
typedef struct VxBitmapHeader {
    uint32_t size; /* 40 */
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bit_count;
    uint32_t compression; /* 0: uncompressed */
    uint32_t size_image;
    int32_t x_pels_per_meter;
    int32_t y_pels_per_meter;
    uint32_t colours_used;
    uint32_t colours_important;
} VxBitmapHeader;

/* Filled by vxDLLGetEffInfo. Texts are UTF-8, NUL-terminated within their fields. */
typedef struct VxInfoRecord {
    char name[25]; /* string 102 */
    char reserved_19[20];
    char maker[20];        /* string 101 */
    char description[129]; /* string 103 */
    char reserved_c2[2];
    uint32_t info_c4; /* 1 */
    uint32_t info_c8; /* 0 */
    uint32_t info_cc; /* 0 */
    uint32_t info_d0; /* 0 */
    uint32_t info_d4; /* 0x300 */
    uint32_t info_d8; /* 0 */
    uint32_t info_dc; /* 0 */
    uint32_t reserved_e0[6];
    uint32_t info_f8; /* 0 */
    uint32_t reserved_fc[2];
    uint32_t settings_size; /* VX_SETTINGS_SIZE */
    uint32_t info_108;      /* 40 */
} VxInfoRecord;

/* One frame to render (mode 1). The three buffers are 24-bit DIB rows of the header's
 * size, bottom-up, each row padded to 4 bytes. */
typedef struct VxRenderRecord {
    const VxBitmapHeader* header;
    uint8_t* destination;
    uint64_t reserved_08;
    const uint8_t* source_a;
    uint64_t reserved_10;
    const uint8_t* source_b;
    uint32_t reserved_18[7];
    float progress; /* 0..1 */
    uint32_t reserved_38[5];
    uint32_t alignment; /* keeps the pointer below on 8 bytes */
    struct FxPresetRecord* settings; /* NULL: the adapter's default record */
} VxRenderRecord;

/* Asked for source frames while the configuration window previews. op VX_CALLBACK_OPEN
 * (which 0, index 0) before, VX_CALLBACK_FRAME returns frame `index` of clip `which`
 * (VX_CLIP_A or VX_CLIP_B) as a packed DIB (a VxBitmapHeader followed by the pixels,
 * owned by the editor, valid until the next call), VX_CALLBACK_CLOSE (which 0, index 0)
 * after. */
typedef void* (*VxFrameCallback)(int which, void* cookie, int index, int op);

/* The configuration window (mode 0). */
typedef struct VxConfigureRecord {
    void* parent;          /* the editor's window, or NULL */
    uint32_t swap;         /* non-zero: the preview swaps A and B */
    uint32_t frame_count;  /* frames of the transition */
    void* cookie;          /* handed back to the callback */
    VxFrameCallback callback;
    struct FxPresetRecord* settings; /* the record to edit; NULL: the default record */
} VxConfigureRecord;

/* The entry points. Each returns 0 on failure, with the error shown to the user. */
typedef int (*VxGetEffInfoFunc)(VxInfoRecord* info);
typedef int (*VxGetDefaultFunc)(struct FxPresetRecord* record);
typedef int (*VxApplyEffectFunc)(int mode, void* record, int field_type);

VX_STATIC_ASSERT(sizeof(VxBitmapHeader) == 40, "bitmap header");
VX_STATIC_ASSERT(offsetof(VxBitmapHeader, width) == 4, "bitmap header");
VX_STATIC_ASSERT(offsetof(VxBitmapHeader, height) == 8, "bitmap header");
VX_STATIC_ASSERT(offsetof(VxBitmapHeader, bit_count) == 14, "bitmap header");
VX_STATIC_ASSERT(offsetof(VxBitmapHeader, compression) == 16, "bitmap header");

VX_STATIC_ASSERT(offsetof(VxInfoRecord, name) == 0x00, "info record");
VX_STATIC_ASSERT(offsetof(VxInfoRecord, maker) == 0x2D, "info record");
VX_STATIC_ASSERT(offsetof(VxInfoRecord, description) == 0x41, "info record");
VX_STATIC_ASSERT(offsetof(VxInfoRecord, info_c4) == 0xC4, "info record");
VX_STATIC_ASSERT(offsetof(VxInfoRecord, info_c8) == 0xC8, "info record");
VX_STATIC_ASSERT(offsetof(VxInfoRecord, info_cc) == 0xCC, "info record");
VX_STATIC_ASSERT(offsetof(VxInfoRecord, info_d0) == 0xD0, "info record");
VX_STATIC_ASSERT(offsetof(VxInfoRecord, info_d4) == 0xD4, "info record");
VX_STATIC_ASSERT(offsetof(VxInfoRecord, info_d8) == 0xD8, "info record");
VX_STATIC_ASSERT(offsetof(VxInfoRecord, info_dc) == 0xDC, "info record");
VX_STATIC_ASSERT(offsetof(VxInfoRecord, info_f8) == 0xF8, "info record");
VX_STATIC_ASSERT(offsetof(VxInfoRecord, settings_size) == 0x104, "info record");
VX_STATIC_ASSERT(offsetof(VxInfoRecord, info_108) == 0x108, "info record");
VX_STATIC_ASSERT(sizeof(VxInfoRecord) == 0x10C, "info record");

VX_STATIC_ASSERT(offsetof(VxRenderRecord, header) == 0x00, "render record");
VX_STATIC_ASSERT(offsetof(VxRenderRecord, destination) == 0x08, "render record");
VX_STATIC_ASSERT(offsetof(VxRenderRecord, reserved_08) == 0x10, "render record");
VX_STATIC_ASSERT(offsetof(VxRenderRecord, source_a) == 0x18, "render record");
VX_STATIC_ASSERT(offsetof(VxRenderRecord, reserved_10) == 0x20, "render record");
VX_STATIC_ASSERT(offsetof(VxRenderRecord, source_b) == 0x28, "render record");
VX_STATIC_ASSERT(offsetof(VxRenderRecord, reserved_18) == 0x30, "render record");
VX_STATIC_ASSERT(offsetof(VxRenderRecord, progress) == 0x4C, "render record");
VX_STATIC_ASSERT(offsetof(VxRenderRecord, reserved_38) == 0x50, "render record");
VX_STATIC_ASSERT(offsetof(VxRenderRecord, alignment) == 0x64, "render record");
VX_STATIC_ASSERT(offsetof(VxRenderRecord, settings) == 0x68, "render record");
VX_STATIC_ASSERT(sizeof(VxRenderRecord) == 0x70, "render record");

VX_STATIC_ASSERT(offsetof(VxConfigureRecord, parent) == 0x00, "configure record");
VX_STATIC_ASSERT(offsetof(VxConfigureRecord, swap) == 0x08, "configure record");
VX_STATIC_ASSERT(offsetof(VxConfigureRecord, frame_count) == 0x0C, "configure record");
VX_STATIC_ASSERT(offsetof(VxConfigureRecord, cookie) == 0x10, "configure record");
VX_STATIC_ASSERT(offsetof(VxConfigureRecord, callback) == 0x18, "configure record");
VX_STATIC_ASSERT(offsetof(VxConfigureRecord, settings) == 0x20, "configure record");
VX_STATIC_ASSERT(sizeof(VxConfigureRecord) == 0x28, "configure record");

#ifdef __cplusplus
}
#endif

#endif
