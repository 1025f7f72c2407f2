#pragma once

// The rich-edit control: the "RichEdit20A" window class (InitRichEdit registers it), its
// messages, and the RTF reader, writer and layout behind it.

#include "platform/richedit/RichEditControl.h"
#include "platform/richedit/RichEditTypes.h"
#include "platform/richedit/RtfDocument.h"
#include "platform/richedit/RtfLayout.h"
