#pragma once

// The table of television formats from DestDir/Presets/TvFormats.cfg: frame sizes with
// their pixel aspect and underscan (safe-area) rectangle, read once when the library
// loads and read-only after that.
//
// The file is an ini file; each section is one format:
//   Frame=720x480            width x height (the letter x, no spaces before it)
//   PAspect=0.9              pixel aspect; 0, missing or not a positive number: 1.0
//   Underscan=8, 8, 704, 464 x, y, width, height of the safe area, in file order
// A section whose Frame or Underscan does not parse is skipped.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

struct FxTvFormat {
    std::int16_t width;
    std::int16_t height;
    float pixel_aspect;
    std::int16_t underscan[4];
};
static_assert(sizeof(FxTvFormat) == 16);

namespace zn::common {

std::vector<FxTvFormat> ParseTvFormats(std::string_view text);
// Empty when the file is missing, unreadable or unreasonably large.
std::vector<FxTvFormat> ReadTvFormatFile(const std::filesystem::path& path);

// The process's table (FxsReadTvFormats at attach, FxsFreeTvFormats at detach).
void FxsReadTvFormats();
void FxsFreeTvFormats();

}  // namespace zn::common
