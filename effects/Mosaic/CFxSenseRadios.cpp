/*
 * Loads the horizontal turn sense from its own key, or from the old shared key when the stream's
 * probe of the new key returns zero.
 */
#include "effects/Mosaic/CFxSenseRadios.h"

#include <cstring>

void CFxSenseRadios::LoadValue(CFxIniFile* stream, void* field) {
    DWORD probe = 0;
    if (!stream || stream->Get(FX_INI_VALUE, kKey, &probe, sizeof(probe), nullptr)) {
        CFxRadioGroup::LoadValue(stream, field);
        return;
    }
    std::strcpy(m_decl.key, kOldKey);
    CFxRadioGroup::LoadValue(stream, field);
    std::strcpy(m_decl.key, kKey);
}
