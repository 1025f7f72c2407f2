#include "fxcore/CFxPluginModule.h"

#include <cstring>

#include "fxcore/FxEffectIds.h"
#include "platform/kernel/Kernel.h"

namespace {

constexpr const char kAppName[] = "Universal";

}  // namespace

CFxPluginModule::CFxPluginModule() {
    // What the entry routine does on process attach: resources are looked up in this
    // library from now on, and a failed binding is shown once.
    SetModule(zn::kernel::ModuleOf(reinterpret_cast<const void*>(&CFxPluginModule::Instance)));
    m_binding_error = GetError();
    if (m_binding_error)
        ShowError(nullptr, TRUE);
}

CFxPluginModule::~CFxPluginModule() = default;

int CFxPluginModule::GetAppName(char* buffer) {
    std::memcpy(buffer, kAppName, sizeof(kAppName));
    return static_cast<int>(sizeof(kAppName));
}

int CFxPluginModule::GetTitle(char* buffer, int size) { return LoadText(IDS_EFFECT_TITLE, buffer, size); }

CFxPluginModule& CFxPluginModule::Instance() {
    static CFxPluginModule module;
    return module;
}

namespace {

// Built when the library loads, as the Windows entry routine would run.
[[maybe_unused]] CFxPluginModule& g_module = CFxPluginModule::Instance();

}  // namespace
