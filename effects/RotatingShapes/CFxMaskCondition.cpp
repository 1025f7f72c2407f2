/*
 * Tests one settings byte under a mask; no settings means disabled.
 */
#include "effects/RotatingShapes/CFxMaskCondition.h"

int CFxMaskCondition::Test(FxSettingsView* view) {
    if (!view || !view->base)
        return 0;
    const std::uint8_t byte = view->base[m_offset];
    return (byte & m_mask) == m_value ? 1 : 0;
}
