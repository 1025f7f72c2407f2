#pragma once

// Records an error with the deliverable's common-library client (the driver reports the
// first recorded error). Nothing happens when no client exists.

#include "platform/base/WinTypes.h"

void FxSceneReportError(DWORD code);
