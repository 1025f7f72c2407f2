#pragma once

// A settings field without a window that only takes part in presets (bytes as hex).

#include "ui/CFxParamControl.h"

class CFxHiddenValue : public CFxParamControl {
public:
    CFxHiddenValue(const char* key, CFxPageBase* owner, std::uint32_t offset, std::uint32_t byte_count)
        : CFxParamControl(key, owner, 0, offset), m_byte_count(byte_count) {}

    void LoadValue(CFxIniFile* stream, void* field) override {
        LoadField(stream, FX_INI_VALUE, field, m_byte_count);
    }
    void SaveValue(CFxIniFile* stream, void* field) override {
        SaveField(stream, FX_INI_VALUE, field, m_byte_count);
    }

private:
    std::uint32_t m_byte_count;
};
