/*
 * One page-aligned page inside the library holds FxSharedData, and MapSharedData lays the named
 * section "Fx4SharedData" over that page. The exported FXSUpdateID aliases the page's first word,
 * update_id, so callers reach the shared value directly.
 */
#include "common/FxSharedData.h"

#include <atomic>

#include "common/FxCommonExports.h"

namespace {

constexpr std::size_t kSharedPageSize = 4096;

// Page alignment and the padding make the structure fill exactly one page, which the section can
// replace.
struct alignas(kSharedPageSize) FxSharedPage {
    FxSharedData data;
    unsigned char unused[kSharedPageSize - sizeof(FxSharedData)];
};
static_assert(sizeof(FxSharedPage) == kSharedPageSize);

}  // namespace

extern "C" {
// Hidden: the page is reached through FXSUpdateID, an alias of its first word.
FxSharedPage g_fx_shared_page;
__attribute__((visibility("default"), alias("g_fx_shared_page"))) extern volatile DWORD FXSUpdateID;
}

namespace zn::common {

FxSharedData& SharedData() { return g_fx_shared_page.data; }

bool MapSharedData(zn::kernel::SharedSection& section) {
    bool existed = false;
    return section.Map("Fx4SharedData", &g_fx_shared_page, sizeof g_fx_shared_page, &existed);
}

void UnmapSharedData(zn::kernel::SharedSection& section) { section.Unmap(); }

void CountAttach(int delta) {
    // The add is atomic because, once the page is mapped, processes change the same word.
    std::atomic_ref<LONG>(const_cast<LONG&>(g_fx_shared_page.data.attach_count)).fetch_add(delta);
}

}  // namespace zn::common
