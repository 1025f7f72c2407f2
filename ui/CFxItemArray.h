#pragma once

// The growable array of window handles and object pointers that the framework keeps
// (modeless dialogs, tab pages, bar buttons). Items are pointer-sized, so a handle or a
// pointer is never cut; it is the effect runtime's pointer array under the framework's name.

#include "fxcore/FxBuffer.h"

using CFxItemArray = CFxPtrArray;
