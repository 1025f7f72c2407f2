// Matte libraries: tagged files whose type-15 tags hold grey mattes; the first items are
// read into a matte layer as the alpha transitions read them.

#include <string>

#include "effects/alpha/CFxMatteLayer.h"
#include "fuzz/FuzzSupport.h"
#include "fxcore/CFxTagFile.h"
#include "fxcore/CFxTagStream.h"
#include "fxcore/FxElementRef.h"

namespace {

constexpr int kMaxItems = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = zn::fuzz::WriteInput("Mattes.KWO", data, size).string();
    CFxTagFile file;
    if (!file.Open(path.c_str(), FALSE)) return 0;
    FxElementRef<CFxMatteLayer> layer(new CFxMatteLayer);
    for (int i = 0, items = 0; i < file.GetEntryCount() && items < kMaxItems; ++i) {
        if (FxTagType(file.GetEntryId(nullptr, i)) != kFxMatteTagType) continue;
        ++items;
        CFxTagStream item;
        if (!item.Open(&file, i, FALSE)) continue;
        layer->LoadFromTag(&item, 0);
        item.Commit();
    }
    file.Release();
    return 0;
}
