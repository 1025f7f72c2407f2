#pragma once

// Ini-style text files: sections "[name]" of "key=value" lines ending in CR LF. One
// section at a time is held in memory; the file is rewritten (atomically) when a changed
// section is left. Keys and section names compare without regard to ASCII case; leading
// spaces of a line and spaces before "=" are ignored. Lines of any length are read and
// written whole.
//
// Texts are stored so that they always read back the same: in string values and section
// names a CR is written "%0D", a LF "%0A", a "[" at the start "%5B", in names a "]" "%5D",
// and a "%" that would otherwise be read as one of these (or as "%25") "%25". Every
// other byte is written as it is, so texts without these characters look exactly as the
// files have always had them. Texts are UTF-8, whose multi-byte sequences never hold an
// ASCII byte, so no byte of a name or value can be taken for '[', ']', '=' or a line end.

#include <filesystem>
#include <string>

#include "fxcore/FxPathBuffer.h"
#include "platform/base/WinTypes.h"

// How a value is written (Get and Put):
//   FX_INI_STRING  the text
//   FX_INI_FLOATS  " " and the shortest text that reads back exactly, per float (size / 4
//                  floats; "%g" gives the same text for values of up to six digits)
//   any other      4 bytes "%x", 2 bytes "%hx", n bytes " %02x" per byte
enum FX_INI_TYPE : DWORD {
    FX_INI_VALUE = 0,
    FX_INI_STRING = 1,
    FX_INI_FLOATS = 2,
};

class CFxIniFile {
public:
    // file_name NULL: ".\Orvanta.ini" (a name beginning ".\" or "./" lies in the
    // installation folder). Selects section when given.
    explicit CFxIniFile(const char* file_name = nullptr, const char* section = nullptr);
    // Leaves the current section (saving it when changed).
    virtual ~CFxIniFile();
    CFxIniFile(const CFxIniFile&) = delete;
    CFxIniFile& operator=(const CFxIniFile&) = delete;

    // 1 when the key was found and read; else 0, with default_value (size bytes; a text
    // for FX_INI_STRING) copied into buffer when given.
    virtual int Get(DWORD type, const char* key, void* buffer, DWORD size, const void* default_value);
    // Replaces the key's line, or appends it to the section. 0 when read-only or no
    // section is selected.
    virtual int Put(DWORD type, const char* key, const void* data, DWORD size);
    // Only while no section is selected: the name of the index-th section of the file,
    // cut to size - 1 bytes. 0 when there is none or its line has no "]".
    virtual int GetSectionName(int index, char* buffer, DWORD size);
    // Empties the section; an empty section leaves the file when saved. 0 when read-only
    // or no section is selected.
    virtual int ClearSection();

    // Leaves the current section (saving it) and takes the new name. 0 when the save failed.
    int SetFileName(const char* name);
    // Leaves the current section (saving it when changed; 0 when that failed, the file then
    // stays as it was) and, with a name, loads that section (a missing file or section
    // starts empty).
    int SelectSection(const char* name);

    bool HasSection() const { return !m_header.empty(); }
    // The file may not be rewritten (set when a section is selected).
    bool IsReadOnly() const { return m_read_only; }
    // Keys are written as group + "." + key while the group is not empty.
    FxPathBuffer& GetKeyGroup() { return m_group; }
    const std::filesystem::path& GetPath() const { return m_path; }

private:
    int LeaveSection();
    std::string FullKey(const char* key) const;
    // The value of key in the body and the byte range of its line; false when absent.
    bool FindKey(const std::string& key, std::size_t& line_start, std::size_t& line_end, std::string& value) const;

    FxPathBuffer m_group;
    std::string m_file_name;
    std::filesystem::path m_path;
    std::string m_header;  // the section's header line without CR LF; empty: none selected
    std::string m_body;
    std::string m_text;  // the file as read when the section was selected
    bool m_file_existed = false;
    bool m_read_only = false;
    bool m_dirty = false;
    std::size_t m_start = 0;  // the header line's start in m_text
    std::size_t m_end = 0;    // the start of what follows the section in m_text
    int m_enum_index = -1;    // the last section GetSectionName found and its line
    std::size_t m_enum_position = 0;
};
