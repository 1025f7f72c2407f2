#pragma once

// Fonts as the text functions see them: a LOGFONT matched through fontconfig (with the
// port's face substitutions), opened with FreeType at a pixel size, with a fallback face
// for characters the chosen face lacks and a cache of rendered glyphs. Internal to
// platform/gdi. Everything here runs under FontMutex().

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace zn::gdi {

struct GlyphImage {
    int left = 0;     // from the pen position to the first column
    int top = 0;      // rows above the baseline
    int width = 0;
    int height = 0;
    int advance = 0;  // whole pixels, as GDI advances
    std::vector<BYTE> coverage;  // width x height, 0..255
};

// The styles a face lacks, drawn by thickening or slanting its glyphs.
struct SynthesizedStyle {
    bool bold = false;
    bool italic = false;
};

class RealizedFont {
public:
    // Each face (the chosen one and the fallback that catches what it lacks) with its own
    // synthesized styles.
    RealizedFont(const LOGFONT& log, void* face, void* fallback, int em, SynthesizedStyle face_style,
                 SynthesizedStyle fallback_style, bool mono);
    ~RealizedFont();
    RealizedFont(const RealizedFont&) = delete;
    RealizedFont& operator=(const RealizedFont&) = delete;

    const GlyphImage& Glyph(char32_t code_point);
    void Metrics(TEXTMETRIC& tm) const;

    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    int Height() const { return m_ascent + m_descent; }
    int AverageWidth() const { return m_average_width; }
    int UnderlinePosition() const { return m_underline_position; }  // pixels below the baseline
    int UnderlineThickness() const { return m_underline_thickness; }
    const LOGFONT& Log() const { return m_log; }

private:
    LOGFONT m_log;
    void* m_face;      // FT_Face
    void* m_fallback;  // FT_Face or null
    int m_em;
    SynthesizedStyle m_face_style;
    SynthesizedStyle m_fallback_style;
    bool m_mono;
    int m_ascent = 0;
    int m_descent = 0;
    int m_average_width = 0;
    int m_max_width = 0;
    int m_underline_position = 1;
    int m_underline_thickness = 1;
    std::unordered_map<char32_t, GlyphImage> m_glyphs;
};

std::mutex& FontMutex();
// The realized font for a LOGFONT (cached for the life of the process); null when no font
// file can be opened at all.
RealizedFont* Realize(const LOGFONT& log);
// The family name that a Windows face name stands for ("" = the CJK-capable UI font).
std::string SubstituteFace(const char* face);

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const char* text, std::size_t bytes);

}  // namespace zn::gdi
