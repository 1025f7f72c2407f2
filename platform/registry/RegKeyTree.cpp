/*
 * Holds the in-memory key tree that hive text is parsed into and then changed. Sub-keys stay
 * sorted by LessNoCase, so finding, creating and removing one is a binary search. Values are
 * searched one by one and keep the order they were written in. Copying, move-assigning and
 * destroying use an explicit work list instead of recursion, so even a tree kMaxKeyDepth levels
 * deep cannot overflow the stack.
 */
#include "platform/registry/RegKeyTree.h"

#include "platform/base/Utf8.h"

#include <algorithm>

#include "platform/base/AsciiCase.h"

namespace zn::registry {

namespace {

// The position of the first sub-key not ordered before `name`.
template <typename Keys>
auto LowerBound(Keys& keys, std::string_view name) {
    // std::lower_bound is only correct while sub_keys is sorted by LessNoCase; SubKey keeps that
    // order by inserting at the position this returns.
    return std::lower_bound(keys.begin(), keys.end(), name,
                            [](const RegKey& key, std::string_view n) { return zn::LessNoCase(key.name, n); });
}

}  // namespace

// Example: "\A\\B\" yields {"A", "B"}: the empty names before the first backslash, between the
// doubled ones and after the last are all dropped.
std::vector<std::string> SplitKeyPath(std::string_view path) {
    std::vector<std::string> names;
    while (!path.empty()) {
        const std::size_t end = path.find('\\');
        const std::string_view name = path.substr(0, end);
        if (!name.empty())
            names.emplace_back(name);
        if (end == std::string_view::npos)
            break;
        path.remove_prefix(end + 1);
    }
    return names;
}

// Each pass copies only the name and values of one key's children, then queues each child pair so
// its own children are copied on a later pass.
RegKey::RegKey(const RegKey& other) : name(other.name), values(other.values) {
    std::vector<std::pair<const RegKey*, RegKey*>> pending{{&other, this}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        to->sub_keys.reserve(from->sub_keys.size());
        for (const RegKey& child : from->sub_keys) {
            RegKey copy;
            copy.name = child.name;
            copy.values = child.values;
            to->sub_keys.push_back(std::move(copy));
        }
        // Only now: the children no longer move.
        for (std::size_t i = 0; i < from->sub_keys.size(); ++i)
            pending.emplace_back(&from->sub_keys[i], &to->sub_keys[i]);
    }
}

RegKey& RegKey::operator=(const RegKey& other) {
    if (this != &other)
        *this = RegKey(other);
    return *this;
}

RegKey& RegKey::operator=(RegKey&& other) noexcept {
    if (this != &other) {
        // Moving the old contents into a local hands the replaced subtree to the non-recursive
        // destructor once this scope ends.
        RegKey old = std::move(*this);  // freed without recursion by its destructor
        name = std::move(other.name);
        values = std::move(other.values);
        sub_keys = std::move(other.sub_keys);
    }
    return *this;
}

RegKey::~RegKey() {
    // Each key taken out gives its children to the list first, so every destructor that
    // runs below sees a key without children.
    std::vector<RegKey> doomed = std::move(sub_keys);
    while (!doomed.empty()) {
        // Moving a key out and pushing its children onto the list leaves it with no children, so
        // its destructor at the end of this iteration has nothing to recurse into.
        RegKey last = std::move(doomed.back());
        doomed.pop_back();
        for (RegKey& child : last.sub_keys)
            doomed.push_back(std::move(child));
        last.sub_keys.clear();
    }
}

// Example: "A\B" is refused because of its backslash, and so is a 256-byte name, even when every
// byte is valid.
bool IsValidKeyName(std::string_view name) {
    if (name.empty() || name.size() > 255 || !zn::IsValidUtf8(name))
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F || c == '\\';
    });
}

RegKey* RegKey::FindSubKey(std::string_view sub_name) {
    auto it = LowerBound(sub_keys, sub_name);
    return (it != sub_keys.end() && zn::EqualsNoCase(it->name, sub_name)) ? &*it : nullptr;
}

const RegKey* RegKey::FindSubKey(std::string_view sub_name) const {
    // The const_cast only reuses the search; FindSubKey writes nothing through the pointer.
    return const_cast<RegKey*>(this)->FindSubKey(sub_name);
}

RegKey& RegKey::SubKey(std::string_view sub_name, bool* created) {
    auto it = LowerBound(sub_keys, sub_name);
    const bool exists = it != sub_keys.end() && zn::EqualsNoCase(it->name, sub_name);
    if (created)
        *created = !exists;
    if (exists)
        return *it;
    RegKey key;
    key.name = sub_name;
    // Inserting at the lower bound keeps sub_keys sorted. A reallocation here invalidates any
    // pointer or reference to a sibling taken earlier.
    return *sub_keys.insert(it, std::move(key));
}

bool RegKey::RemoveSubKey(std::string_view sub_name) {
    auto it = LowerBound(sub_keys, sub_name);
    if (it == sub_keys.end() || !zn::EqualsNoCase(it->name, sub_name))
        return false;
    sub_keys.erase(it);
    return true;
}

RegValue* RegKey::FindValue(std::string_view value_name) {
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const RegValue& v) { return zn::EqualsNoCase(v.name, value_name); });
    return it != values.end() ? &*it : nullptr;
}

const RegValue* RegKey::FindValue(std::string_view value_name) const {
    return const_cast<RegKey*>(this)->FindValue(value_name);
}

// Example: with "Cpu" stored as dword 1, SetValue("CPU", dword 1) returns false and leaves the
// spelling "Cpu".
bool RegKey::SetValue(RegValue value) {
    RegValue* existing = FindValue(value.name);
    if (!existing) {
        values.push_back(std::move(value));
        return true;
    }
    // Returning false here tells a Change that the file needs no rewrite.
    if (existing->type == value.type && existing->data == value.data)
        return false;
    existing->type = value.type;
    existing->data = std::move(value.data);
    return true;
}

bool RegKey::RemoveValue(std::string_view value_name) {
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const RegValue& v) { return zn::EqualsNoCase(v.name, value_name); });
    if (it == values.end())
        return false;
    values.erase(it);
    return true;
}

// An empty path returns this key itself; the walk stops at the first name that does not match.
const RegKey* RegKey::Find(const std::vector<std::string>& path) const {
    const RegKey* key = this;
    for (const std::string& name : path) {
        key = key->FindSubKey(name);
        if (!key)
            return nullptr;
    }
    return key;
}

RegKey* RegKey::Find(const std::vector<std::string>& path) {
    return const_cast<RegKey*>(static_cast<const RegKey*>(this)->Find(path));
}

}  // namespace zn::registry
