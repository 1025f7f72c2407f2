/*
 * MixFrame runs the per-frame mix. It gets the matte as bands drawn on demand or as a rendered
 * picture, and checks that it covers the output. It finds a mixer once, turns threshold and
 * softness at t into offset and gain, and then picks the colour map, an edge colour or neither. An
 * 8-bit matte goes to the grey mix and a 32-bit one to Mix32. ReleaseMembers drops all five
 * members together.
 */
#include "effects/alpha/CFxAlphaMatteStage.h"

#include <algorithm>
#include <cmath>

#include "effects/alpha/FxLayerDrawing.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"

namespace {

float Limit01(float v) { return v > 1.0f ? 1.0f : (v < 0.0f ? 0.0f : v); }

// truncate(255 v) as a byte; colours outside 0..1 (or not finite) are held to its ends.
std::uint32_t Byte(float v) {
    const int b = FxTruncToInt(255.0 * v);
    return static_cast<std::uint32_t>(b < 0 ? 0 : (b > 255 ? 255 : b));
}

// A picture the mixer reads must cover the output: a host that renders another size than
// it prepared for gets an error, never a read past the picture.
bool Covers(const FxFrameDesc* picture, const FxFrameDesc& out) {
    return picture && picture->pixels && picture->width >= out.width && picture->height >= out.height;
}

int Fail() {
    FxReportError(FX_ERR_FAILED);
    return 0;
}

}  // namespace

FxYuv FxRgbToYuv(float red, float green, float blue) {
    // Scales to 0..255, applies the usual 0.299/0.587/0.114 luma weights, centres chroma on 128
    // and divides by 255. White gives y = 1 and u = v = 128/255 (about 0.502), since each chroma
    // row of weights sums to zero.
    const float r = red * 255.0f, g = green * 255.0f, b = blue * 255.0f;
    const float y = (0.114f * b + 0.587f * g + 0.299f * r) * 0.003921569f;
    const float u = (0.5113992f * b - (0.3388164f * g + 0.1725828f * r) + 128.0f) * 0.003921569f;
    const float v = (0.5114496f * r - 0.4282752f * g - 0.0831744f * b + 128.0f) * 0.003921569f;
    return {Limit01(y), Limit01(u), Limit01(v)};
}

CFxAlphaMatteStage::~CFxAlphaMatteStage() { ReleaseMembers(); }

void CFxAlphaMatteStage::SetMembers(CFxFloatValue* threshold, CFxFloatValue* softness, CFxColorValue* edge_colour) {
    m_threshold.Assign(threshold);
    m_softness.Assign(softness);
    m_edge_colour.Assign(edge_colour);
}

void CFxAlphaMatteStage::ReleaseMembers() {
    m_softness.Reset();
    m_threshold.Reset();
    m_edge_colour.Reset();
    m_matte.Reset();
    m_colour_map.Reset();
}

// Every child is notified even after one fails; the AND makes any failure the result.
int CFxAlphaMatteStage::BroadcastToChildren(std::uint32_t event, void* argument) {
    int result = CFxAlphaStage::BroadcastToChildren(event, argument);
    result &= FxNotifyElement(m_softness.Get(), event, argument);
    result &= FxNotifyElement(m_threshold.Get(), event, argument);
    result &= FxNotifyElement(m_edge_colour.Get(), event, argument);
    result &= FxNotifyElement(m_colour_map.Get(), event, argument);
    if (event == FX_EVENT_PREPARE && argument) {
        // A copy, so the caller's format, which the other children have just seen, is not changed.
        FxVideoFormat grey = *static_cast<const FxVideoFormat*>(argument);
        grey.pixel_format = FX_PIXFMT_RGB32;
        result &= FxNotifyElement(m_matte.Get(), event, &grey);
    } else {
        result &= FxNotifyElement(m_matte.Get(), event, argument);
    }
    return result;
}

void CFxAlphaMatteStage::ReleaseChildren() {
    // The base broadcasts the release event through this class's BroadcastToChildren, so the
    // members hear it before ReleaseMembers drops them.
    CFxAlphaStage::ReleaseChildren();
    ReleaseMembers();
}

int CFxAlphaMatteStage::MixFrame(const FxFrameRecord* record, FxFrameSet* frames) {
    // A turning matte the caller draws alone is drawn a band of rows at a time and each band
    // mixed while it is near, rather than a whole frame drawn and read back.
    float angle = 0.0f;
    // Bands are used only for a matte alone (no colour map) whose RowsAngle holds at t; RowsAngle
    // also fills angle.
    const bool bands = m_matte && !m_colour_map && m_matte->RowsAngle(record->t, &angle);
    const FxFrameDesc* matte = bands ? &m_matte->Drawing() : (m_matte ? m_matte->Render(*record) : nullptr);
    // A missing matte fails here, so every later use of matte has a picture.
    if (!Covers(matte, frames->out))
        return Fail();
    // The mixer is sought only once per Prepare, which clears m_mixer.
    if (!m_mixer) {
        // An 8-bit matte is read at any width: only the frames' widths choose.
        FxFrameDesc shape = *matte;
        shape.format = FX_PIXFMT_RGB32;
        m_mixer = FxFindMixer(frames, &shape, nullptr);
    }
    if (!m_mixer)
        return Fail();
    const float t = record->t;
    FxGreyMix mix;
    mix.frames = frames;
    mix.matte = matte->pixels;
    mix.matte_stride = matte->stride;
    // A missing value counts as 0. For example, T = 0.5 gives an offset of 128 and q = 0.25 gives
    // a gain of 64.
    mix.offset = FxTruncToInt(FxEvaluateOr<float>(m_threshold.Get(), t, 0.0f) * 256.0);
    mix.gain = FxTruncToInt(FxEvaluateOr<float>(m_softness.Get(), t, 0.0f) * 256.0);
    const int format = frames->out.format;

    // The colour map wins over an edge colour; with neither, kind keeps the value FxGreyMix starts
    // with.
    if (m_colour_map) {
        const FxFrameDesc* map = m_colour_map->Render(*record);
        // The map's pixels go to the mixer alongside the output's, so the map must share the
        // output's format.
        if (!Covers(map, frames->out) || map->format != format)
            return Fail();
        mix.kind = FxMixKind::kMap;
        mix.map = map->pixels;
        mix.map_stride = map->stride;
    } else if (m_edge_colour) {
        const FxColor c = m_edge_colour->Evaluate(t);
        mix.kind = FxMixKind::kEdge;
        if (format == FX_PIXFMT_YUV422) {
            const FxYuv yuv = FxRgbToYuv(c.r, c.g, c.b);
            const std::uint32_t y = Byte(yuv.y);
            // Two pixels of packed 4:2:2: the same luma byte twice, with the shared U and V
            // between them; white puts 255 in both luma bytes.
            mix.colour = y | Byte(yuv.u) << 8 | y << 16 | Byte(yuv.v) << 24;
        } else {
            // Blue is lowest, then green, red and an opaque 0xFF on top; pure red gives
            // 0xFFFF0000.
            mix.colour = Byte(c.b) | Byte(c.g) << 8 | Byte(c.r) << 16 | 0xFFu << 24;
        }
    }
    if (matte->bpp == 8) {
        if (bands)
            MixByBands(angle, mix);
        else
            m_mixer->MixGreyMatte(mix);
        return 1;
    }
    Mix32(mix, format);
    return 1;
}

void CFxAlphaMatteStage::MixByBands(float angle, const FxGreyMix& mix) {
    // Rows a band: at 1920 pixels a row the band stays in the first-level cache between
    // its drawing and its mix.
    constexpr int kBandRows = 16;
    const FxFrameSet& frames = *mix.frames;
    const int width = frames.out.width, height = frames.out.height;
    m_band.resize(static_cast<std::size_t>(width) * kBandRows);
    for (int first = 0; first < height; first += kBandRows) {
        // The last band may be shorter: 1080 rows make 67 full bands of 16 and one band of 8.
        const int rows = std::min(kBandRows, height - first);
        m_matte->DrawRows(angle, first, first + rows, m_band.data(), width);
        FxFrameSet part = frames;
        // Each frame is rebased to the band's first row and cut to its height, so the mixer sees a
        // small frame.
        for (FxFrameDesc* f : {&part.a, &part.b, &part.out}) {
            f->pixels = f->Row(first);
            f->height = rows;
        }
        // The copy keeps offset, gain, kind and colour; only the frames and the matte change.
        FxGreyMix band = mix;
        band.frames = &part;
        band.matte = m_band.data();
        band.matte_stride = width;
        m_mixer->MixGreyMatte(band);
    }
}

void CFxAlphaMatteStage::Mix32(const FxGreyMix& mix, int format) {
    FxFrameSet* f = mix.frames;
    const std::uint8_t* m = mix.matte;
    const int ms = mix.matte_stride;
    // Any output format other than YUV422 and RGB32 takes the RGB24 path; the stage accepts only
    // these three.
    switch (mix.kind) {
    case FxMixKind::kMap:
        if (format == FX_PIXFMT_YUV422)
            m_mixer->MapMixYuv422(f, m, ms, mix.map, mix.map_stride, mix.offset, mix.gain);
        else if (format == FX_PIXFMT_RGB32)
            m_mixer->MapMixRgb32(f, m, ms, mix.map, mix.map_stride, mix.offset, mix.gain);
        else
            m_mixer->MapMixRgb24(f, m, ms, mix.map, mix.map_stride, mix.offset, mix.gain);
        break;
    case FxMixKind::kEdge:
        if (format == FX_PIXFMT_YUV422)
            m_mixer->EdgeMixYuv422(f, m, ms, mix.offset, mix.gain, mix.colour);
        else if (format == FX_PIXFMT_RGB32)
            m_mixer->EdgeMixRgb32(f, m, ms, mix.offset, mix.gain, mix.colour);
        else
            m_mixer->EdgeMixRgb24(f, m, ms, mix.offset, mix.gain, mix.colour);
        break;
    case FxMixKind::kMatte:
        if (format == FX_PIXFMT_YUV422)
            m_mixer->MatteMixYuv422(f, m, ms, mix.offset, mix.gain);
        else if (format == FX_PIXFMT_RGB32)
            m_mixer->MatteMixRgb32(f, m, ms, mix.offset, mix.gain);
        else
            m_mixer->MatteMixRgb24(f, m, ms, mix.offset, mix.gain);
        break;
    }
}
