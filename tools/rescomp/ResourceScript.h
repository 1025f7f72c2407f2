#pragma once

// What a resource script compiles to, before it is written out as C++.

#include <cstdint>
#include <string>
#include <vector>

namespace zn::rescomp {

// A resource name or type: a number 1..65535, or an upper-case string when `id` is 0.
struct ResName {
    std::uint16_t id = 0;
    std::string name;
    bool operator==(const ResName&) const = default;
};

struct StringResource {
    std::uint32_t id = 0;
    std::uint16_t language = 0;
    std::string text;
};

struct DialogControl {
    std::string class_name;
    std::string text;
    std::uint16_t text_id = 0;
    int id = 0;
    std::uint32_t style = 0;
    std::uint32_t exstyle = 0;
    std::uint32_t help_id = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogResource {
    ResName name;
    std::uint16_t language = 0;
    std::string caption;
    std::string class_name;
    std::uint32_t style = 0;
    std::uint32_t exstyle = 0;
    std::uint32_t help_id = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string font_face;
    int font_point_size = 0;
    int font_weight = 0;
    bool font_italic = false;
    int font_charset = 0;
    std::vector<DialogControl> controls;
};

struct MenuItem {
    std::uint16_t flags = 0;  // MF_* bits, MF_POPUP for a POPUP
    std::uint16_t id = 0;
    std::string text;
    std::vector<MenuItem> items;  // a POPUP's items
};

struct MenuResource {
    ResName name;
    std::uint16_t language = 0;
    std::vector<MenuItem> items;
};

// BITMAP, ICON, CURSOR and WAVE: bytes taken from a file.
struct DataResource {
    ResName type;
    ResName name;
    std::uint16_t language = 0;
    std::vector<std::uint8_t> data;
};

struct ResourceScript {
    std::vector<StringResource> strings;
    std::vector<DialogResource> dialogs;
    std::vector<DataResource> data;
    std::vector<MenuResource> menus;
};

}  // namespace zn::rescomp
