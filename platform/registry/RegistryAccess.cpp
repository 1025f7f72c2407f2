// The convenience layer: one value at a time, by key path, with defaults.

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/registry/ErrorText.h"
#include "platform/registry/HiveFile.h"
#include "platform/registry/KeyHandles.h"
#include "platform/registry/Registry.h"

namespace zn::registry {

namespace {

// Builds the full key path by appending the names SplitKeyPath yields from key to the handle's
// base path; for example, a base of {"Software"} with key "A\\B" gives {"Software","A","B"}.
std::vector<std::string> KeyPath(const KeyRef& root, std::string_view key) {
    std::vector<std::string> path = root.path;
    for (std::string& name : SplitKeyPath(key))
        path.push_back(std::move(name));
    return path;
}

// The stored value, or null when the key, the value or the hive cannot be had.
std::shared_ptr<const RegValue> Find(HKEY root, std::string_view key, std::string_view name, DWORD type) {
    // On a fault, FaultResult records it and the lookup yields null, so every Read function
    // returns its fallback.
    const auto none = [](const Fault& fault) {
        FaultResult(fault);
        return std::shared_ptr<const RegValue>();
    };
    return GuardEdge(none, [&]() -> std::shared_ptr<const RegValue> {
        auto ref = KeyHandles::Get(root);
        // An unknown handle reads as missing, with no error text set.
        if (!ref)
            return nullptr;
        auto tree = HiveFile::Load(ref->hive);
        if (!tree) {
            // A hive that fails to load reports its error and reads as missing, so callers get
            // their default.
            ReportError(tree.Err());
            return nullptr;
        }
        const RegKey* at = (*tree)->Find(KeyPath(*ref, key));
        const RegValue* value = at ? at->FindValue(name) : nullptr;
        // A value of another type counts as missing, so ReadDword on a REG_SZ value returns the
        // fallback.
        if (!value || value->type != type)
            return nullptr;
        // Shares the tree's lifetime, so the value stays valid while the caller copies it.
        return std::shared_ptr<const RegValue>(*tree, value);
    });
}

// Creates each missing key along the path and sets the value in one HiveFile::Modify call; the
// handle's access bits are not consulted here.
LONG Write(HKEY root, std::string_view key, std::string_view name, DWORD type, const BYTE* data, std::size_t size) {
    return GuardEdge(FaultResult, [&]() -> LONG {
        auto ref = KeyHandles::Get(root);
        if (!ref)
            return ERROR_INVALID_HANDLE;
        const std::vector<std::string> path = KeyPath(*ref, key);
        // Depth and names are checked before the hive is touched, so a 513-level path is refused
        // without changing the file.
        if (path.size() > kMaxKeyDepth) {
            SetErrorText("registry: a key path of more than " + std::to_string(kMaxKeyDepth) + " levels");
            return ERROR_INVALID_PARAMETER;
        }
        for (const std::string& part : path)
            if (!IsValidKeyName(part)) {
                SetErrorText("registry: bad key name \"" + part + "\"");
                return ERROR_INVALID_PARAMETER;
            }
        RegValue value{std::string(name), type, std::vector<BYTE>(data, data + size)};
        // changed is raised when any sub-key is created or SetValue reports a change, and stays
        // true once raised.
        return HiveFile::Modify(ref->hive, [&](RegKey& tree, bool& changed) -> LONG {
            RegKey* at = &tree;
            for (const std::string& part : path) {
                bool made = false;
                at = &at->SubKey(part, &made);
                changed = changed || made;
            }
            changed = at->SetValue(value) || changed;
            return ERROR_SUCCESS;
        });
    });
}

}  // namespace

std::string ReadString(HKEY root, std::string_view key, std::string_view name, std::string_view fallback) {
    auto value = Find(root, key, name, REG_SZ);
    // REG_SZ data is kept without a trailing NUL, so the bytes become the string unchanged.
    return value ? std::string(value->data.begin(), value->data.end()) : std::string(fallback);
}

DWORD ReadDword(HKEY root, std::string_view key, std::string_view name, DWORD fallback) {
    auto value = Find(root, key, name, REG_DWORD);
    if (!value || value->data.size() != 4)
        return fallback;
    // The bytes are joined low byte first: {0x0A,0,0,0} gives 10. The top byte is cast to DWORD
    // before the 24-bit shift so that it is not shifted as a signed int.
    return value->data[0] | (value->data[1] << 8) | (value->data[2] << 16) |
           (static_cast<DWORD>(value->data[3]) << 24);
}

std::vector<BYTE> ReadBinary(HKEY root, std::string_view key, std::string_view name,
                             const std::vector<BYTE>& fallback) {
    auto value = Find(root, key, name, REG_BINARY);
    // A stored empty value returns empty, not the fallback.
    return value ? value->data : fallback;
}

LONG WriteString(HKEY root, std::string_view key, std::string_view name, std::string_view value) {
    // Stored text ends at its first NUL, as RegSetValueEx would keep it.
    value = value.substr(0, value.find('\0'));
    return Write(root, key, name, REG_SZ, reinterpret_cast<const BYTE*>(value.data()), value.size());
}

LONG WriteDword(HKEY root, std::string_view key, std::string_view name, DWORD value) {
    // Stores the low byte first, so 0x12345678 becomes {0x78,0x56,0x34,0x12}, the order ReadDword
    // joins back.
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)};
    return Write(root, key, name, REG_DWORD, bytes, sizeof bytes);
}

LONG WriteBinary(HKEY root, std::string_view key, std::string_view name, const void* data, std::size_t size) {
    // A null pointer with size 0 is allowed and stores an empty value.
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    return Write(root, key, name, REG_BINARY, static_cast<const BYTE*>(data), size);
}

// The folder is chosen in this order: the first variable when non-empty, then an absolute
// XDG_CONFIG_HOME, then HOME, then the passwd home folder, then "."; the last three get ".config"
// added.
std::filesystem::path Folder() {
    if (const char* folder = std::getenv("ZANTROP_REGISTRY"); folder && *folder)
        return folder;
    std::filesystem::path config;
    // A relative XDG_CONFIG_HOME is ignored and falls through to HOME.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        config = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = getpwuid(getuid());
            home = user && user->pw_dir ? user->pw_dir : ".";
        }
        config = std::filesystem::path(home) / ".config";
    }
    return config / "Zantrop" / "registry";
}

}  // namespace zn::registry
