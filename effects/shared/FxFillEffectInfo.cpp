/*
 * Fills an effect's identity record. It is zeroed first, takes its names from the plug-in's text
 * resources only when a global client exists, then gets the given internal name, version and
 * flags.
 */
#include "effects/shared/FxFillEffectInfo.h"

#include <cstring>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxEffectIds.h"

void FxFillEffectInfo(FxEffectInfo* info, const char* internal_name, std::uint16_t major, std::uint16_t minor,
                      std::uint32_t flags) {
    std::memset(info, 0, sizeof(*info));
    if (CFxCommonClient* client = CFxCommonClient::Global()) {
        client->LoadText(IDS_EFFECT_NAME, info->display_name, sizeof(info->display_name));
        client->LoadText(IDS_EFFECT_CATEGORY, info->category, sizeof(info->category));
    }
    // Copying one byte short keeps a zero left by memset as the terminator.
    std::strncpy(info->internal_name, internal_name, sizeof(info->internal_name) - 1);
    info->version_major = major;
    info->version_minor = minor;
    info->flags = flags;
}
