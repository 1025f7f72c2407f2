/*
 * Builds a group page. The constructor adds the enable check box and makes the shared
 * on-condition, true while the byte at the enable offset is not zero. AddGated attaches controls
 * behind that condition, and Slider returns configured sliders for the caller to add.
 */
#include "effects/shared/FxGroupPageBuilder.h"

#include "ui/CFxCheckBox.h"

FxGroupPageBuilder::FxGroupPageBuilder(CFxPage* page, CFxPageBase* owner, const char* enable_key, WORD enable_id,
                                       std::uint32_t enable_offset)
    : m_page(page), m_owner(owner), m_on(new CFxByteCondition(enable_offset, 0, FX_COND_NE)) {
    auto* enable = new CFxCheckBox(enable_key, owner, enable_id, enable_offset);
    enable->Init(1, 0);
    m_page->AddControl(enable);
}

void FxGroupPageBuilder::AddGated(CFxParamControl* control, CFxCondition* condition) {
    // A given condition gets the on-condition linked as its next, and the control takes whatever
    // SetNext returns.
    control->SetCondition(condition ? condition->SetNext(m_on.Get()) : m_on.Get());
    m_page->AddControl(control);
}

CFxSlider* FxGroupPageBuilder::Slider(const char* key, WORD id, std::uint32_t offset, float min, float max, float step,
                                      WORD edit_id, WORD edit_width, WORD label_id) const {
    auto* slider = new CFxSlider(key, m_owner, id, offset);
    slider->Init(min, max, step);
    slider->Decl().edit_id = edit_id;
    slider->Decl().edit_width = edit_width;
    slider->Decl().edit_precision = 0;
    slider->Decl().label_id = label_id;
    return slider;
}
