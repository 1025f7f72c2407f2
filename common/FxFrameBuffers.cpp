// Frame buffers handed out to every deliverable: allocated and freed here only, so that
// a frame never crosses heaps.

#include <cstdint>
#include <cstdlib>

#include "common/FxCommonExports.h"
#include "runtime/FxFrameDesc.h"

namespace {

// Larger frames are refused rather than wrapped into a short allocation.
constexpr std::int64_t kMaxFrameBytes = 0x7FFFFFFF;

}  // namespace

extern "C" int FXSAllocateBuffer(FxFrameDesc* desc, DWORD bytes) {
    if (!desc)
        return 0;
    std::int64_t size = bytes;
    std::int64_t row = 0;
    if (bytes == 0) {
        if (desc->width <= 0 || desc->height <= 0)
            return 0;
        if (desc->stride == 0) {
            const int bits = desc->bpp ? desc->bpp : FxFrameDesc::BitsPerPixel(desc->format);
            if (bits <= 0)
                return 0;
            desc->stride = static_cast<std::int32_t>((static_cast<std::int64_t>(desc->width) * (bits / 8) + 3) & ~3LL);
            if (desc->stride == 0)
                return 0;
        }
        row = desc->stride < 0 ? -static_cast<std::int64_t>(desc->stride) : desc->stride;
        size = static_cast<std::int64_t>(desc->height) * row;
    }
    if (size <= 0 || size > kMaxFrameBytes)
        return 0;
    auto* block = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(size)));
    if (!block)
        return 0;
    // A bottom-up frame points at its top row, the last one in memory, so that
    // FXSReleaseBuffer finds the block again.
    desc->pixels = desc->stride < 0 && row ? block + row * (desc->height - 1) : block;
    return 1;
}

extern "C" void FXSReleaseBuffer(FxFrameDesc* desc) {
    if (!desc || !desc->pixels)
        return;
    std::uint8_t* block = desc->pixels;
    if (desc->stride < 0 && desc->height > 0)
        block += static_cast<std::ptrdiff_t>(desc->stride) * (desc->height - 1);
    std::free(block);
    desc->pixels = nullptr;
}
