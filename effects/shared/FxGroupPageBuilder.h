#pragma once

// Declares a group page's chain: the group's on/off check box first, then controls that
// share one condition, "the group is on".

#include <cstdint>

#include "fxcore/FxElementRef.h"
#include "ui/CFxCondition.h"
#include "ui/CFxPage.h"
#include "ui/CFxSlider.h"

// The XY pads' handle and button icons of the common library.
inline constexpr WORD kFxPadHandleIcon = 450;
inline constexpr WORD kFxPadButtonIcon = 476;

class FxGroupPageBuilder {
public:
    // The check box (mask 1) over the u32 at enable_offset.
    FxGroupPageBuilder(CFxPage* page, CFxPageBase* owner, const char* enable_key, WORD enable_id,
                       std::uint32_t enable_offset);

    // control under "the group is on"; condition, when given, must hold as well.
    void AddGated(CFxParamControl* control, CFxCondition* condition = nullptr);
    // A slider with its edit (precision 0) and optional label.
    CFxSlider* Slider(const char* key, WORD id, std::uint32_t offset, float min, float max, float step, WORD edit_id,
                      WORD edit_width, WORD label_id = 0) const;

    CFxPageBase* Owner() const { return m_owner; }
    CFxCondition* On() const { return m_on.Get(); }

private:
    CFxPage* m_page;
    CFxPageBase* m_owner;
    FxElementRef<CFxCondition> m_on;
};
