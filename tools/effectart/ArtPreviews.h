#pragma once

// PNG pictures of an art source's output for a person to look at: each picture as its
// file holds it (<stem>.png; icons keep their transparency), and sheet.png with every
// icon on the dialog face at its real size above the same enlarged four times.

#include <filesystem>
#include <vector>

#include "platform/base/Result.h"
#include "tools/artfiles/ArtFiles.h"
#include "tools/effectart/ArtSource.h"

namespace zn::effectart {

Result<void> WritePreviews(const ArtSource& source, const std::vector<art::Canvas>& canvases,
                           const std::filesystem::path& folder);

}  // namespace zn::effectart
