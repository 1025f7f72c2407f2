#pragma once

// Value sources from track tags of object files: kind 0 a constant from the tag's
// attributes, kinds 1-3 (and for 3-float tracks 4 and 5) the keyed track of that kind
// with the keys (and stored coefficients or controls) of the tag's data. Other kinds, and
// data too short for the arrays a kind stores after its keys, give null.

#include "scene/CFxValue.h"

class CFxTagStream;

CFxFloatValue* FxLoadFloatTrack(CFxTagStream* tag);
CFxVec2Value* FxLoadVec2Track(CFxTagStream* tag);
CFxVec3Value* FxLoadVec3Track(CFxTagStream* tag);
