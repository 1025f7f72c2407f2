/*
 * Turns a parsed matte source into the installation's files. BuildLibrary draws every item's
 * matte, pads each row to a multiple of four bytes and stores it as a tagged entry with its names.
 * BuildPresets writes one preset section per item, carrying the item's ID key, then one per
 * standalone preset. WriteOutputs creates the four output folders, writes the library only when
 * there are items, writes each map as a BMP and writes the preset file last. Any failure to create
 * a folder or write a file stops at once with an error naming the path.
 */
#include "tools/mattelib/MatteOutputs.h"

#include <algorithm>
#include <cstdio>

#include "fxcore/FxTagFormat.h"
#include "tools/artfiles/ArtFiles.h"
#include "tools/mattelib/MatteField.h"
#include "tools/tagwriter/TagFileWriter.h"

namespace zn::mattelib {

namespace {

// Version of the effects' info: 2.1 for the matte libraries' effects, 3.4 for the colour
// map, 1.1 for Rotating Shapes.
const char* VersionText(Family family) {
    switch (family) {
    case Family::kColorMap:
        return "30004";
    case Family::kShapes:
        return "10001";
    default:
        return "20001";
    }
}

// Shapes presets name their item under ShapeID and every other family under AlphaID;
// MatteSource.cpp makes the same choice, so the two must change together.
const char* IdKeyMatteOutputs(Family family) { return family == Family::kShapes ? "ShapeID" : "AlphaID"; }

Result<void> WriteText(const std::filesystem::path& path, const std::string& text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    if (!art::WriteFile(path, bytes))
        return Error{0, "cannot write " + path.string()};
    return {};
}

}  // namespace

Result<std::string> BuildLibrary(const MatteSource& source) {
    tagwriter::TagFileWriter writer;
    for (const Item& item : source.items) {
        // Rows are padded to a multiple of four bytes: width 5 gives stride 8, while width 8 stays
        // 8. The pad bytes stay 0.
        const int stride = (item.width + 3) & ~3;
        // Two-region sources cut each item at its own level; other sources equalise over the disc
        // or over the whole picture, as the source chose.
        const std::vector<std::uint8_t> grey =
            source.two_regions
                ? DrawRegions(item.drawing, item.width, item.height, item.level)
                : DrawMatte(item.drawing, item.width, item.height,
                            source.equalise_disc ? EqualiseOver::kDisc : EqualiseOver::kWhole);
        std::string rows(static_cast<std::size_t>(stride) * static_cast<std::size_t>(item.height), '\0');
        for (int y = 0; y < item.height; ++y)
            std::copy_n(grey.begin() + static_cast<std::ptrdiff_t>(y) * item.width, item.width,
                        rows.begin() + static_cast<std::ptrdiff_t>(y) * stride);
        const std::uint32_t id = FxMakeTagId(15, static_cast<WORD>(item.number));
        writer.AddTag(id, std::move(rows),
                      {static_cast<std::uint32_t>(item.width), static_cast<std::uint32_t>(item.height), 0, 0});
        writer.AddString(id, kNameLanguage, item.name);
        if (!item.english.empty())
            writer.AddString(id, kEnglishLanguage, item.english);
    }
    return writer.Build();
}

std::string BuildPresets(const MatteSource& source) {
    std::string text = "[SETTINGS]\r\nPresets=1\r\nEffect=" + source.library + "\r\n";
    auto section = [&](const std::string& name, const std::vector<Setting>& settings, const std::string* alpha_id) {
        text += "[" + name + "]\r\nApplication=Preset\r\nVersion=" + VersionText(source.family) + "\r\n";
        if (alpha_id)
            text += std::string(IdKeyMatteOutputs(source.family)) + "=" + *alpha_id + "\r\n";
        for (const Setting& setting : settings)
            text += setting.key + "=" + setting.value + "\r\n";
    };
    for (std::size_t n = 0; n < source.items.size(); ++n) {
        char id[16];
        // The id text is the item's number ORed into 0x000F0000, in lowercase hex with no leading
        // zeros: number 0x2A gives f002a.
        std::snprintf(id, sizeof id, "%x", 0x000F0000u | source.items[n].number);
        const std::string alpha_id = id;
        section(source.items[n].name, source.items[n].settings, &alpha_id);
    }
    // Standalone presets carry no ID key, and they follow the items' sections.
    for (const Preset& preset : source.presets)
        section(preset.name, preset.settings, nullptr);
    return text;
}

Result<void> WriteOutputs(const MatteSource& source, const std::filesystem::path& dist) {
    std::error_code ec;
    // All four folders are made even when this source writes nothing into some of them.
    for (const char* folder : {"Artwork/Objects", "Artwork/AlphaMaps", "Artwork/ColorMaps", "Presets"}) {
        std::filesystem::create_directories(dist / folder, ec);
        if (ec)
            return Error{0, "cannot create " + (dist / folder).string() + ": " + ec.message()};
    }
    if (!source.items.empty()) {
        Result<std::string> image = BuildLibrary(source);
        if (!image)
            return image.Err();
        if (Result<void> done = WriteText(dist / "Artwork/Objects" / (source.library + ".KWO"), *image); !done)
            return done;
    }
    for (const MapPicture& map : source.maps) {
        std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(source.height));
        const int channels = map.colour ? 3 : 1;
        const std::vector<std::uint8_t> pixels = map.colour ? DrawColourMap(map.drawing, source.width, source.height)
                                                            : DrawMatte(map.drawing, source.width, source.height);
        // Each BMP row is cut from the unpadded pixels: one byte per pixel for alpha maps, three
        // for colour maps.
        const std::size_t row_bytes = static_cast<std::size_t>(source.width) * channels;
        for (std::size_t y = 0; y < rows.size(); ++y)
            rows[y].assign(pixels.begin() + static_cast<std::ptrdiff_t>(y * row_bytes),
                           pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row_bytes));
        // MapPath begins with "./", which substr(2) drops so that the path hangs below dist.
        const std::filesystem::path path = dist / MapPath(map).substr(2);
        if (!art::WriteFile(path, art::Bmp(source.width, source.height, map.colour ? 24 : 8, rows)))
            return Error{0, "cannot write " + path.string()};
    }
    // The preset file is written last, so it appears only when every earlier output was written.
    return WriteText(dist / "Presets" / (source.library + ".FIP"), BuildPresets(source));
}

}  // namespace zn::mattelib
