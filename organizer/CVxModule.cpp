/*
 * Builds one client of the common library, bound to the module that holds this code, and answers
 * its name from a constant and its title from a string resource; the object exists from the time
 * the library loads.
 */
#include "organizer/CVxModule.h"

#include <cstring>

#include "platform/kernel/Kernel.h"

namespace {

constexpr const char kAppNameCVxModule[] = "Zovov Eruziv";
constexpr UINT kTitleString = 101;

}  // namespace

CVxModule::CVxModule() {
    // Any address inside this library identifies its module, and Instance serves as that address.
    SetModule(zn::kernel::ModuleOf(reinterpret_cast<const void*>(&CVxModule::Instance)));
    m_binding_error = GetError();
    if (m_binding_error)
        ShowError(nullptr, TRUE);
}

CVxModule::~CVxModule() = default;

int CVxModule::GetAppName(char* buffer) {
    std::memcpy(buffer, kAppNameCVxModule, sizeof(kAppNameCVxModule));
    return static_cast<int>(sizeof(kAppNameCVxModule));
}

int CVxModule::GetTitle(char* buffer, int size) { return LoadText(kTitleString, buffer, size); }

CVxModule& CVxModule::Instance() {
    static CVxModule module;
    return module;
}

namespace {

// Built when the library loads, as the Windows entry routine would run.
[[maybe_unused]] CVxModule& g_module = CVxModule::Instance();

}  // namespace
