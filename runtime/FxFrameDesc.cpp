/*
 * Keeps the bound library entries in one module-wide record and implements the frame methods on
 * it; Allocate and Free fail or do nothing while an entry is null.
 */
#include "runtime/FxFrameDesc.h"

#include "runtime/FrameBufferEntries.h"

namespace zn::runtime {
namespace {

FxFrameBufferEntries g_entries;

}  // namespace

void SetFrameBufferEntries(const FxFrameBufferEntries& entries) { g_entries = entries; }
const FxFrameBufferEntries& FrameBufferEntries() { return g_entries; }

}  // namespace zn::runtime

int FxFrameDesc::BitsPerPixel(int fmt) {
    static constexpr int kBits[5] = {16, 32, 32, 24, 8};
    return fmt >= 0 && fmt < 5 ? kBits[fmt] : 0;
}

int FxFrameDesc::Allocate(int w, int h, int fmt, int bits) {
    width = w;
    height = h;
    format = fmt;
    // An unknown format returns 0 with width, height and format already stored.
    if (bits == 0) bits = BitsPerPixel(fmt);
    if (bits == 0) return 0;
    bpp = bits;
    // Rows are padded to 4 bytes: RGB24 at width 5 is 15 bytes, stored as 16.
    stride = (bits / 8 * w + 3) & ~3;
    const auto allocate = zn::runtime::FrameBufferEntries().FXSAllocateBuffer;
    if (allocate == nullptr) return 0;
    return allocate(this, 0);
}

void FxFrameDesc::Free() {
    const auto release = zn::runtime::FrameBufferEntries().FXSReleaseBuffer;
    if (release != nullptr) release(this);
}

int FxFrameDesc::SetOpaqueAlpha() {
    if (format != FX_PIXFMT_RGB32) return 0;
    if (pixels == nullptr) return 1;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = Row(y);
        for (int x = 0; x < width; ++x) p[4 * x + 3] = 255;
    }
    return 1;
}
