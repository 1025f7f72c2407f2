#pragma once

// The common-library client of an effect plug-in: one static object per plug-in,
// constructed when the library loads. Its construction binds the common library; a
// binding that failed is shown once right away (a load cannot be refused on this
// platform) and afterwards FxUniversal answers 0 to operation 0, so every host rejects
// and unloads the module.

#include "fxcore/FxCommonClient.h"

class CFxPluginModule : public CFxCommonClient {
public:
    CFxPluginModule();
    ~CFxPluginModule() override;

    // "Universal"; its length + 1.
    int GetAppName(char* buffer) override;
    // String 100 of the plug-in.
    int GetTitle(char* buffer, int size) override;

    // The error recorded while binding (FX_ERR_NO_COMMON_LIB, FX_ERR_WRONG_VERSION), 0
    // when the common library is bound.
    DWORD GetBindingError() const { return m_binding_error; }

    // This plug-in's module object.
    static CFxPluginModule& Instance();

private:
    DWORD m_binding_error = 0;
};
