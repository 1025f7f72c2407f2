// The Win32 registry functions over the hive files.

#include <cstring>

#include "platform/registry/ErrorText.h"
#include "platform/registry/HiveFile.h"
#include "platform/registry/KeyHandles.h"
#include "platform/registry/Registry.h"

namespace zn::registry {
namespace {

// Sets the error text and returns the code, so each failure path is a single return.
LONG Fail(LONG code, std::string text = {}) {
    SetErrorText(std::move(text));
    return code;
}

LONG NoAccess(const char* what) {
    return Fail(ERROR_ACCESS_DENIED, std::string("registry: the key was opened without the access to ") + what);
}

// A null sub_key yields the base path itself; with an empty base, the result holds only sub_key's
// names.
std::vector<std::string> Join(const std::vector<std::string>& base, const char* sub_key) {
    std::vector<std::string> path = base;
    if (sub_key)
        for (std::string& name : SplitKeyPath(sub_key))
            path.push_back(std::move(name));
    return path;
}

// The current tree of a handle's hive with the handle's own key in it.
struct LoadedKey {
    // Holds the loaded tree, so the key pointer stays valid for as long as this struct lives.
    std::shared_ptr<const RegKey> tree;
    const RegKey* key = nullptr;
};

// A key present when opened but missing from the freshly loaded tree gives ERROR_KEY_DELETED.
LONG LoadKey(const KeyRef& ref, LoadedKey& out) {
    auto tree = HiveFile::Load(ref.hive);
    if (!tree)
        return ReportError(tree.Err());
    out.tree = *tree;
    out.key = out.tree->Find(ref.path);
    return out.key ? ERROR_SUCCESS : Fail(ERROR_KEY_DELETED, "registry: the key was deleted");
}

// A null name maps to the empty name of the default value.
std::string_view ValueName(const char* name) { return name ? std::string_view(name) : std::string_view(); }

// Copies value data out in the RegQueryValueEx way: REG_SZ gains its NUL.
LONG CopyData(const RegValue& value, BYTE* data, DWORD* size) {
    // Gives the size a full copy needs: REG_SZ "abc" needs 4 bytes, and a 3-byte binary value
    // needs 3.
    const std::size_t needed = value.data.size() + (value.type == REG_SZ ? 1 : 0);
    // A null buffer is a size query: the needed size is reported and nothing is copied.
    if (!data) {
        if (size)
            *size = static_cast<DWORD>(needed);
        return ERROR_SUCCESS;
    }
    if (!size)
        return Fail(ERROR_INVALID_PARAMETER);
    // When the buffer is too small, only the needed size is written back, so the caller can retry
    // with a larger buffer.
    if (*size < needed) {
        *size = static_cast<DWORD>(needed);
        return Fail(ERROR_MORE_DATA);
    }
    if (!value.data.empty())
        std::memcpy(data, value.data.data(), value.data.size());
    if (value.type == REG_SZ)
        data[value.data.size()] = 0;
    *size = static_cast<DWORD>(needed);
    return ERROR_SUCCESS;
}

// Copies a name out in the RegEnumKeyEx way: *size in counts the NUL, out does not.
LONG CopyName(const std::string& text, char* name, DWORD* size) {
    // For example, "GUI" with *size 3 gives ERROR_MORE_DATA and 4; with *size 4 it copies four
    // bytes and leaves 3.
    if (!name || !size)
        return Fail(ERROR_INVALID_PARAMETER);
    if (text.size() + 1 > *size) {
        *size = static_cast<DWORD>(text.size() + 1);
        return Fail(ERROR_MORE_DATA);
    }
    std::memcpy(name, text.c_str(), text.size() + 1);
    *size = static_cast<DWORD>(text.size());
    return ERROR_SUCCESS;
}

// A set of changes to one key of a hive that the handle names.
template <typename Apply>
LONG ChangeKey(const KeyRef& ref, Apply&& apply) {
    // The key is looked up again in the tree being changed, so a key deleted since this handle was
    // made is refused; apply gets both the hive root and the handle's key.
    return HiveFile::Modify(ref.hive, [&](RegKey& root, bool& changed) -> LONG {
        RegKey* key = root.Find(ref.path);
        if (!key)
            return Fail(ERROR_KEY_DELETED, "registry: the key was deleted");
        return apply(root, *key, changed);
    });
}

}  // namespace
}  // namespace zn::registry

using namespace zn::registry;

extern "C" {

// No access bit is checked here; sam is stored in the new handle, and later calls check it.
LONG RegOpenKeyEx(HKEY key, const char* sub_key, DWORD /*options*/, REGSAM sam, HKEY* result) {
    return zn::GuardEdge(FaultResult, [&]() -> LONG {
        if (!result)
            return Fail(ERROR_INVALID_PARAMETER);
        *result = nullptr;
        auto ref = KeyHandles::Get(key);
        if (!ref)
            return Fail(ERROR_INVALID_HANDLE);
        LoadedKey loaded;
        // Loading first confirms that the base key still exists before the sub-key is looked up.
        if (LONG status = LoadKey(*ref, loaded); status != ERROR_SUCCESS)
            return status;
        std::vector<std::string> path = Join(ref->path, sub_key);
        if (!loaded.tree->Find(path))
            return Fail(ERROR_FILE_NOT_FOUND);
        *result = KeyHandles::Add(KeyRef{ref->hive, std::move(path), sam});
        return ERROR_SUCCESS;
    });
}

LONG RegCreateKeyEx(HKEY key, const char* sub_key, DWORD /*reserved*/, char* /*key_class*/, DWORD /*options*/,
                    REGSAM sam, const void* /*security_attributes*/, HKEY* result, DWORD* disposition) {
    return zn::GuardEdge(FaultResult, [&]() -> LONG {
        if (!result)
            return Fail(ERROR_INVALID_PARAMETER);
        *result = nullptr;
        auto ref = KeyHandles::Get(key);
        if (!ref)
            return Fail(ERROR_INVALID_HANDLE);
        // Only sub_key's own names are validated; the base path belongs to an existing handle.
        const std::vector<std::string> names = Join({}, sub_key);
        for (const std::string& name : names)
            if (!IsValidKeyName(name))
                return Fail(ERROR_INVALID_PARAMETER, "registry: bad key name \"" + name +
                                                         "\" (1 to 255 bytes of UTF-8 without control characters)");
        std::vector<std::string> path = Join(ref->path, sub_key);
        // Depth counts the whole path, so a base 500 levels deep plus 13 more names gives 513 and
        // is refused.
        if (path.size() > kMaxKeyDepth)
            return Fail(ERROR_INVALID_PARAMETER,
                        "registry: a key path of more than " + std::to_string(kMaxKeyDepth) + " levels");
        LoadedKey loaded;
        if (LONG status = LoadKey(*ref, loaded); status != ERROR_SUCCESS)
            return status;
        bool created = false;
        // An existing key is opened without a write and without needing KEY_CREATE_SUB_KEY.
        if (!loaded.tree->Find(path)) {
            if (!(ref->access & KEY_CREATE_SUB_KEY))
                return NoAccess("create sub-keys");
            // The walk runs again inside Modify, so if the key appeared since the load, nothing is
            // made and created stays false.
            const LONG status = ChangeKey(*ref, [&](RegKey&, RegKey& base, bool& changed) -> LONG {
                RegKey* at = &base;
                for (const std::string& name : names) {
                    bool made = false;
                    at = &at->SubKey(name, &made);
                    changed = changed || made;
                }
                created = changed;
                return ERROR_SUCCESS;
            });
            if (status != ERROR_SUCCESS)
                return status;
        }
        // The disposition reports REG_CREATED_NEW_KEY only when this call itself made a key.
        if (disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        *result = KeyHandles::Add(KeyRef{ref->hive, std::move(path), sam});
        return ERROR_SUCCESS;
    });
}

LONG RegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size) {
    return zn::GuardEdge(FaultResult, [&]() -> LONG {
        auto ref = KeyHandles::Get(key);
        if (!ref)
            return Fail(ERROR_INVALID_HANDLE);
        // reserved must be null, and a data buffer must come with a size.
        if (reserved || (data && !size))
            return Fail(ERROR_INVALID_PARAMETER);
        if (!(ref->access & KEY_QUERY_VALUE))
            return NoAccess("query values");
        LoadedKey loaded;
        if (LONG status = LoadKey(*ref, loaded); status != ERROR_SUCCESS)
            return status;
        const RegValue* value = loaded.key->FindValue(ValueName(name));
        if (!value)
            return Fail(ERROR_FILE_NOT_FOUND);
        if (type)
            *type = value->type;
        return CopyData(*value, data, size);
    });
}

LONG RegSetValueEx(HKEY key, const char* name, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD size) {
    return zn::GuardEdge(FaultResult, [&]() -> LONG {
        auto ref = KeyHandles::Get(key);
        if (!ref)
            return Fail(ERROR_INVALID_HANDLE);
        if (!data && size)
            return Fail(ERROR_INVALID_PARAMETER);
        if (!(ref->access & KEY_SET_VALUE))
            return NoAccess("set values");
        RegValue value{std::string(ValueName(name)), type, {}};
        std::size_t length = size;
        // REG_SZ data is cut at the first NUL within size: "hi\0" with size 3 stores 2 bytes, and
        // CopyData adds the NUL back on read.
        if (type == REG_SZ)
            length = data ? strnlen(reinterpret_cast<const char*>(data), size) : 0;
        else if (type == REG_DWORD && size != 4)
            return Fail(ERROR_INVALID_PARAMETER, "registry: a REG_DWORD value takes 4 bytes");
        else if (type != REG_DWORD && type != REG_BINARY)
            return Fail(ERROR_INVALID_PARAMETER, "registry: only REG_SZ, REG_DWORD and REG_BINARY values are kept");
        // With length 0 the data stays empty, so a null data pointer is never read.
        if (length)
            value.data.assign(data, data + length);
        return ChangeKey(*ref, [&](RegKey&, RegKey& at, bool& changed) -> LONG {
            changed = at.SetValue(value);
            return ERROR_SUCCESS;
        });
    });
}

LONG RegDeleteValue(HKEY key, const char* name) {
    return zn::GuardEdge(FaultResult, [&]() -> LONG {
        auto ref = KeyHandles::Get(key);
        if (!ref)
            return Fail(ERROR_INVALID_HANDLE);
        if (!(ref->access & KEY_SET_VALUE))
            return NoAccess("delete values");
        return ChangeKey(*ref, [&](RegKey&, RegKey& at, bool& changed) -> LONG {
            changed = at.RemoveValue(ValueName(name));
            // A value that does not exist leaves changed false and returns ERROR_FILE_NOT_FOUND.
            return changed ? ERROR_SUCCESS : Fail(ERROR_FILE_NOT_FOUND);
        });
    });
}

LONG RegDeleteKey(HKEY key, const char* sub_key) {
    return zn::GuardEdge(FaultResult, [&]() -> LONG {
        auto ref = KeyHandles::Get(key);
        if (!ref)
            return Fail(ERROR_INVALID_HANDLE);
        if (!sub_key)
            return Fail(ERROR_INVALID_PARAMETER);
        std::vector<std::string> parent_path = Join(ref->path, sub_key);
        // An empty full path is a hive root, which cannot be deleted.
        if (parent_path.empty())
            return Fail(ERROR_ACCESS_DENIED, "registry: a hive root cannot be deleted");
        const std::string last = parent_path.back();
        parent_path.pop_back();
        return ChangeKey(*ref, [&](RegKey& root, RegKey&, bool& changed) -> LONG {
            RegKey* parent = root.Find(parent_path);
            RegKey* target = parent ? parent->FindSubKey(last) : nullptr;
            if (!target)
                return Fail(ERROR_FILE_NOT_FOUND);
            // Only keys without sub-keys can be deleted; values do not block deletion.
            if (!target->sub_keys.empty())
                return Fail(ERROR_ACCESS_DENIED, "registry: the key \"" + target->name + "\" still has sub-keys");
            changed = parent->RemoveSubKey(last);
            return ERROR_SUCCESS;
        });
    });
}

// Each call loads the hive again, so the index refers to the sub-key list as it stands at that
// call.
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* name_size, DWORD* reserved, char* key_class,
                  DWORD* class_size, void* /*last_write_time*/) {
    return zn::GuardEdge(FaultResult, [&]() -> LONG {
        auto ref = KeyHandles::Get(key);
        if (!ref)
            return Fail(ERROR_INVALID_HANDLE);
        if (reserved || !name || !name_size)
            return Fail(ERROR_INVALID_PARAMETER);
        if (!(ref->access & KEY_ENUMERATE_SUB_KEYS))
            return NoAccess("enumerate sub-keys");
        LoadedKey loaded;
        if (LONG status = LoadKey(*ref, loaded); status != ERROR_SUCCESS)
            return status;
        if (index >= loaded.key->sub_keys.size())
            return Fail(ERROR_NO_MORE_ITEMS);
        if (LONG status = CopyName(loaded.key->sub_keys[index].name, name, name_size); status != ERROR_SUCCESS)
            return status;
        // Keys have no class: an empty string is written when there is room, and the class size is
        // set to 0.
        if (key_class && class_size && *class_size > 0)
            key_class[0] = '\0';
        if (class_size)
            *class_size = 0;
        return ERROR_SUCCESS;
    });
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* name_size, DWORD* reserved, DWORD* type, BYTE* data,
                  DWORD* data_size) {
    return zn::GuardEdge(FaultResult, [&]() -> LONG {
        auto ref = KeyHandles::Get(key);
        if (!ref)
            return Fail(ERROR_INVALID_HANDLE);
        if (reserved || !name || !name_size || (data && !data_size))
            return Fail(ERROR_INVALID_PARAMETER);
        if (!(ref->access & KEY_QUERY_VALUE))
            return NoAccess("query values");
        LoadedKey loaded;
        if (LONG status = LoadKey(*ref, loaded); status != ERROR_SUCCESS)
            return status;
        if (index >= loaded.key->values.size())
            return Fail(ERROR_NO_MORE_ITEMS);
        const RegValue& value = loaded.key->values[index];
        // The name is copied before type and data, so a name buffer that is too small returns
        // ERROR_MORE_DATA with neither of them written.
        if (LONG status = CopyName(value.name, name, name_size); status != ERROR_SUCCESS)
            return status;
        if (type)
            *type = value.type;
        return CopyData(value, data, data_size);
    });
}

LONG RegCloseKey(HKEY key) {
    return zn::GuardEdge(FaultResult, [&]() -> LONG {
        // Predefined roots always close successfully; a handle that is unknown or already closed
        // gives ERROR_INVALID_HANDLE.
        if (KeyHandles::IsPredefined(key) || KeyHandles::Remove(key))
            return ERROR_SUCCESS;
        return Fail(ERROR_INVALID_HANDLE);
    });
}

LONG RegFlushKey(HKEY key) {
    // No file work is done; the call only checks that KeyHandles::Get knows the handle.
    return zn::GuardEdge(FaultResult,
                         [&]() -> LONG { return KeyHandles::Get(key) ? ERROR_SUCCESS : Fail(ERROR_INVALID_HANDLE); });
}

}  // extern "C"
