/*
 * Wraps one key under HKEY_LOCAL_MACHINE. Its path is the product key plus an optional sub-key,
 * fixed at construction. Each method opens the key afresh, makes one registry call and closes it
 * again, so no handle is kept between calls. Read and Write turn the caller's type code into a
 * registry type through ValueType. DeleteTree removes the key depth first through the recursive
 * DeleteKeyTree helper.
 */
#include "common/help/CFxRegistryKey.h"

#include <cstring>

#include "fxcore/FxSettings.h"
#include "platform/registry/Registry.h"

namespace {

// Code 1 gives REG_SZ and every other code gives REG_BINARY. Read compares the stored type against
// this, so a value stored as, say, REG_DWORD never counts as found.
DWORD ValueType(DWORD type) { return type == 1 ? REG_SZ : REG_BINARY; }

LONG DeleteKeyTree(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return ERROR_FILE_NOT_FOUND;
    char name[256];
    // Always the first sub-key: each deletion shifts the rest down.
    for (DWORD size = sizeof(name); RegEnumKeyEx(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) ==
                                    ERROR_SUCCESS;
         size = sizeof(name)) {
        // Paths stay relative to root. A failure anywhere below becomes ERROR_ACCESS_DENIED, and
        // the sub-keys deleted before it stay deleted.
        if (DeleteKeyTree(root, path + "\\" + name) != ERROR_SUCCESS) {
            RegCloseKey(key);
            return ERROR_ACCESS_DENIED;
        }
    }
    RegCloseKey(key);
    return RegDeleteKey(root, path.c_str());
}

}  // namespace

CFxRegistryKey::CFxRegistryKey(const char* sub_key) : m_path(kFxProductKey) {
    if (sub_key && *sub_key)
        m_path += std::string("\\") + sub_key;
}

int CFxRegistryKey::Read(const FxRegistryRead& request) {
    if (!request.buffer || request.size == 0)
        return 0;
    // Copied before the key is opened, so a missing key still leaves the fallback in the buffer.
    if (request.fallback)
        std::memcpy(request.buffer, request.fallback, request.size);
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, m_path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0, size = request.size;
    const LONG result =
        RegQueryValueEx(key, request.name, nullptr, &type, static_cast<BYTE*>(request.buffer), &size);
    RegCloseKey(key);
    // A type mismatch, or a value larger than size, may have left foreign bytes in the buffer, so
    // the fallback is copied over them again.
    if (result == ERROR_SUCCESS && type == ValueType(request.type))
        return 1;
    if (request.fallback)
        std::memcpy(request.buffer, request.fallback, request.size);
    return 0;
}

int CFxRegistryKey::Write(DWORD type, const char* name, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return 0;
    const LONG result = RegSetValueEx(key, name, 0, ValueType(type), static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? 1 : 0;
}

int CFxRegistryKey::EnumSubKey(DWORD index, char* name, DWORD size) {
    HKEY key = nullptr;
    if (!name || RegOpenKeyEx(HKEY_LOCAL_MACHINE, m_path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD length = size;
    const LONG result = RegEnumKeyEx(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? 1 : 0;
}

int CFxRegistryKey::DeleteTree() { return DeleteKeyTree(HKEY_LOCAL_MACHINE, m_path) == ERROR_SUCCESS ? 1 : 0; }
