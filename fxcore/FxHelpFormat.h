#pragma once

// Help files: tagged files whose topic n (1..65535) is the tag 0x10000 + n (type 1,
// index n) holding the body of an RTF text without its outer braces. The server opens
// the text with kFxHelpRtfPrefix (9-point type and the 16 standard colours, grey at
// 128, 128, 128) and closes it with "}".

#include <cstdint>
#include <string_view>

inline constexpr std::uint32_t kFxHelpTopicBase = 0x10000;
inline constexpr int kFxHelpTopicMax = 65535;

inline constexpr std::string_view kFxHelpRtfPrefix =
    "{\\rtf1\\fs18{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue128;\\red0\\green128\\blue0;"
    "\\red0\\green128\\blue128;\\red128\\green0\\blue0;\\red128\\green0\\blue128;\\red128\\green128\\blue0;"
    "\\red128\\green128\\blue128;\\red64\\green64\\blue64;\\red0\\green0\\blue255;\\red0\\green255\\blue0;"
    "\\red0\\green255\\blue255;\\red255\\green0\\blue0;\\red255\\green0\\blue255;\\red255\\green255\\blue0;"
    "\\red255\\green255\\blue255;}";
static_assert(kFxHelpRtfPrefix.size() == 377);

inline constexpr std::uint32_t FxHelpTopicTag(int topic) { return kFxHelpTopicBase + static_cast<std::uint32_t>(topic); }
