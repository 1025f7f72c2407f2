#pragma once

// The common-library client of the customizer program: application name "FxOrganizer",
// title string 100 of the program. Built by the program's entry before anything else.

#include "fxcore/FxCommonClient.h"

class CFxOrganizerModule : public CFxCommonClient {
public:
    // Binds the common library; a failure stays recorded for the program to show.
    CFxOrganizerModule();

    int GetAppName(char* buffer) override;
    int GetTitle(char* buffer, int size) override;

    // FX_ERR_NO_COMMON_LIB or FX_ERR_WRONG_VERSION when binding failed, else 0.
    DWORD GetBindingError() const { return m_binding_error; }

private:
    DWORD m_binding_error = 0;
};
