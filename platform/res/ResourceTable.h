#pragma once

// The compiled resource table of one module, as the source that tools/rescomp generates
// declares it. Plain constant data; a TableRegistration object in the same generated
// source files the table under its module's HMODULE while the module is loaded.

#include <cstddef>

#include "platform/base/Export.h"
#include "platform/base/WinTypes.h"

namespace zn::res {

// One resource other than a string. A name or type is either a number (`*_id`, 1..65535,
// the name pointer null) or an upper-case string (`*_id` 0).
struct ResourceEntry {
    WORD type_id;
    const char* type_name;
    WORD name_id;
    const char* name;
    WORD language;
    // RT_BITMAP: the .bmp file without its 14-byte file header. RT_ICON, RT_CURSOR and
    // "WAVE": the whole file. RT_DIALOG: a `const DialogTemplate*`, RT_MENU a `const
    // MenuTemplate*` (size = its sizeof).
    const void* data;
    DWORD size;
};

// One string of a STRINGTABLE: UTF-8, `size` bytes without the terminating NUL.
struct StringEntry {
    UINT id;
    WORD language;
    const char* text;
    DWORD size;
};

struct ResourceTable {
    const ResourceEntry* entries;
    std::size_t entry_count;
    const StringEntry* strings;
    std::size_t string_count;
};

// Registers `table` under the HMODULE of the library (or program) that holds it, found from
// the table's own address, and unregisters it when destroyed (at unload).
class ZN_PLATFORM_API TableRegistration {
public:
    explicit TableRegistration(const ResourceTable* table);
    ~TableRegistration();
    TableRegistration(const TableRegistration&) = delete;
    TableRegistration& operator=(const TableRegistration&) = delete;

private:
    HMODULE m_module;
    const ResourceTable* m_table;
};

}  // namespace zn::res
