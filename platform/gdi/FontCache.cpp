/*
 * Turns a LOGFONT into a cached RealizedFont. Realize builds a key from the face name, height and
 * style flags. On a miss it asks fontconfig for the substituted family, opens the match with
 * FreeType and sizes it in pixels. It also opens a CJK-capable sans face as a fallback when that
 * face is a different file or index. RealizedFont owns both faces, derives its metrics once in the
 * constructor and renders glyphs on demand, keeping each one in its glyph map. The FreeType
 * library, the font cache and each glyph map are shared state with no locking of their own, and
 * FontMutex is the lock that serializes them.
 */
#include "platform/gdi/FontCache.h"

#include "platform/base/Utf8.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/base/AsciiCase.h"

namespace zn::gdi {
namespace {

FT_Library Library() {
    // Runs once, on the first call. A FreeType init failure leaves the handle null, so OpenFace
    // and Realize then return null.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        FcInit();
        return lib;
    }();
    return library;
}

// Holds the matched file and face index, plus the weight and slant the matched face actually has,
// which decide later synthesis.
struct Match {
    std::string file;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    bool embolden = false;  // a regular face matched for bold: its weight is the one asked for
};

// An empty family becomes a sans-serif pattern with a Chinese language hint. Only scalable fonts
// are accepted. Config and default substitutions run before matching, and false means no match or
// no file path.
bool FindFont(const std::string& family, bool bold, bool italic, Match& out) {
    FcPattern* pattern = family.empty() ? FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"))
                                        : FcPatternCreate();
    if (!pattern) return false;
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        // Copied because file points into match, which is destroyed below.
        out.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &out.weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &out.slant);
        FcBool embolden = FcFalse;
        out.embolden = FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden;
    }
    FcPatternDestroy(match);
    return ok;
}

// The caller owns the returned face. Here that is RealizedFont, whose destructor frees it.
FT_Face OpenFace(const Match& match) {
    FT_Library lib = Library();
    FT_Face face = nullptr;
    if (!lib || FT_New_Face(lib, match.file.c_str(), match.index, &face) != 0) return nullptr;
    return face;
}

// Vertical extent in font units as Windows measures it: the OS/2 "win" metrics.
void VerticalUnits(FT_Face face, int& ascent, int& descent) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    } else {
        ascent = face->ascender;
        descent = -face->descender;
    }
    if (ascent + descent <= 0) {
        ascent = face->units_per_EM * 4 / 5;
        descent = face->units_per_EM - ascent;
    }
}

std::map<std::string, std::unique_ptr<RealizedFont>>& Cache() {
    // Allocated and never freed, so the map survives static destruction. Entries are only ever
    // added, so pointers returned by Realize stay valid.
    static auto* cache = new std::map<std::string, std::unique_ptr<RealizedFont>>;
    return *cache;
}

}  // namespace

std::mutex& FontMutex() {
    static std::mutex mutex;
    return mutex;
}

// Lower-cases ASCII only. A null name is treated as empty. UI faces, including the empty name, map
// to "", which FindFont turns into the CJK sans pattern. Names not listed are returned with their
// original case, so "Georgia" stays "Georgia".
std::string SubstituteFace(const char* face) {
    const std::string name = zn::ToLowerAscii(face ? face : "");
    // User-interface faces of the Windows system all become the CJK-capable sans font,
    // so that Chinese and Latin texts of dialogs render alike.
    static const char* const kUiFaces[] = {"",
                                           "ms shell dlg",
                                           "ms shell dlg 2",
                                           "ms sans serif",
                                           "microsoft sans serif",
                                           "tahoma",
                                           "arial",
                                           "verdana",
                                           "segoe ui",
                                           "system",
                                           "宋体",
                                           "新宋体",
                                           "simsun",
                                           "nsimsun",
                                           "黑体",
                                           "simhei",
                                           "微软雅黑",
                                           "microsoft yahei",
                                           "楷体",
                                           "kaiti",
                                           "楷体_gb2312",
                                           "仿宋",
                                           "fangsong"};
    for (const char* ui : kUiFaces)
        if (name == ui) return "";
    if (name == "times new roman" || name == "times") return "Liberation Serif";
    if (name == "courier new" || name == "courier" || name == "fixedsys" || name == "terminal") return "Liberation Mono";
    return face ? face : "";
}

RealizedFont::RealizedFont(const LOGFONT& log, void* face, void* fallback, int em, SynthesizedStyle face_style,
                           SynthesizedStyle fallback_style, bool mono)
    : m_log(log),
      m_face(face),
      m_fallback(fallback),
      m_em(em),
      m_face_style(face_style),
      m_fallback_style(fallback_style),
      m_mono(mono) {
    // scale converts font units to pixels. With em 16, 2048 units, and win metrics 1854 and 434,
    // the ascent is lround(14.48)=14 and the descent is lround(3.39)=3.
    auto* f = static_cast<FT_Face>(face);
    int asc_units, desc_units;
    VerticalUnits(f, asc_units, desc_units);
    const double scale = static_cast<double>(em) / f->units_per_EM;
    m_ascent = static_cast<int>(std::lround(asc_units * scale));
    m_descent = static_cast<int>(std::lround(desc_units * scale));
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    m_average_width = os2 && os2->xAvgCharWidth > 0 ? static_cast<int>(std::lround(os2->xAvgCharWidth * scale))
                                                     : std::max(1, em / 2);
    m_max_width = static_cast<int>(std::lround(f->max_advance_width * scale));
    if (f->underline_thickness > 0) {
        // FreeType gives the underline position as negative below the baseline, so it is negated
        // to pixels below.
        m_underline_position = std::max(1, static_cast<int>(std::lround(-f->underline_position * scale)));
        m_underline_thickness = std::max(1, static_cast<int>(std::lround(f->underline_thickness * scale)));
    }
    // Keeps the underline within the descent, at no less than 1. A descent of 3 caps it at 2.
    m_underline_position = std::min(m_underline_position, std::max(1, m_descent - 1));
}

RealizedFont::~RealizedFont() {
    FT_Done_Face(static_cast<FT_Face>(m_face));
    if (m_fallback) FT_Done_Face(static_cast<FT_Face>(m_fallback));
}

const GlyphImage& RealizedFont::Glyph(char32_t cp) {
    // Results are stored per code point, including failures, which stay as empty zero-advance
    // images and are never retried. Values in an unordered_map keep their address across
    // rehashing, so the returned reference stays valid for the font's life.
    auto it = m_glyphs.find(cp);
    if (it != m_glyphs.end()) return it->second;
    GlyphImage& g = m_glyphs[cp];
    auto* face = static_cast<FT_Face>(m_face);
    FT_UInt index = FT_Get_Char_Index(face, cp);
    // Falls back only when the main face has no glyph for the code point. If neither face has one,
    // index 0 is loaded from the main face.
    if (!index && m_fallback) {
        auto* fb = static_cast<FT_Face>(m_fallback);
        if (FT_UInt fi = FT_Get_Char_Index(fb, cp)) {
            face = fb;
            index = fi;
        }
    }
    const FT_Int32 load = FT_LOAD_DEFAULT | (m_mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(face, index, load) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    // The synthesized style follows whichever face supplied the glyph.
    const SynthesizedStyle& style = face == m_face ? m_face_style : m_fallback_style;
    if (style.bold) FT_GlyphSlot_Embolden(slot);
    if (style.italic) FT_GlyphSlot_Oblique(slot);
    // Rounds the 26.6 advance to whole pixels: 544 becomes (544+32)>>6 = 9. It is set before
    // rendering, so a render failure still keeps the advance.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, m_mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.coverage.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            BYTE v;
            // Monochrome bitmaps pack 8 pixels per byte, most significant bit first, and are
            // expanded to 0 or 255.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO) v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else v = row[x];
            g.coverage[static_cast<std::size_t>(y) * g.width + x] = v;
        }
    }
    return g;
}

// The height is ascent plus descent. Internal leading is whatever exceeds the em, so a height of
// 17 at em 16 gives 1. A LOGFONT weight of 0 is reported as FW_NORMAL.
void RealizedFont::Metrics(TEXTMETRIC& tm) const {
    tm = TEXTMETRIC{};
    tm.tmHeight = m_ascent + m_descent;
    tm.tmAscent = m_ascent;
    tm.tmDescent = m_descent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - m_em);
    tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = m_average_width;
    tm.tmMaxCharWidth = m_max_width;
    tm.tmWeight = m_log.lfWeight ? m_log.lfWeight : FW_NORMAL;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = '?';
    tm.tmBreakChar = ' ';
    tm.tmItalic = m_log.lfItalic ? 1 : 0;
    tm.tmUnderlined = m_log.lfUnderline ? 1 : 0;
    tm.tmStruckOut = m_log.lfStrikeOut ? 1 : 0;
    // As Windows reports it, the low bit set means a variable-pitch font; 0x06 = TrueType, vector.
    tm.tmPitchAndFamily = static_cast<BYTE>((m_log.lfPitchAndFamily & 0xF0) | 0x06 |
                                            ((m_log.lfPitchAndFamily & 3) == FIXED_PITCH ? 0 : 1));
    tm.tmCharSet = m_log.lfCharSet;
}

RealizedFont* Realize(const LOGFONT& log) {
    char face_name[LF_FACESIZE + 1] = {};
    // The extra zero byte terminates a face name that fills all of LF_FACESIZE.
    std::memcpy(face_name, log.lfFaceName, LF_FACESIZE);
    const bool bold = log.lfWeight >= FW_SEMIBOLD;
    const bool italic = log.lfItalic != 0;
    const bool mono = log.lfQuality == NONANTIALIASED_QUALITY;
    const std::string family = SubstituteFace(face_name);
    // The key uses the requested face name rather than the substituted family, so names that
    // substitute to the same family still get separate entries.
    const std::string key = zn::ToLowerAscii(face_name) + "|" + std::to_string(log.lfHeight) + "|" + (bold ? "b" : "") +
                            (italic ? "i" : "") + (mono ? "m" : "") + (log.lfUnderline ? "u" : "") +
                            (log.lfStrikeOut ? "s" : "");
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();

    Match match;
    // A failure here caches nothing, so later calls try again.
    if (!FindFont(family, bold, italic, match)) return nullptr;
    FT_Face face = OpenFace(match);
    if (!face) return nullptr;
    // The CJK-capable sans font catches the characters that the chosen face lacks.
    FT_Face fallback = nullptr;
    Match cjk;
    // Matched with the same bold and italic request, and opened only when it differs from the
    // chosen face. A failed open leaves the fallback null.
    if (FindFont("", bold, italic, cjk) && (cjk.file != match.file || cjk.index != match.index)) fallback = OpenFace(cjk);

    int asc, desc;
    VerticalUnits(face, asc, desc);
    int em;
    // A negative height is the em in pixels. A positive height is the cell height, scaled by units
    // per em over asc+desc: 20 * 2048 / 2288 ≈ 18. Zero gives 12.
    if (log.lfHeight < 0) em = -log.lfHeight;
    else if (log.lfHeight > 0) em = static_cast<int>(std::lround(static_cast<double>(log.lfHeight) * face->units_per_EM / (asc + desc)));
    else em = 12;
    em = std::clamp(em, 1, 2048);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
    if (fallback) FT_Set_Pixel_Sizes(fallback, 0, static_cast<FT_UInt>(em));
    // Faces without a bold or italic style get them synthesized, each face for itself.
    auto synthesized = [&](const Match& m) {
        // Bold is synthesized when fontconfig asks to embolden or the match is lighter than
        // demibold. Italic is synthesized only for a roman match.
        return SynthesizedStyle{bold && (m.embolden || m.weight < FC_WEIGHT_DEMIBOLD),
                                italic && m.slant == FC_SLANT_ROMAN};
    };
    // The new font takes ownership of both faces.
    auto font = std::make_unique<RealizedFont>(log, face, fallback, em, synthesized(match),
                                               fallback ? synthesized(cjk) : SynthesizedStyle{}, mono);
    RealizedFont* result = font.get();
    cache.emplace(key, std::move(font));
    return result;
}

std::u32string DecodeUtf8(const char* text, std::size_t bytes) {
    std::u32string out;
    // One slot per byte is an upper bound, since every code point takes at least one byte.
    out.reserve(bytes);
    const std::string_view view(text, bytes);
    for (std::size_t i = 0; i < view.size();)
        out.push_back(zn::NextCodePoint(view, i));
    return out;
}

}  // namespace zn::gdi
