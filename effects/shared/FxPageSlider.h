#pragma once

// A slider with its edit (precision 0) and optional label, as the group pages declare them.

#include "ui/CFxSlider.h"

inline CFxSlider* FxMakePageSlider(const char* key, CFxPageBase* owner, WORD id, std::uint32_t offset, float min,
                                   float max, float step, WORD edit_id, WORD edit_width, WORD label_id) {
    auto* slider = new CFxSlider(key, owner, id, offset);
    slider->Init(min, max, step);
    slider->Decl().edit_id = edit_id;
    slider->Decl().edit_width = edit_width;
    slider->Decl().edit_precision = 0;
    slider->Decl().label_id = label_id;
    return slider;
}
