#pragma once

// The radio pair of the turn sense about the horizontal axis. Older preset files kept this
// sense under the key of the vertical one, so only one of the two senses survived; it is
// now saved under its own key and, when a file lacks that key, loaded from the old one.

#include "ui/CFxRadioGroup.h"

class CFxSenseRadios : public CFxRadioGroup {
public:
    static constexpr const char* kKey = "RotationAxisY";
    static constexpr const char* kOldKey = "RotationAxisX";

    CFxSenseRadios(CFxPageBase* owner, WORD id, std::uint32_t offset) : CFxRadioGroup(kKey, owner, id, offset) {}

    void LoadValue(CFxIniFile* stream, void* field) override;
};
