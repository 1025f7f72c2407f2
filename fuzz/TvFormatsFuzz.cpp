// The video-format table (TvFormats.cfg): every accepted format is a usable size.

#include <cmath>
#include <string_view>

#include "common/FxTvFormats.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The input is parsed as text straight from memory; every format the parser returns must have
    // a positive width and height.
    for (const FxTvFormat& format : zn::common::ParseTvFormats(text)) {
        zn::fuzz::Check(format.width > 0 && format.height > 0, "a format has a size");
        // isfinite keeps out infinities, which would pass the test against zero; NaN fails both.
        zn::fuzz::Check(std::isfinite(format.pixel_aspect) && format.pixel_aspect > 0.0f,
                        "a format has a pixel aspect");
    }
    return 0;
}
