#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/registry/HiveFile.h"
#include "platform/registry/Registry.h"

namespace zn::registry {

// What an open key handle stands for: a key path in a hive and the access it was opened with.
struct KeyRef {
    HiveId hive = HiveId::CurrentUser;
    std::vector<std::string> path;
    REGSAM access = 0;
};

// The table of open key handles of this process. Handles are numbers never reused, so a
// closed or made-up handle is refused instead of followed.
class KeyHandles {
public:
    static HKEY Add(KeyRef key);
    // The key of a handle; the predefined roots are always valid, with every access.
    static std::optional<KeyRef> Get(HKEY handle);
    static bool Remove(HKEY handle);
    static bool IsPredefined(HKEY handle);
};

}  // namespace zn::registry
