#include "common/FxTvFormats.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/FxCommonExports.h"
#include "fxcore/FxPaths.h"
#include "platform/base/AsciiCase.h"
#include "platform/kernel/Files.h"

namespace zn::common {
namespace {

// The profile functions read at most this much of a value into the caller's buffer.
constexpr std::size_t kFrameChars = 40;
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

// Built at attach and freed at detach by the entry routine; a plain pointer so that no
// exit-time destructor of its own races the entry routine's.
std::vector<FxTvFormat>* g_table = nullptr;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Reads one number as "%hi" reads it (leading blanks, sign, 0x and 0 prefixes), refusing
// values outside 16 bits instead of letting them wrap.
bool ReadShort(const char*& text, int& value) {
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 0);
    if (end == text || errno == ERANGE || parsed < -32768 || parsed > 32767)
        return false;
    value = static_cast<int>(parsed);
    text = end;
    return true;
}

// Matches one character of a scanf format: a blank matches any run of blanks, anything
// else itself.
bool Expect(const char*& text, char c) {
    if (c == ' ') {
        while (std::isspace(static_cast<unsigned char>(*text)))
            ++text;
        return true;
    }
    if (*text != c)
        return false;
    ++text;
    return true;
}

// 0 or no number means square pixels; a value a float cannot hold is a bad section.
bool ReadAspect(const std::string& text, float& aspect) {
    char* end = nullptr;
    errno = 0;
    const float parsed = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || parsed == 0.0f) {
        if (errno == ERANGE)
            return false;
        aspect = 1.0f;
        return true;
    }
    if (errno == ERANGE || !std::isnormal(parsed))
        return false;
    aspect = parsed > 0.0f && parsed <= 1e6f ? parsed : 1.0f;
    return true;
}

struct Section {
    std::string frame;
    std::string aspect;
    std::string underscan;
    bool has_frame = false, has_aspect = false, has_underscan = false;
};

// A value as the profile functions give it: one pair of enclosing quotes removed.
std::string ProfileValue(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

void Assign(Section& section, std::string_view key, std::string_view value) {
    // The first occurrence of a key counts, as with the profile functions.
    if (zn::EqualsNoCase(key, "Frame") && !section.has_frame) {
        section.frame = ProfileValue(value);
        section.has_frame = true;
    } else if (zn::EqualsNoCase(key, "PAspect") && !section.has_aspect) {
        section.aspect = ProfileValue(value);
        section.has_aspect = true;
    } else if (zn::EqualsNoCase(key, "Underscan") && !section.has_underscan) {
        section.underscan = ProfileValue(value);
        section.has_underscan = true;
    }
}

bool Accept(const Section& section, FxTvFormat& format) {
    const std::string frame = section.frame.substr(0, kFrameChars - 1);
    const char* text = frame.c_str();
    int width = 0, height = 0;
    if (!ReadShort(text, width) || !Expect(text, 'x') || !ReadShort(text, height) || width <= 0 || height <= 0)
        return false;
    int u[4] = {};
    text = section.underscan.c_str();
    for (int i = 0; i < 4; ++i)
        if ((i > 0 && !(Expect(text, ',') && Expect(text, ' '))) || !ReadShort(text, u[i]))
            return false;
    float aspect = 1.0f;
    if (!ReadAspect(section.aspect, aspect))
        return false;
    format.width = static_cast<std::int16_t>(width);
    format.height = static_cast<std::int16_t>(height);
    format.pixel_aspect = aspect;
    for (int i = 0; i < 4; ++i)
        format.underscan[i] = static_cast<std::int16_t>(u[i]);
    return true;
}

}  // namespace

std::vector<FxTvFormat> ParseTvFormats(std::string_view text) {
    std::vector<Section> sections;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            if (line.find(']') != std::string_view::npos)
                sections.emplace_back();
            continue;
        }
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || sections.empty())
            continue;
        Assign(sections.back(), Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }
    std::vector<FxTvFormat> table;
    table.reserve(sections.size());
    for (const Section& section : sections) {
        FxTvFormat format{};
        if (Accept(section, format))
            table.push_back(format);
    }
    return table;
}

std::vector<FxTvFormat> ReadTvFormatFile(const std::filesystem::path& path) {
    auto text = zn::kernel::ReadWholeFile(path, kMaxFileBytes);
    if (!text)
        return {};
    return ParseTvFormats(*text);
}

void FxsReadTvFormats() {
    FxsFreeTvFormats();
    const std::string dest = FxGetDestDir();
    if (!dest.empty())
        g_table = new std::vector<FxTvFormat>(ReadTvFormatFile(std::filesystem::path(dest) / "Presets" / "TvFormats.cfg"));
}

void FxsFreeTvFormats() {
    delete g_table;
    g_table = nullptr;
}

}  // namespace zn::common

extern "C" int FXSCheckVideoFormat(DWORD key, float* pixel_aspect, std::int16_t underscan[4]) {
    const auto width = static_cast<std::int16_t>(key & 0xFFFF);
    const auto height = static_cast<std::int16_t>(key >> 16);
    if (!zn::common::g_table)
        return 0;
    for (const FxTvFormat& format : *zn::common::g_table) {
        if (format.width != width || format.height != height)
            continue;
        if (pixel_aspect)
            *pixel_aspect = format.pixel_aspect;
        if (underscan)
            for (int i = 0; i < 4; ++i)
                underscan[i] = format.underscan[i];
        return 1;
    }
    return 0;
}
