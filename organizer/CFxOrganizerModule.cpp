/*
 * Supplies the organizer's application name and loads its title string.
 */
#include "organizer/CFxOrganizerModule.h"

#include <cstring>

#include "organizer/FxOrganizerIds.h"

namespace {

constexpr const char kAppNameCFxOrganizerModule[] = "FxOrganizer";

}  // namespace

CFxOrganizerModule::CFxOrganizerModule() { m_binding_error = GetError(); }

int CFxOrganizerModule::GetAppName(char* buffer) {
    // Copies the terminating null too and returns 12, so buffer must hold 12 bytes.
    std::memcpy(buffer, kAppNameCFxOrganizerModule, sizeof(kAppNameCFxOrganizerModule));
    return static_cast<int>(sizeof(kAppNameCFxOrganizerModule));
}

int CFxOrganizerModule::GetTitle(char* buffer, int size) { return LoadText(FX_STR_TITLE, buffer, size); }
