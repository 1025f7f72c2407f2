#include "organizer/CFxOrganizerModule.h"

#include <cstring>

#include "organizer/FxOrganizerIds.h"

namespace {

constexpr const char kAppName[] = "FxOrganizer";

}  // namespace

CFxOrganizerModule::CFxOrganizerModule() { m_binding_error = GetError(); }

int CFxOrganizerModule::GetAppName(char* buffer) {
    std::memcpy(buffer, kAppName, sizeof(kAppName));
    return static_cast<int>(sizeof(kAppName));
}

int CFxOrganizerModule::GetTitle(char* buffer, int size) { return LoadText(FX_STR_TITLE, buffer, size); }
