#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/WinTypes.h"

namespace zn::registry {

// One value of a key. REG_SZ data is the text without a terminating NUL; REG_DWORD data
// is four little-endian bytes.
struct RegValue {
    std::string name;
    DWORD type = 0;
    std::vector<BYTE> data;

    bool operator==(const RegValue&) const = default;
};

// A key with its values (in the order first written) and sub-keys (kept in
// case-insensitive name order, as enumeration returns them; zn::LessNoCase). The hive root has an empty name.
// Copying and destroying walk the tree without recursion, whatever its depth.
struct RegKey {
    std::string name;
    std::vector<RegValue> values;
    std::vector<RegKey> sub_keys;

    RegKey() = default;
    RegKey(const RegKey& other);
    RegKey(RegKey&& other) noexcept = default;
    RegKey& operator=(const RegKey& other);
    RegKey& operator=(RegKey&& other) noexcept;
    ~RegKey();

    RegKey* FindSubKey(std::string_view sub_name);
    const RegKey* FindSubKey(std::string_view sub_name) const;
    // The existing sub-key of that name, or a new empty one inserted in order.
    RegKey& SubKey(std::string_view sub_name, bool* created = nullptr);
    bool RemoveSubKey(std::string_view sub_name);

    RegValue* FindValue(std::string_view value_name);
    const RegValue* FindValue(std::string_view value_name) const;
    // Replaces the value of that name (keeping the name's first spelling) or appends it.
    // False when the stored value was already equal.
    bool SetValue(RegValue value);
    bool RemoveValue(std::string_view value_name);

    // The key at the end of `path` below this one, or null.
    const RegKey* Find(const std::vector<std::string>& path) const;
    RegKey* Find(const std::vector<std::string>& path);
};

// The deepest key path a hive may hold, in key levels below the hive root. A deeper key is
// refused when written; a hive file with one is damaged.
inline constexpr std::size_t kMaxKeyDepth = 512;

// Splits "A\\B\\C" into its key names; empty names (doubled, leading or trailing
// backslashes) are skipped.
std::vector<std::string> SplitKeyPath(std::string_view path);

// A key name that may be stored: 1..255 bytes of valid UTF-8 without control characters
// (the backslash separates names and cannot be part of one).
bool IsValidKeyName(std::string_view name);


}  // namespace zn::registry
