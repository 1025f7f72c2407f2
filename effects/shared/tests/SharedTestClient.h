#pragma once

// What the shared modules' tests stand on: a common-library client named "Shared" and a
// render driver with no parameters, pages or scene of its own.

#include <cstring>

#include "fxcore/FxCommonClient.h"
#include "scene/CFxRenderDriver.h"

class SharedTestClient : public CFxCommonClient {
public:
    int GetAppName(char* buffer) override {
        std::strcpy(buffer, "Shared");
        return 7;
    }
    int GetTitle(char* buffer, int size) override { return LoadText(100, buffer, size); }
};

class SharedTestDriver : public CFxRenderDriver {
public:
    int GetInfo(FxEffectInfo*) override { return 0; }
    std::uint32_t GetParamSize() override { return 0; }
    void InitParams(FxEffectParams*, std::uint32_t*) override {}
    int DeclareParams(CFxMainDialog*, FxSettingsView*) override { return 0; }
    int BuildScene(const FxVideoFormat*, const FxEffectParams*) override { return 1; }
};
