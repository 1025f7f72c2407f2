/*
 * Works out a frame's active area from the overscan setting stored in the registry. The setting is
 * read, then either the whole frame or the table's area is chosen, or four margins are derived and
 * clamped.
 */
#include "organizer/VxOverscan.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "fxcore/FxCommonClient.h"
#include "platform/registry/Registry.h"

namespace {

constexpr int kMinimumSide = 32;

// A margin limited so that at least 32 pixels stay, and never negative.
int Clamp(std::int64_t margin, int side) {
    // For side 720 the limit is 344. For side 20, (20 - 32) / 2 is -6, so the limit is 0 and no
    // margin is taken.
    const std::int64_t limit = std::max(0, (side - kMinimumSide) / 2);
    return static_cast<int>(std::clamp<std::int64_t>(margin, 0, limit));
}

bool Inside(const VxRect& r, int width, int height) {
    return r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && std::int64_t{r.x} + r.width <= width &&
           std::int64_t{r.y} + r.height <= height;
}

}  // namespace

VxOverscanSetting VxReadOverscanSetting() {
    VxOverscanSetting setting;
    // A value of any other size is ignored, and the defaults stand.
    const std::vector<BYTE> bytes = zn::registry::ReadBinary(HKEY_CURRENT_USER, kFxProductKey, kVxOverscanValue);
    if (bytes.size() == sizeof(setting))
        std::memcpy(&setting, bytes.data(), sizeof(setting));
    return setting;
}

VxRect VxGetOverscanRect(int width, int height, const VxRect* table, int x_divisor, int y_divisor) {
    return VxOverscanRectFor(VxReadOverscanSetting(), width, height, table, x_divisor, y_divisor);
}

VxRect VxOverscanRectFor(const VxOverscanSetting& s, int width, int height, const VxRect* table, int x_divisor,
                         int y_divisor) {
    const VxRect whole{0, 0, width, height};
    // Mode 0, a mode above 4, or flags bit 0 with no table all give the whole frame.
    if ((!table && (s.flags & 1)) || s.mode > 4 || s.mode == 0)
        return whole;
    if (s.mode == 1)
        return table && Inside(*table, width, height) ? *table : whole;
    std::int64_t left, right, top, bottom;
    if (s.mode == 4) {
        // For width 720 and left 5, the margin is 3600 / 100 = 36.
        left = std::int64_t{width} * s.left / 100;
        right = std::int64_t{width} * s.right / 100;
        top = std::int64_t{height} * s.top / 100;
        bottom = std::int64_t{height} * s.bottom / 100;
    } else {
        // A divisor of zero or below counts as 1, so mode 2 with left 20 and x_divisor 2 gives 10.
        const int xd = std::max(1, x_divisor), yd = std::max(1, y_divisor);
        left = s.left / xd;
        right = s.right / xd;
        top = s.top / yd;
        bottom = s.bottom / yd;
    }
    const int l = Clamp(left, width), r = Clamp(right, width);
    const int t = Clamp(top, height), b = Clamp(bottom, height);
    // For width 720 with l = r = 36, the area is 648 wide and starts at x 36.
    return {l, t, width - r - l, height - b - t};
}
