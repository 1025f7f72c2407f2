#pragma once

// Builds a new tagged file (layout in fxcore/FxTagFormat.h) in the canonical form that the
// system's rewrite also produces: 24-byte header, directory sorted by type descending and
// index ascending, the string table sorted by tag id (equal ids in the order added), then
// the tags' data in directory order; each container's child list carries the directory
// indices of its children and its attribute 0 is the child count.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace zn::tagwriter {

class TagFileWriter {
public:
    // A tag of data (type below 0x8000).
    void AddTag(std::uint32_t id, std::string data, std::array<std::uint32_t, 4> attributes = {});
    // A container (type 0x8000 or above); attributes 1 to 3 are kept, attribute 0 becomes
    // the child count.
    void AddContainer(std::uint32_t id, std::vector<std::uint32_t> children,
                      std::array<std::uint32_t, 4> attributes = {});
    void AddString(std::uint32_t id, std::uint16_t language, std::string text);

    // The file's bytes; an error when a tag id repeats, a child or a string names no tag,
    // a container is given data or a text is too long.
    Result<std::string> Build() const;
    // Builds and writes the file through a new file renamed over path.
    Result<void> Write(const std::filesystem::path& path) const;

private:
    struct Tag {
        std::uint32_t id;
        std::array<std::uint32_t, 4> attributes;
        std::string data;
        std::vector<std::uint32_t> children;
        bool container;
    };
    struct Text {
        std::uint32_t id;
        std::uint16_t language;
        std::string text;
    };

    std::vector<Tag> m_tags;
    std::vector<Text> m_strings;
};

}  // namespace zn::tagwriter
