#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/base/Result.h"
#include "platform/registry/RegKeyTree.h"

namespace zn::registry {

enum class HiveId { LocalMachine, CurrentUser };

// The file of one hive. Readers see the file as the last completed write left it (writes
// replace it by rename); writers serialise on an flock of "<file>.lock" beside it and apply
// their change to the file as it is at that moment, so concurrent writers lose nothing.
// The file is read on every call but parsed again only when its text changed. A damaged
// file fails every call with ERROR_BADDB and is never rewritten.
class HiveFile {
public:
    // Applies a change to the tree. Returns ERROR_SUCCESS or the error to report; sets
    // `changed` when the file must be rewritten.
    using Change = std::function<LONG(RegKey& root, bool& changed)>;

    static std::filesystem::path PathOf(HiveId hive);

    // The hive as it is now; a missing file is an empty hive.
    static Result<std::shared_ptr<const RegKey>> Load(HiveId hive);

    // Runs `change` on the current tree under the write lock and atomically replaces the
    // file when it changed something. Returns the change's result or the I/O error.
    static LONG Modify(HiveId hive, const Change& change);
};

}  // namespace zn::registry
