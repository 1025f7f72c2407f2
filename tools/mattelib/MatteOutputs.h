#pragma once

// What a matte source becomes in the installation folder: the matte library
// Artwork/Objects/<library>.KWO (item 0x000F0000 + its number: attribute 0 the width, 1 the
// height, rows of grey bytes padded to 4, top row first; the names in the string table,
// languages 2052 and 1033), the maps Artwork/AlphaMaps/<name>.BMP (8 bits, grey colour table) and
// Artwork/ColorMaps/<name>.BMP (24 bits), and the built-in presets Presets/<library>.FIP.

#include <filesystem>
#include <string>

#include "platform/base/Result.h"
#include "tools/mattelib/MatteSource.h"

namespace zn::mattelib {

inline constexpr unsigned short kNameLanguage = 2052;
inline constexpr unsigned short kEnglishLanguage = 1033;

// The matte library's file bytes.
Result<std::string> BuildLibrary(const MatteSource& source);
// The preset file's text (CR LF lines).
std::string BuildPresets(const MatteSource& source);
// Writes every output of the source below the installation folder `dist`.
Result<void> WriteOutputs(const MatteSource& source, const std::filesystem::path& dist);

}  // namespace zn::mattelib
