// Mosaic's table of rows: its defaults and the shared groups' own defaults make one record,
// every row inside the used bytes and none overlapping another.

#include <gtest/gtest.h>

#include <cstring>

#include "effects/Mosaic/FxMosaicRows.h"
#include "effects/shared/FxSettingRows.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"

namespace {

TEST(MosaicRows, DefaultsFillTheRecordWithTheGroupsOwn) {
    FxMosaicParams p;
    std::memset(&p, 0, sizeof p);
    p.header.size = sizeof p;
    p.header.used = kFxMosaicUsed;
    p.tiles_x = 9.0f;
    p.tiles_y = 6.0f;
    p.perspective = 90.0f;
    FxBackgroundSetDefaults(&p.background);
    FxInitLightParams(&p.light);
    FxShadowParams::SetDefaults(&p.shadow);
    FxInitTiltParams(&p.tilt);
    for (const std::string& fault : FxSettingRowFaults(kFxMosaicRows, &p, sizeof p))
        ADD_FAILURE() << fault;
    for (const std::string& fault : FxHostileGuardFaults(kFxMosaicRows, p))
        ADD_FAILURE() << fault;
}

}  // namespace
