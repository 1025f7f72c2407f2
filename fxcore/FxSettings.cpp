/*
 * Reads and writes registry values under the product key, optionally below a sub-key. Each call
 * opens its key, does one operation and closes the key again, so nothing is kept between calls.
 */
#include "fxcore/FxSettings.h"

#include <cstring>
#include <string>

#include "platform/kernel/Kernel.h"
#include "platform/registry/Registry.h"

namespace {

std::string ProductKey(const char* sub_key) {
    std::string key = kFxProductKey;
    // A NULL or empty sub-key names the product key itself.
    if (sub_key && *sub_key) {
        key += '\\';
        key += sub_key;
    }
    return key;
}

}  // namespace

int FxReadSetting(HKEY root, const FxSettingRequest& request) {
    if (!request.buffer || request.size == 0)
        return 0;
    // The default goes in first so that every failure path leaves it in place. default_value must
    // hold at least request.size bytes.
    if (request.default_value)
        std::memcpy(request.buffer, request.default_value, request.size);
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, ProductKey(request.sub_key).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD type = REG_NONE;
    // size is passed in and written back. A value larger than the buffer fails the query and so
    // yields the default.
    DWORD size = request.size;
    LONG status = RegQueryValueEx(key, request.name, nullptr, &type, static_cast<BYTE*>(request.buffer), &size);
    RegCloseKey(key);
    // A value of another type is never handed out as if it were the one asked for.
    if (status != ERROR_SUCCESS || type != request.type) {
        if (request.default_value)
            std::memcpy(request.buffer, request.default_value, request.size);
        return 0;
    }
    // Stored strings need not end in NUL, so the last byte is forced to one.
    if (type == REG_SZ)
        static_cast<char*>(request.buffer)[request.size - 1] = '\0';
    return 1;
}

int FxWriteSetting(HKEY root, DWORD type, const char* sub_key, const char* name, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(root, ProductKey(sub_key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                       &key, nullptr) != ERROR_SUCCESS)
        return 0;
    LONG status = RegSetValueEx(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}
