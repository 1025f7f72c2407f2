#pragma once

// The common-library client that tests of the layers bind: frames and errors go through it.

#include <cstring>

#include "fxcore/FxCommonClient.h"

class AlphaTestClient : public CFxCommonClient {
public:
    int GetAppName(char* buffer) override {
        std::strcpy(buffer, "Alpha");
        return 6;
    }
    int GetTitle(char* buffer, int size) override { return LoadText(100, buffer, size); }
};
