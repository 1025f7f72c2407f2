#pragma once

// The drawing layer: bitmaps, device contexts, brushes, pens, fonts and text, icons and
// image lists, in software on 32-bit memory with FreeType and fontconfig for text.

#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiPort.h"
#include "platform/gdi/GdiTypes.h"
