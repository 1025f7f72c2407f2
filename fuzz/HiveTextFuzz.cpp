// Registry hive text: a tree that reads is written and read back to the same tree.

#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/registry/HiveText.h"

namespace {

// Two keys match when their names, value lists and sub-key counts are equal and each sub-key
// matches the one at the same position, so the order of sub-keys counts.
bool SameTree(const zn::registry::RegKey& a, const zn::registry::RegKey& b) {
    if (a.name != b.name || a.values != b.values || a.sub_keys.size() != b.sub_keys.size()) return false;
    for (std::size_t i = 0; i < a.sub_keys.size(); ++i)
        if (!SameTree(a.sub_keys[i], b.sub_keys[i])) return false;
    return true;
}

}  // namespace

// Only text that parses is checked. The tree is formatted, then parsed again, and the result is
// compared with the first parse, not with the input text, so whitespace and comments may differ
// freely.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto root = zn::registry::ParseHive(text, "fuzz.hive");
    if (!root) return 0;
    const std::string written = zn::registry::FormatHive(*root, "fuzz");
    auto back = zn::registry::ParseHive(written, "written.hive");
    zn::fuzz::Check(back.Ok(), "written hive reads back");
    zn::fuzz::Check(SameTree(*back, *root), "written hive reads back to the same tree");
    return 0;
}
