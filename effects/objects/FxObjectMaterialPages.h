#pragma once

// The material page of an object effect (template 150): the object's replaceable
// textures, a replace switch and a label per slot, and the side page (151) that edits the
// selected slot's source.

#include "effects/objects/FxTextureSlotParams.h"
#include "effects/shared/FxSettingRow.h"

class CFxPage;
class CFxPageBase;
struct FxSettingsView;

// rows: the record's rows, holding "TextureActive" and the slots' rows
// (FxTextureSlotsRowsAt) at the layout's offsets.
CFxPage* FxObjectMaterialPage(CFxPageBase* owner, FxSettingsView* view, FxSettingRows rows,
                              const FxObjectRecordLayout& layout);
