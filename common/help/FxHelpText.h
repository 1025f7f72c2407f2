#pragma once

// Help topics drawn into bitmaps: the help prefix, the topic's RTF body and "}", laid out
// in tooltip colours with the UI font, as narrow as lets the whole text fit a box of the
// given width-to-height ratio.

#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

namespace zn::common {

inline constexpr int kHelpBubbleRatio = 3;
inline constexpr int kHelpMessageRatio = 2;

// The width starts at 50 pixels and grows by 50 (height = width / ratio), at most 20
// tries; the bitmap (32 bits, top-down) is cut to the height the text takes. Null when
// the text is no readable RTF or no bitmap can be made.
HBITMAP RenderHelpText(std::string_view body, int ratio, SIZE* size);
// A bubble's text as captions are read: "&" before a letter (the mnemonic mark) dropped,
// "&&" kept as one "&".
std::string WithoutMnemonics(std::string_view text);

// Registers the help window class when the library loads; unregisters it at unload.
void InitHelp();
void ReleaseHelp();

// The tooltip colours the text is drawn in.
COLORREF HelpTextColor();
COLORREF HelpBackgroundColor();

}  // namespace zn::common
