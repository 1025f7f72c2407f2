#pragma once

// The one entry point of an effect plug-in. Each plug-in defines it for its driver:
//
//   extern "C" __attribute__((visibility("default")))
//   std::intptr_t FxUniversal(int op, std::intptr_t arg) {
//       return FxUniversalFor<CMyDriver>(op, arg, &CFxConfigDialogs::Standard());
//   }
//
// dialogs: the configuration operations of its effect objects (ui/CFxConfigDialogs.h);
// NULL for an effect without a dialog.
//
// op 0: the interface version (0 when the common library could not be bound); 1: fills
// the FxEffectInfo at arg from a driver built only for this; 2: a new effect object (0
// when out of memory); 3: destroys the object at arg (NULL: nothing); 1. Others: 0.

#include <cstdint>
#include <new>

#include "fxcore/CFxEffect.h"
#include "fxcore/CFxPluginModule.h"
#include "platform/base/EdgeGuard.h"

enum FX_UNIVERSAL : int {
    FX_UNIVERSAL_VERSION = 0,
    FX_UNIVERSAL_INFO = 1,
    FX_UNIVERSAL_CREATE = 2,
    FX_UNIVERSAL_RELEASE = 3,
};

template <typename Driver>
std::intptr_t FxUniversalFor(int op, std::intptr_t arg, CFxEffectDialogs* dialogs) {
    return zn::GuardEdge(std::intptr_t{0}, [&]() -> std::intptr_t {
        switch (op) {
        case FX_UNIVERSAL_VERSION:
            return CFxPluginModule::Instance().GetBindingError() ? 0 : kFxInterfaceVersion;
        case FX_UNIVERSAL_INFO: {
            if (!arg)
                return 0;
            Driver driver;
            driver.GetInfo(reinterpret_cast<FxEffectInfo*>(arg));
            return 1;
        }
        case FX_UNIVERSAL_CREATE:
            return reinterpret_cast<std::intptr_t>(new (std::nothrow) CFxEffectOf<Driver>(dialogs));
        case FX_UNIVERSAL_RELEASE:
            if (arg)
                reinterpret_cast<CFxEffect*>(arg)->Destroy(1);
            return 1;
        default:
            return 0;
        }
    });
}
