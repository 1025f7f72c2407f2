#pragma once

// Draws the pictures of an art source (ArtSource.h) and writes them as the files that
// resource scripts name: icons with one 32-bit image, bitmaps of 1, 8 or 24 bits.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/base/Result.h"
#include "tools/artfiles/ArtFiles.h"
#include "tools/effectart/ArtSource.h"

namespace zn::effectart {

// Every picture of the source, in order (a copy reads the pictures drawn before it).
std::vector<art::Canvas> DrawPictures(const ArtSource& source);

// The file a picture is written as.
std::vector<std::uint8_t> Encode(const Picture& picture, const art::Canvas& canvas);

// Writes every picture into the folder, creating it when missing.
Result<void> WritePictures(const ArtSource& source, const std::vector<art::Canvas>& canvases,
                           const std::filesystem::path& folder);

}  // namespace zn::effectart
