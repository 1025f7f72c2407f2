// .bmp files and packed DIBs (bitmap resources, icon images): every input is read both ways.

#include <span>

#include "fuzz/FuzzSupport.h"
#include "platform/gdi/Gdi.h"

// Each input goes through both readers, as a whole .bmp file and as a packed DIB. A reader that
// rejects the input is skipped. A bitmap that comes back must report a full BITMAP through
// GetObject and is deleted after the checks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    for (auto read : {zn::gdi::ReadBmp, zn::gdi::ReadPackedDib}) {
        auto bitmap = read(bytes);
        if (!bitmap) continue;
        BITMAP info{};
        zn::fuzz::Check(GetObject(bitmap.Value(), sizeof info, &info) == sizeof info, "a read bitmap describes itself");
        // Widening to 64 bits before multiplying keeps a huge width times height from overflowing
        // before it is compared with 2^26 pixels.
        zn::fuzz::Check(static_cast<std::int64_t>(info.bmWidth) * info.bmHeight <= std::int64_t{1} << 26,
                        "a read bitmap stays within the pixel limit");
        DeleteObject(bitmap.Value());
    }
    return 0;
}
