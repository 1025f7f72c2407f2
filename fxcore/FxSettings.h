#pragma once

// Registry values of the product under kFxProductKey (plus "\" and a sub-key). The
// common-library client's settings operations are these; stateless.

#include "fxcore/FxCommonClient.h"

// Non-zero when the value exists with the type asked for. Otherwise the buffer holds the
// default (when one is given).
int FxReadSetting(HKEY root, const FxSettingRequest& request);
// Creates the key and sets the value; non-zero on success.
int FxWriteSetting(HKEY root, DWORD type, const char* sub_key, const char* name, const void* data, DWORD size);
