#pragma once

// The common-library client of hostbridge.so: one static object, built when the library
// loads. Resources are looked up in hostbridge.so first; a failed binding of the common
// library is shown once and makes every entry point answer 0.

#include "fxcore/FxCommonClient.h"

class CVxModule : public CFxCommonClient {
public:
    CVxModule();
    ~CVxModule() override;

    // "Zovov Eruziv"; its length + 1.
    int GetAppName(char* buffer) override;
    // String 101 of hostbridge.so.
    int GetTitle(char* buffer, int size) override;

    DWORD GetBindingError() const { return m_binding_error; }

    static CVxModule& Instance();

private:
    DWORD m_binding_error = 0;
};
