/*
 * Turns a table of setting rows into record defaults and into controls. FxWriteSettingDefaults
 * copies each row's default into the bytes the row covers. FxMakeRowControl allocates the control
 * a row declares, bound at base plus the row's offset. The keyed variants first look up the first
 * row with the key, and FxAddRowControls adds the controls they make to a page in key order.
 */
#include "effects/shared/FxSettingRows.h"

#include <cstring>

#include "effects/shared/CFxAngleControl.h"
#include "ui/CFxCheckBox.h"
#include "ui/CFxColorControl.h"
#include "ui/CFxHiddenValue.h"
#include "ui/CFxPage.h"
#include "ui/CFxRadioGroup.h"
#include "ui/CFxSlider.h"

namespace {

// Values of an enum row (radios: one button each, the value the button's index).
std::uint32_t ValueCount(const FxSettingRow& row) {
    // Listed values count as given. Otherwise the count is max - min + 1, so Enum 0..3 gives 4
    // buttons, and a reversed range gives 1.
    if (row.values)
        return row.value_count;
    return row.max >= row.min ? static_cast<std::uint32_t>(row.max - row.min) + 1 : 1;
}

// Count 0 yields first itself rather than first - 1.
WORD Last(WORD first, std::uint32_t count) { return static_cast<WORD>(first + (count ? count - 1 : 0)); }

}  // namespace

void FxWriteSettingDefaults(FxSettingRows rows, void* record, std::size_t bytes) {
    FxVisitRowFields(rows, record, bytes, [](const FxSettingRow& row, std::uint8_t* field) {
        switch (row.kind) {
        case FX_SETTING_FLOAT:
        case FX_SETTING_COLOUR:
            // Size is 4 × count or 16, so it never exceeds the 16 bytes of floats.
            std::memcpy(field, row.floats, row.Size());
            break;
        case FX_SETTING_TEXT:
            // The field is zeroed first and at most text_size - 1 bytes are copied, so the last
            // byte always ends the text. With size 8, a longer default keeps only its first 7
            // characters.
            std::memset(field, 0, row.text_size);
            if (row.text && row.text_size)
                std::memcpy(field, row.text, strnlen(row.text, row.text_size - 1u));
            break;
        case FX_SETTING_ENUM16: {
            // Only the low 16 bits of bits are written, matching the row's 2 bytes.
            const auto value = static_cast<std::uint16_t>(row.bits);
            std::memcpy(field, &value, sizeof(value));
            break;
        }
        default:
            // Int, uint, enum and flags rows store the 4 bytes of bits. An int default was stored
            // as its bit pattern, so a negative one comes back unchanged.
            std::memcpy(field, &row.bits, sizeof(row.bits));
            break;
        }
    });
}

CFxParamControl* FxMakeRowControl(const FxSettingRow& row, CFxPageBase* owner, std::uint32_t base) {
    const FxRowControl& c = row.control;
    const std::uint32_t offset = base + row.offset;
    switch (c.type) {
    case FX_ROW_SLIDER: {
        auto* slider = new CFxSlider(row.key, owner, c.id, static_cast<float>(row.min), static_cast<float>(row.max),
                                     static_cast<float>(row.step), offset);
        slider->SetEdit(c.edit_id, c.edit_width, c.edit_precision);
        slider->Decl().label_id = c.label_id;
        return slider;
    }
    case FX_ROW_CHECK_BOX: {
        auto* box = new CFxCheckBox(row.key, owner, c.id, offset);
        // The row's mask is used only on a flags row that has a nonzero mask; any other row uses
        // 1.
        const std::uint32_t mask = row.kind == FX_SETTING_FLAGS && row.mask ? row.mask : 1u;
        box->Init(static_cast<BYTE>(mask), c.icon);
        return box;
    }
    case FX_ROW_RADIOS: {
        auto* radios = new CFxRadioGroup(row.key, owner, c.id, offset);
        // The buttons take ids c.id to c.id + count - 1, so an enum of three values with id 1000
        // uses ids 1000 to 1002.
        radios->Init(c.id, Last(c.id, ValueCount(row)), c.icon);
        return radios;
    }
    case FX_ROW_ANGLE: {
        auto* angle = new CFxAngleControl(row.key, owner, c.id, offset);
        angle->SetRange(static_cast<float>(row.min), static_cast<float>(row.max), static_cast<float>(row.step));
        angle->SetEdit(c.edit_id, c.edit_width, c.edit_precision);
        angle->SetMark(c.mark);
        return angle;
    }
    case FX_ROW_COLOUR: {
        auto* colour = new CFxColorControl(row.key, owner, c.id, offset);
        colour->SetSwatchId(c.edit_id, c.label_id);
        return colour;
    }
    case FX_ROW_HIDDEN:
        return new CFxHiddenValue(row.key, owner, offset, row.Size());
    case FX_ROW_NO_CONTROL:
        break;
    }
    // Rows without a control, and any type not handled above, give null.
    return nullptr;
}

CFxParamControl* FxMakeRowControl(FxSettingRows rows, std::string_view key, CFxPageBase* owner, std::uint32_t base) {
    const FxSettingRow* row = FxFindSettingRow(rows, key);
    return row ? FxMakeRowControl(*row, owner, base) : nullptr;
}

CFxSlider* FxMakeRowSlider(FxSettingRows rows, std::string_view key, CFxPageBase* owner, std::uint32_t base) {
    const FxSettingRow* row = FxFindSettingRow(rows, key);
    // The type is checked before any control is made, so the static_cast below only sees a control
    // made by the slider case.
    if (!row || row->control.type != FX_ROW_SLIDER)
        return nullptr;
    return static_cast<CFxSlider*>(FxMakeRowControl(*row, owner, base));
}

void FxAddRowControls(CFxPage* page, CFxPageBase* owner, FxSettingRows rows,
                      std::initializer_list<std::string_view> keys, std::uint32_t base) {
    for (std::string_view key : keys)
        if (CFxParamControl* control = FxMakeRowControl(rows, key, owner, base))
            page->AddControl(control);
}
