#pragma once

// What a plug-in makes from its table of rows (effects/shared/FxSettingRow.h): the
// defaults its InitParams writes and the plain controls its DeclareParams adds. Conditions,
// enable links and partners are set by the plug-in on the controls made here.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "effects/shared/FxSettingRow.h"

class CFxPage;
class CFxPageBase;
class CFxParamControl;
class CFxSlider;

// Every row's default written into the record (bytes long, rows past it skipped); a text
// row's default is copied and the rest of its field zeroed. Bytes no row names are left
// as they are.
void FxWriteSettingDefaults(FxSettingRows rows, void* record, std::size_t bytes);

// The control the row declares, bound at base + the row's offset (base: where a
// sub-record's rows are used relative to it, as under a light selector); null for a row
// without a control.
CFxParamControl* FxMakeRowControl(const FxSettingRow& row, CFxPageBase* owner, std::uint32_t base = 0);
// The row with this key's control; null when no row has the key or it declares none.
CFxParamControl* FxMakeRowControl(FxSettingRows rows, std::string_view key, CFxPageBase* owner,
                                  std::uint32_t base = 0);
// The same for a slider row, to set its partners; null when the row is not a slider.
CFxSlider* FxMakeRowSlider(FxSettingRows rows, std::string_view key, CFxPageBase* owner, std::uint32_t base = 0);

// The controls of the rows with these keys added to page in this order (a key without a
// row or without a control adds nothing).
void FxAddRowControls(CFxPage* page, CFxPageBase* owner, FxSettingRows rows,
                      std::initializer_list<std::string_view> keys, std::uint32_t base = 0);
