#pragma once

// A registry key of the machine hive (default: the product key) with an optional sub-key.

#include <string>

#include "platform/base/WinTypes.h"

struct FxRegistryRead {
    DWORD type;  // 1: REG_SZ, anything else: REG_BINARY
    const char* name;
    void* buffer;
    DWORD size;
    const void* fallback;  // copied first and put back when the value is missing (may be null)
};

class CFxRegistryKey {
public:
    explicit CFxRegistryKey(const char* sub_key = nullptr);

    // 1 when the value exists with the requested type; else the fallback, 0.
    int Read(const FxRegistryRead& request);
    // Creates the key when needed; REG_SZ for type 1, else REG_BINARY. 1 on success.
    int Write(DWORD type, const char* name, const void* data, DWORD size);
    // The name of the index-th sub-key; 0 past the last.
    int EnumSubKey(DWORD index, char* name, DWORD size);
    // Every sub-key, then the key itself. 1 on success.
    int DeleteTree();

    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
};
