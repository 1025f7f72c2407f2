/*
 * Collects tags, containers and strings in memory, then turns them into one tagged-file image.
 * Build sorts the tags into directory order, checks their ids, lays out the string table and then
 * each tag's data block. Entry data offsets count from the header's data offset, where the string
 * table comes first. Write builds the whole image before replacing the file.
 */
#include "tools/tagwriter/TagFileWriter.h"

#include <algorithm>
#include <cstring>

#include "fxcore/FxTagFormat.h"
#include "platform/kernel/Files.h"

namespace zn::tagwriter {

namespace {

// Appends the raw in-memory bytes of value in host byte order, so T must be a plain struct laid
// out exactly as the file stores it.
template <typename T>
void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

std::string Hex(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", id);
    return text;
}

}  // namespace

void TagFileWriter::AddTag(std::uint32_t id, std::string data, std::array<std::uint32_t, 4> attributes) {
    m_tags.push_back(Tag{id, attributes, std::move(data), {}, false});
}

void TagFileWriter::AddContainer(std::uint32_t id, std::vector<std::uint32_t> children,
                                 std::array<std::uint32_t, 4> attributes) {
    m_tags.push_back(Tag{id, attributes, {}, std::move(children), true});
}

void TagFileWriter::AddString(std::uint32_t id, std::uint16_t language, std::string text) {
    m_strings.push_back(Text{id, language, std::move(text)});
}

Result<std::string> TagFileWriter::Build() const {
    std::vector<const Tag*> order;
    for (const Tag& tag : m_tags)
        order.push_back(&tag);
    std::stable_sort(order.begin(), order.end(),
                     [](const Tag* a, const Tag* b) { return FxTagDirectoryLess(a->id, b->id); });
    // Gives the position of the first tag with this id in directory order, or -1. A repeated id is
    // caught because its own position differs from that first match.
    auto index_of = [&](std::uint32_t id) -> long {
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (order[i]->id == id)
                return static_cast<long>(i);
        }
        return -1;
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Tag& tag = *order[i];
        if (index_of(tag.id) != static_cast<long>(i)) {
            return Error{0, "tag " + Hex(tag.id) + " is given twice"};
        }
        // Id 0 and ids of the deleted type are refused, and a tag's container flag must agree with
        // the container-ness its id's type implies.
        if (tag.id == 0 || FxTagType(tag.id) == kFxTagDeletedType) {
            return Error{0, "tag id " + Hex(tag.id) + " is reserved"};
        }
        if (tag.container != FxIsContainerTag(tag.id)) {
            return Error{0, "tag " + Hex(tag.id) + (tag.container ? " is not of a container type" : " is of a container type")};
        }
    }

    std::string strings;
    std::vector<const Text*> texts;
    for (const Text& text : m_strings)
        texts.push_back(&text);
    // The sort is stable, so strings sharing an id keep the order they were added, for example two
    // languages for the same tag.
    std::stable_sort(texts.begin(), texts.end(), [](const Text* a, const Text* b) { return a->id < b->id; });
    for (const Text* text : texts) {
        if (index_of(text->id) < 0) {
            return Error{0, "a text names the missing tag " + Hex(text->id)};
        }
        // The stored length is the text size plus kFxTagStringOverhead and must fit in a WORD. An
        // embedded NUL is refused because each text is written NUL-terminated.
        if (text->text.size() > 0xFFFF - kFxTagStringOverhead || text->text.find('\0') != std::string::npos) {
            return Error{0, "the text of tag " + Hex(text->id) + " is too long or holds a NUL"};
        }
        FxTagStringHeader head{text->id, static_cast<WORD>(text->text.size() + kFxTagStringOverhead), text->language};
        Put(strings, head);
        strings += text->text;
        strings += '\0';
    }

    std::vector<std::string> blocks;
    std::vector<FxTagEntry> entries;
    // The data area begins with the string table, so the first tag's block starts at
    // strings.size().
    std::uint64_t running = strings.size();
    for (const Tag* tag : order) {
        FxTagEntry entry{};
        entry.id = tag->id;
        std::memcpy(entry.attributes, tag->attributes.data(), sizeof(entry.attributes));
        std::string block = tag->data;
        if (tag->container) {
            for (std::uint32_t child : tag->children) {
                long index = index_of(child);
                if (index < 0) {
                    return Error{0, "container " + Hex(tag->id) + " lists the missing tag " + Hex(child)};
                }
                // Children are looked up after sorting, so each stored index matches the final
                // directory order.
                Put(block, FxTagChild{child, static_cast<DWORD>(index)});
            }
            // Overwrites whatever attribute 0 the caller passed with the child count.
            entry.attributes[0] = static_cast<DWORD>(tag->children.size());
        }
        entry.data_offset = static_cast<DWORD>(running);
        entry.data_size = static_cast<DWORD>(block.size());
        running += block.size();
        entries.push_back(entry);
        blocks.push_back(std::move(block));
    }

    FxTagHeader header{};
    std::memcpy(header.magic, kFxTagMagic, sizeof(header.magic));
    header.directory_offset = sizeof(FxTagHeader);
    header.entry_size = sizeof(FxTagEntry);
    header.string_table_size = static_cast<DWORD>(strings.size());
    header.entry_count = static_cast<DWORD>(entries.size());
    header.data_offset = static_cast<DWORD>(sizeof(FxTagHeader) + entries.size() * sizeof(FxTagEntry));
    // running is 64-bit, so the total size is checked before any image is assembled. Offsets
    // already truncated to DWORD are discarded along with it when this check fails.
    if (header.data_offset + running > 0xFFFFFFFFu) {
        return Error{0, "the file would exceed 4 GiB"};
    }
    std::string image;
    Put(image, header);
    for (const FxTagEntry& entry : entries)
        Put(image, entry);
    image += strings;
    for (const std::string& block : blocks)
        image += block;
    return image;
}

Result<void> TagFileWriter::Write(const std::filesystem::path& path) const {
    auto image = Build();
    if (!image)
        return image.Err();
    return zn::kernel::ReplaceFileAtomically(path, *image);
}

}  // namespace zn::tagwriter
