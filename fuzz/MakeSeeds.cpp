// Writes the fuzz targets' seed inputs at build time with the system's own writers, so that
// no binary file is kept in the source tree: MakeSeeds <folder> makes <folder>/<target>/.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fxcore/CFxIniFile.h"
#include "organizer/CFxPresetLibrary.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/Registry.h"
#include "platform/richedit/RtfDocument.h"
#include "scene/testing/ObjectLibraryFixture.h"
#include "tools/tagwriter/TagFileWriter.h"

namespace fs = std::filesystem;

namespace {

// A failed write throws. main catches it, prints the message and returns 1.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The Result's error text is joined with the path to make the exception message.
void WriteTags(const fs::path& path, const zn::tagwriter::TagFileWriter& writer) {
    const zn::Result<void> written = writer.Write(path);
    if (!written) throw std::runtime_error(path.string() + ": " + written.Err().text);
}

// Appends the raw bytes of value in host byte order. The width comes from T, which is why callers
// cast each field to its exact integer type.
template <typename T>
void Put(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A .bmp file with a 12-byte core header or a 40-byte or longer info header.
std::string Bmp(std::uint32_t header_size, int bpp, int width, int height, std::uint32_t compression,
                int palette_entries, const std::string& pixels) {
    std::string dib;
    Put(dib, header_size);
    // The 12-byte core header has 16-bit width, height, planes and bit count, so width and height
    // are cut to 16 bits.
    if (header_size == 12) {
        Put(dib, static_cast<std::uint16_t>(width));
        Put(dib, static_cast<std::uint16_t>(height));
        Put(dib, std::uint16_t{1});
        Put(dib, static_cast<std::uint16_t>(bpp));
    } else {
        // The longer headers keep a signed 32-bit height, so the -2 of top-down.bmp stays
        // negative.
        Put(dib, static_cast<std::int32_t>(width));
        Put(dib, static_cast<std::int32_t>(height));
        Put(dib, std::uint16_t{1});
        Put(dib, static_cast<std::uint16_t>(bpp));
        Put(dib, compression);
        // The image size field is always the pixel string's length, whatever the compression.
        Put(dib, static_cast<std::uint32_t>(pixels.size()));
        // Both resolution fields get the same fixed value. The palette count follows, then a zero,
        // which ends the 40 bytes.
        Put(dib, std::int32_t{2835});
        Put(dib, std::int32_t{2835});
        Put(dib, static_cast<std::uint32_t>(palette_entries));
        Put(dib, std::uint32_t{0});
        const std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        // Each 4-byte word past byte 40 comes from masks in order, then zeros. With 108 bytes that
        // is 17 words: the four masks and 13 zeros. With 124 bytes it is 21 words: the four masks
        // and 17 zeros.
        for (std::size_t at = 40, k = 0; at < header_size; at += 4, ++k) Put(dib, k < 4 ? masks[k] : 0u);
        // A plain 40-byte header with compression 3 gets three mask words right after it, as
        // bitfields.bmp needs.
        if (header_size == 40 && compression == 3)
            for (int k = 0; k < 3; ++k) Put(dib, masks[k]);
    }
    // Palette entries are 3 bytes after a core header and 4 after the others. The colour bytes
    // come from i and wrap, so i = 7 gives 280 for the first byte, kept as 24.
    for (int i = 0; i < palette_entries; ++i) {
        const char entry[4] = {static_cast<char>(i * 40), static_cast<char>(255 - i * 20), static_cast<char>(i * 7), 0};
        dib.append(entry, header_size == 12 ? 3 : 4);
    }
    // The offset counts the 14-byte file header plus the header and palette. For pal8.bmp that is
    // 14 + 40 + 6 * 4 = 78, and the file size becomes 78 + 8 = 86.
    const std::uint32_t offset = 14 + static_cast<std::uint32_t>(dib.size());
    // The file header is "BM", the total size, a zero reserved word, then the pixel offset.
    std::string file = "BM";
    Put(file, static_cast<std::uint32_t>(offset + pixels.size()));
    Put(file, std::uint32_t{0});
    Put(file, offset);
    return file + dib + pixels;
}

void BmpSeeds(const fs::path& dir) {
    // Four 3-byte pixels make 12 bytes, already a multiple of four, so the two rows need no
    // padding.
    const std::string rgb24(2 * 12, '\x40');                // 4 x 2, rows of 12 bytes
    const std::string rgb32 = std::string(4 * 4 * 2, '\x7F');  // 4 x 2
    // The run-length streams are built with explicit lengths because they hold zero bytes, where a
    // C string would end.
    const std::string rle8 = std::string("\x03\x01\x00\x00\x00\x03\x02\x01\x02\x00\x00\x02\x01\x01\x00\x01", 16);
    const std::string rle4 = std::string("\x04\x12\x00\x00\x00\x04\x34\x56\x00\x01", 10);
    WriteFile(dir / "rgb24.bmp", Bmp(40, 24, 4, 2, 0, 0, rgb24));
    WriteFile(dir / "top-down.bmp", Bmp(40, 24, 4, -2, 0, 0, rgb24));
    WriteFile(dir / "bitfields.bmp", Bmp(40, 32, 4, 2, 3, 0, rgb32));
    WriteFile(dir / "v5-bitfields.bmp", Bmp(124, 32, 4, 2, 3, 0, rgb32));
    // At 16 bits, four pixels make 8 bytes a row, so the two rows take 16 bytes.
    WriteFile(dir / "v4-565.bmp", Bmp(108, 16, 4, 2, 3, 0, std::string(16, '\x21')));
    WriteFile(dir / "pal8.bmp", Bmp(40, 8, 4, 2, 0, 6, std::string("\x00\x01\x02\x03\x04\x05\x00\x01", 8)));
    // At 4 bits, four pixels take 2 bytes, padded to 4 a row, so the two rows take 8 bytes.
    WriteFile(dir / "pal4.bmp", Bmp(40, 4, 4, 2, 0, 16, std::string("\x01\x23\x00\x00\x45\x67\x00\x00", 8)));
    // At 1 bit, four pixels fit in one byte, padded to 4 bytes a row.
    WriteFile(dir / "mono.bmp", Bmp(40, 1, 4, 2, 0, 2, std::string("\xA0\x00\x00\x00\x50\x00\x00\x00", 8)));
    // The core header takes 3-byte palette entries. Two 8-bit pixels are padded to a 4-byte row.
    WriteFile(dir / "core8.bmp", Bmp(12, 8, 2, 2, 0, 4, std::string("\x00\x01\x00\x00\x02\x03\x00\x00", 8)));
    // Compression 1 and 2 are the 8-bit and 4-bit run-length codes of the BMP format, each with
    // its own palette size.
    WriteFile(dir / "rle8.bmp", Bmp(40, 8, 3, 3, 1, 4, rle8));
    WriteFile(dir / "rle4.bmp", Bmp(40, 4, 4, 2, 2, 16, rle4));
    // A packed DIB as bitmap resources hold it: the file without its 14-byte header.
    WriteFile(dir / "packed-pal8.dib", Bmp(40, 8, 4, 2, 0, 6, std::string(8, '\x02')).substr(14));
}

void RtfSeeds(const fs::path& dir) {
    using namespace zn::richedit;
    RtfDocument doc;
    CharFormat title;
    title.bold = true;
    title.half_points = 36;
    title.face = "Arial";
    CharFormat note;
    note.italic = true;
    note.underline = true;
    note.color = 0x1020C8;
    note.face = "宋体";
    // Writing paragraphs[0] relies on a new RtfDocument already holding one paragraph.
    doc.paragraphs[0].align = Align::Center;
    // The title run has braces and a backslash, which are RTF syntax. The note run has non-ASCII
    // text in a font with a non-ASCII name.
    doc.paragraphs[0].runs = {{title, "Title {1} \\ "}, {note, "中文标题"}};
    // An empty paragraph sits between the two.
    doc.paragraphs.push_back(Paragraph{});
    doc.paragraphs.push_back(Paragraph{Align::Right, {{CharFormat{}, "tab\there \U0001F600"}}});
    WriteFile(dir / "written.rtf", WriteRtf(doc));
    WriteFile(dir / "plain.rtf", WriteRtf(RtfDocument::FromPlainText("one\ntwo")));
    WriteFile(dir / "code-pages.rtf",
              "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset134 "
              "\\'cb\\'ce\\'cc\\'e5;}}{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator x;}"
              "{\\stylesheet{\\s0 Normal;}}\\f1\\fs40\\cf1\\b \\'d6\\'d0\\'ce\\'c4\\b0\\plain  caf\\'e9\\u8364?"
              "\\cf0\\par\\qc x\\uc0\\u21834 \\~\\_\\line y}");
}

void HiveSeeds(const fs::path& dir) {
    using namespace zn::registry;
    RegKey root;
    // Value data are raw bytes, so a REG_DWORD is given byte by byte in little-endian order.
    root.SetValue({"Top", REG_DWORD, {1, 0, 0, 0}});
    RegKey& zrl = root.SubKey("Software").SubKey("Zantrop").SubKey("ZRL");
    zrl.SetValue({"CPU", REG_DWORD, {0x0a, 0, 1, 0}});
    // The empty name is the key's default value, which the merged text below writes as @.
    zrl.SetValue({"", REG_SZ, {'d', 'e', 'f'}});
    zrl.SetValue({"Overscan", REG_BINARY, {1, 0, 0, 0, 0xff}});
    // The path has a quote, a tab, a backslash and non-ASCII text, so formatting has to escape
    // each of them to read back.
    const std::string dest = "/opt/\"zantrop\"\t\\中文";
    root.SubKey("Software").SubKey("Zantrop").SetValue({"DestDir", REG_SZ, {dest.begin(), dest.end()}});
    // SubKey is called only for its effect: a key with no values and no sub-keys.
    root.SubKey("Empty");
    WriteFile(dir / "written.hive", FormatHive(root, "HKEY_LOCAL_MACHINE"));
    // Hand-written hive text with comments after ; and #, a blank line, an empty hex value,
    // section names that differ only in case, a default value with an escape, and a nested section
    // after its parent.
    WriteFile(dir / "merged.hive", "; comment\n# other\n\n[A\\B]\n\"x\"=hex:\n[a]\n@=sz:\"\\x41\"\n[A\\B\\C]\n");
}

void TvFormatSeeds(const fs::path& dir) {
    // CRLF and LF lines, a hex frame size, a quoted number in a list, a comment and a 1 x 1 frame.
    WriteFile(dir / "formats.cfg",
              "[NTSC]\r\nFrame=720x480\r\nPAspect=0.9\r\nUnderscan=8, 8, 704, 464\r\n"
              "[hex]\nFrame=0x2D0x0x1E0\nUnderscan=0,0,\"1\",2\n; comment\n[short]\nFrame=1x1\n");
}

void TagFileSeeds(const fs::path& dir) {
    zn::tagwriter::TagFileWriter writer;
    // Tags are added out of numeric order, so the file does not simply follow ascending IDs.
    writer.AddTag(0x00010002, "bb", {5, 6, 7, 8});
    writer.AddTag(0x00010001, "alpha", {1, 2, 3, 4});
    writer.AddTag(0x00020001, "IMAGE123");
    // This container lists two tags plus four numbers, and it is itself held by the container on
    // the next line, so containers nest.
    writer.AddContainer(0x80020001, {0x00010002, 0x00010001}, {0, 9, 0, 0});
    writer.AddContainer(0x80010001, {0x80020001});
    // The strings carry two language codes for the same tag, and one belongs to a container.
    writer.AddString(0x00010001, 1033, "One");
    writer.AddString(0x00010001, 1031, "Eins");
    writer.AddString(0x80020001, 1033, "Group");
    WriteTags(dir / "small.KWO", writer);
    zn::tagwriter::TagFileWriter empty_container;
    // A container with no members.
    empty_container.AddContainer(0x80020001, {});
    WriteTags(dir / "empty-container.KWO", empty_container);
    // The object-library fixture also goes to the tag_file seeds, so the general tag reader sees a
    // full library.
    WriteTags(dir / "objects.KWO", zn::scene::testing::Library());
}

void ObjectSeeds(const fs::path& dir) {
    using zn::scene::testing::Damage;
    WriteTags(dir / "library.KWO", zn::scene::testing::Library());
    WriteTags(dir / "flat.KWO", zn::scene::testing::FlatLibrary());
    const std::pair<const char*, Damage> damaged[] = {
        {"short-mesh.KWO", Damage::ShortMesh},
        {"short-track.KWO", Damage::ShortSplineTrack},
        {"image-too-large.KWO", Damage::ImageTooLarge},
    };
    // Each damaged library comes from the same fixture with one kind of damage.
    for (const auto& [name, damage] : damaged) WriteTags(dir / name, zn::scene::testing::Library(damage));
}

// Mattes of 13 x 7 (rows padded to 16 bytes) and 4 x 4, and a tag of another type.
void MatteSeeds(const fs::path& dir) {
    zn::tagwriter::TagFileWriter writer;
    // 13 columns padded to 16 bytes a row, times 7 rows, make 112 bytes. The fill i * 7 wraps
    // modulo 256.
    std::string rows(16 * 7, '\0');
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<char>(i * 7);
    writer.AddTag(0x000F0001, rows, {13, 7, 0, 0});
    // A 4 x 4 matte needs no padding: 16 bytes.
    writer.AddTag(0x000F0002, std::string(16, '\x80'), {4, 4, 0, 0});
    // A tag of another type sits in the same file as the mattes.
    writer.AddTag(0x00010001, "other");
    WriteTags(dir / "mattes.KWO", writer);
}

void IniSeeds(const fs::path& dir) {
    const fs::path path = dir / "presets.ini";
    {
        CFxIniFile ini(path.c_str(), "SETTINGS");
        // The length counts the terminating zero: "Last used" is 9 characters, so 10.
        ini.Put(FX_INI_STRING, "Label", "Last used", 10);
    }
    {
        CFxIniFile ini(path.c_str(), "Slow ripple");
        ini.Put(FX_INI_STRING, "Saved", "2026-12-13 10:00", 17);
        // "Preset" is 6 characters plus the zero, so 7.
        ini.Put(FX_INI_STRING, "Application", "Preset", 7);
        const DWORD version = 0x00010002;
        ini.Put(FX_INI_VALUE, "Version", &version, sizeof version);
        // Three floats, one tiny and one negative, stored as FX_INI_FLOATS.
        const float speed[3] = {0.5f, 1e-3f, -2.0f};
        ini.Put(FX_INI_FLOATS, "Speed", speed, sizeof speed);
        // A WORD and a 5-byte array stored as FX_INI_VALUE give values of 2 and 5 bytes beside the
        // 4-byte version.
        const WORD flags = 0x00A1;
        ini.Put(FX_INI_VALUE, "Flags", &flags, sizeof flags);
        const BYTE position[5] = {1, 2, 0xFE, 0, 9};
        ini.Put(FX_INI_VALUE, "Position", position, sizeof position);
        ini.Put(FX_INI_STRING, "Label", "line\r\n[two] 100%", 18);
    }
    // Hand-written ini with spaces before a section and around =, space-separated numbers, a
    // section name with percent escapes and an unclosed section at the end.
    WriteFile(dir / "hand.ini", "  [Fast]\r\nVersion =10002\r\nSpeed= 1 2 3\n[%5Bodd%5D]\r\nkey=value\r\n[no end");
}

// A record of buffer_size bytes of a user preset of the module "Alpha" with a settings
// block of 16 bytes of parameters.
std::vector<std::uint8_t> UserRecord(std::size_t buffer_size) {
    // The settings block is its header plus 16 bytes of parameters.
    const std::uint32_t settings = kFxSettingsHeaderSize + 16;
    // The buffer is at least one record. UserRecord(0) gives exactly the record, and
    // UserRecord(40960) gives the record followed by zeros.
    std::vector<std::uint8_t> bytes(std::max<std::size_t>(buffer_size, kFxPresetHeaderSize + settings));
    auto* record = reinterpret_cast<FxPresetRecord*>(bytes.data());
    // record_size counts only the header and settings, not the zero padding after them.
    record->record_size = kFxPresetHeaderSize + settings;
    record->kind = FX_PRESET_USER;
    // The vector starts zero-filled, so the bytes after each copied string stay zero.
    std::strcpy(record->category, "Mine");
    std::strcpy(record->preset_name, "预置 1");
    record->version = kFxPresetVersion;
    record->settings_size = settings;
    std::strcpy(record->module, "Alpha");
    return bytes;
}

// The user preset as a preset file, and the same file cut inside its record.
void PresetFileSeeds(const fs::path& dir) {
    // make_unique value-initialises the header, so every field not set here is zero.
    auto header = std::make_unique<FxPresetFileHeader>();
    header->magic = kFxPresetMagic;
    header->icon_size = kFxIconSize;
    header->kind = FX_PRESET_USER;
    // Every fourth icon byte, where i % 4 == 3, is 255. The others are i cut to 8 bits.
    for (std::uint32_t i = 0; i < kFxPresetIconBytes; ++i) header->icon[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : i);
    const std::vector<std::uint8_t> bytes = UserRecord(0);
    std::string file(reinterpret_cast<const char*>(header.get()), sizeof(FxPresetFileHeader));
    // The file form drops the record's first four bytes and writes the rest after the file header.
    file.append(reinterpret_cast<const char*>(bytes.data()) + 4, bytes.size() - 4);
    WriteFile(dir / "user.FBP", file);
    // The cut file ends 600 bytes after the file header, inside the record.
    WriteFile(dir / "cut.FBP", file.substr(0, sizeof(FxPresetFileHeader) + 600));
}

// The user preset as the customizer keeps it in Organizer.cfg (the whole buffer of 40960
// bytes), and cut inside its record.
void OrganizerStateSeeds(const fs::path& dir) {
    // The whole 40960-byte buffer is written, with capacity set to its size.
    std::vector<std::uint8_t> bytes = UserRecord(40960);
    reinterpret_cast<FxPresetRecord*>(bytes.data())->capacity = static_cast<std::uint32_t>(bytes.size());
    const std::string file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    WriteFile(dir / "Organizer.cfg", file);
    // The cut copy keeps only the first 900 bytes.
    WriteFile(dir / "cut.cfg", file.substr(0, 900));
}

// A bitmap header of width x height and bits, the configure record's swap flag and frame
// count, the progress, then a few pixel bytes.
std::string AdapterInput(int width, int height, int bits, std::uint32_t swap, std::uint32_t frames, float t) {
    // The first 40 bytes follow the BITMAPINFOHEADER layout: size, width, height, planes and bits,
    // then six zero words for the remaining fields.
    std::string input;
    Put(input, std::uint32_t{40});
    Put(input, static_cast<std::int32_t>(width));
    Put(input, static_cast<std::int32_t>(height));
    Put(input, std::uint16_t{1});
    Put(input, static_cast<std::uint16_t>(bits));
    for (int i = 0; i < 6; ++i) Put(input, std::uint32_t{0});
    // The swap flag, frame count and t take 4 bytes each, which puts the pixels at byte 52. The 48
    // pixel bytes bring the input to 100 bytes.
    Put(input, swap);
    Put(input, frames);
    Put(input, t);
    // i * 37 wraps modulo 256, so the pixel bytes vary.
    for (int i = 0; i < 48; ++i) input += static_cast<char>(i * 37);
    return input;
}

void AdapterRecordSeeds(const fs::path& dir) {
    // A 16 x 12 24-bit frame of a 25-frame clip at t = 0.5.
    WriteFile(dir / "frame24.bin", AdapterInput(16, 12, 24, 0, 25, 0.5f));
    WriteFile(dir / "frame32-swapped.bin", AdapterInput(7, 5, 32, 1, 2, 1.0f));
    // A 720 x 576 16-bit frame would need 829440 bytes, yet only 48 follow. The frame count is
    // just below the largest signed 32-bit value.
    WriteFile(dir / "frame16.bin", AdapterInput(720, 576, 16, 0, 0x7FFFFFC0u, 1.0f));
}

// One RIFF chunk: its four-character code, size and data, padded to an even size.
std::string Chunk(const char* code, const std::string& data) {
    // code must point to four characters. The size field is the data length without the pad byte.
    std::string chunk(code, 4);
    Put(chunk, static_cast<std::uint32_t>(data.size()));
    chunk += data;
    // RIFF pads an odd-sized chunk with one zero byte, which its size does not count.
    if (data.size() % 2) chunk += '\0';
    return chunk;
}

// A LIST chunk's data begin with its four-character type, so its size includes the type.
std::string List(const char* type, const std::string& data) { return Chunk("LIST", std::string(type, 4) + data); }

// An uncompressed 24-bit AVI clip of frames pictures of 8 x 6 at 25 frames per second.
std::string AviClip(int frames) {
    constexpr int kWidth = 8, kHeight = 6;
    // An 8-pixel row is 24 bytes, already a multiple of four. Six rows make 144 bytes.
    const std::uint32_t frame_bytes = ((3 * kWidth + 3) & ~3u) * kHeight;
    std::string avih;
    // The main header starts with 40000 microseconds per frame, which is 25 frames per second. The
    // maximum rate is 144 * 25 = 3600 bytes per second, then come flags, the frame count, zero
    // initial frames, one stream, the buffer size, width, height and four zero words.
    for (std::uint32_t v : {40000u, frame_bytes * 25, 0u, 0x10u, static_cast<std::uint32_t>(frames), 0u, 1u,
                            frame_bytes, static_cast<std::uint32_t>(kWidth), static_cast<std::uint32_t>(kHeight), 0u,
                            0u, 0u, 0u})
        Put(avih, v);
    std::string strh = "vids";
    Put(strh, std::uint32_t{0});  // handler: raw
    // Scale 1 and rate 25 give 25 frames per second. The length is the frame count, and the buffer
    // size is one frame.
    for (std::uint32_t v : {0u, 0u, 0u, 1u, 25u, 0u, static_cast<std::uint32_t>(frames), frame_bytes, 0xFFFFFFFFu,
                            0u})
        Put(strh, v);
    // The frame rectangle ends at 8 and 6, the right and bottom that the AVI target compares
    // decoded frames against.
    for (std::uint16_t v : {std::uint16_t{0}, std::uint16_t{0}, static_cast<std::uint16_t>(kWidth),
                            static_cast<std::uint16_t>(kHeight)})
        Put(strh, v);
    std::string strf;
    // The stream format is a 40-byte bitmap header with a positive height, 24 bits, no compression
    // and the frame's size.
    Put(strf, std::uint32_t{40});
    Put(strf, std::int32_t{kWidth});
    Put(strf, std::int32_t{kHeight});
    Put(strf, std::uint16_t{1});
    Put(strf, std::uint16_t{24});
    Put(strf, std::uint32_t{0});
    Put(strf, frame_bytes);
    for (int i = 0; i < 4; ++i) Put(strf, std::uint32_t{0});
    std::string movi, index;
    for (int f = 0; f < frames; ++f) {
        std::string pixels(frame_bytes, '\0');
        // Each frame is filled with f * 40 + i, wrapping, so the frames differ.
        for (std::uint32_t i = 0; i < frame_bytes; ++i) pixels[i] = static_cast<char>(f * 40 + i);
        Put(index, std::uint32_t{0x62643030});  // "00db"
        Put(index, std::uint32_t{0x10});        // a key frame
        // The offset counts from the movi list's type code, which the movi string leaves out,
        // hence the 4. Each chunk is 8 + 144 bytes, so frame 1 starts at 156.
        Put(index, static_cast<std::uint32_t>(4 + movi.size()));
        Put(index, frame_bytes);
        movi += Chunk("00db", pixels);
    }
    // The header list holds avih and a stream list with strh and strf. The movi list and the idx1
    // index follow.
    const std::string body = List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf))) +
                             List("movi", movi) + Chunk("idx1", index);
    // The RIFF form type is "AVI " with a trailing space.
    return Chunk("RIFF", "AVI " + body);
}

void AviSeeds(const fs::path& dir) {
    // A four-frame clip covers the four frames the AVI target decodes. The one-frame clip is the
    // smallest that opens.
    WriteFile(dir / "raw-4-frames.avi", AviClip(4));
    WriteFile(dir / "raw-1-frame.avi", AviClip(1));
}

// Each installed plug-in (by its place in name order, taken modulo the count installed)
// with its defaults, at the middle of the transition.
void EffectSettingsSeeds(const fs::path& dir) {
    // Byte 0 runs from 0 to 31, and byte 1 is 0x80, which gives 128 / 255, about 0.5. With fewer
    // than 32 plug-ins installed, several seeds pick the same one through the modulo.
    for (int plugin = 0; plugin < 32; ++plugin)
        WriteFile(dir / ("plugin-" + std::to_string(plugin) + ".bin"), std::string{static_cast<char>(plugin), '\x80'});
}

void ResourceScriptSeeds(const fs::path& dir) {
    // A #define used as a dialog ID, LANGUAGE, a string table with non-ASCII text, an escaped tab
    // and an optional comma, and a DIALOGEX with style flags, caption, font, LTEXT and CONTROL.
    WriteFile(dir / "small.rc",
              "#define IDD_PAGE 100\n"
              "LANGUAGE 0x04, 0x02\n"
              "STRINGTABLE\nBEGIN\n  1 \"第一\"\n  2, \"two\\tcols\"\nEND\n"
              "IDD_PAGE DIALOGEX 0, 0, 200, 100\nSTYLE DS_SETFONT | WS_CHILD\nCAPTION \"Page\"\n"
              "FONT 9, \"MS Shell Dlg\"\nBEGIN\n  LTEXT \"Label\", -1, 4, 4, 60, 8\n"
              "  CONTROL \"\", 1001, \"Button\", BS_AUTOCHECKBOX | WS_TABSTOP, 4, 20, 60, 10\nEND\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the output folder, is accepted. Anything else returns 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSeeds <folder>\n");
        return 2;
    }
    const fs::path root = argv[1];
    // Each entry pairs a target's seed folder name with the function that fills that folder.
    const std::pair<const char*, void (*)(const fs::path&)> targets[] = {
        {"bmp", BmpSeeds},         {"rtf", RtfSeeds},       {"hive_text", HiveSeeds},
        {"tv_formats", TvFormatSeeds}, {"tag_file", TagFileSeeds}, {"object_library", ObjectSeeds},
        {"ini_file", IniSeeds},    {"resource_script", ResourceScriptSeeds}, {"preset_file", PresetFileSeeds},
        {"matte_library", MatteSeeds}, {"organizer_state", OrganizerStateSeeds},
        {"adapter_records", AdapterRecordSeeds}, {"avi_texture", AviSeeds}, {"effect_settings", EffectSettingsSeeds},
    };
    try {
        for (const auto& [name, make] : targets) {
            // Each folder is emptied and made again, so no seed from a previous run is left.
            fs::remove_all(root / name);
            fs::create_directories(root / name);
            make(root / name);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "MakeSeeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
