#pragma once

// The stored layout of tagged files (".KWO" object and matte libraries, ".KWH" help
// files). All numbers are little-endian.
//
//   header (24 bytes) | directory (entry count x 28 bytes) | data area
//   data area: string table (string-table size bytes), then the tags' data blocks;
//   entry data offsets count from the start of the data area.
//
// String records are packed and sorted by tag id (equal ids keep the order they were
// added in): u32 tag id, u16 record length (= text length + 9), u16 language, the text,
// a NUL byte. A container's data is (child tag id, directory index of the child) u32
// pairs, one per child; its attribute 0 is the child count.

#include <bit>
#include <cstddef>

#include "platform/base/WinTypes.h"

static_assert(std::endian::native == std::endian::little, "tagged files are read in place as little-endian records");

inline constexpr char kFxTagMagic[4] = {'K', 'W', 'O', 'F'};
inline constexpr WORD kFxTagContainerType = 0x8000;  // types from here up hold child lists
inline constexpr WORD kFxTagDeletedType = 0xFFFF;
inline constexpr WORD kFxTagDefaultLanguage = 1033;

struct FxTagHeader {
    char magic[4];
    DWORD directory_offset;
    DWORD entry_size;
    DWORD string_table_size;
    DWORD entry_count;
    DWORD data_offset;
};
static_assert(sizeof(FxTagHeader) == 24);

struct FxTagEntry {
    DWORD id;           // high word: type; low word: index within the type
    DWORD data_offset;  // from the start of the data area
    DWORD data_size;
    DWORD attributes[4];
};
static_assert(sizeof(FxTagEntry) == 28);

struct FxTagStringHeader {
    DWORD id;
    WORD length;  // text length + 9
    WORD language;
};
static_assert(sizeof(FxTagStringHeader) == 8);
inline constexpr DWORD kFxTagStringOverhead = sizeof(FxTagStringHeader) + 1;

struct FxTagChild {
    DWORD id;
    DWORD index;  // directory index of the child
};
static_assert(sizeof(FxTagChild) == 8);

constexpr WORD FxTagType(DWORD id) { return static_cast<WORD>(id >> 16); }
constexpr WORD FxTagIndex(DWORD id) { return static_cast<WORD>(id & 0xFFFF); }
constexpr DWORD FxMakeTagId(WORD type, WORD index) { return (DWORD{type} << 16) | index; }
constexpr bool FxIsContainerTag(DWORD id) {
    return FxTagType(id) >= kFxTagContainerType && FxTagType(id) != kFxTagDeletedType;
}

// The directory order of a rewritten file: type descending, then index ascending.
constexpr bool FxTagDirectoryLess(DWORD a, DWORD b) {
    return FxTagType(a) != FxTagType(b) ? FxTagType(a) > FxTagType(b) : FxTagIndex(a) < FxTagIndex(b);
}
