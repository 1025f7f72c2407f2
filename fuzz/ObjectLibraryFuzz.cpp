// Object libraries: every group of the file is checked and loaded into a scene group.

#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fxcore/CFxTagFile.h"
#include "fxcore/FxElementRef.h"
#include "scene/CFxTagGroup.h"
#include "scene/FxObjectTags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = zn::fuzz::WriteInput("Input.KWO", data, size).string();
    // Ids are collected and the file is released before any group loads, so each FxLoadObjectGroup
    // call works from the path with this handle already closed.
    std::vector<DWORD> groups;
    {
        CFxTagFile file;
        if (!file.Open(path.c_str(), FALSE)) return 0;
        // At most four groups are taken, so a file listing many groups still costs only four
        // loads.
        for (int i = 0; i < file.GetEntryCount() && groups.size() < 4; ++i) {
            const DWORD id = file.GetEntryId(nullptr, i);
            if (FxTagType(id) == FX_TAG_GROUP) groups.push_back(id);
        }
        file.Release();
    }
    // Each group reference lives for one iteration only; the loaded group is not inspected beyond
    // loading.
    for (DWORD id : groups) FxElementRef<CFxTagGroup> group(FxLoadObjectGroup(path.c_str(), id, nullptr, nullptr));
    return 0;
}
