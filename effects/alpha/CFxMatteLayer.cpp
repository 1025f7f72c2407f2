/*
 * Keeps the matte layer's picture and drawing 8-bit. LoadFromTag reads a grey matte item checked
 * by MeasureTag, ResizePicture resamples it with one spare row, and Rotate and Shift hand the
 * shared layer routines the 8-bit pixel kind. RowsAngle and DrawRows let a caller draw bands of an
 * animated turn itself, but only when the view is the whole frame and every turned corner lands
 * inside the picture. Refit, called by Draw once per preparation, fills the margins around the
 * active area with grey ramps.
 */
#include "effects/alpha/CFxMatteLayer.h"

#include <cmath>
#include <cstring>

#include "fxcore/CFxTagStream.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxTagFormat.h"
#include "runtime/Zrl.h"
#include "runtime/kernels/Resize.h"

int CFxMatteLayer::LoadFromTag(CFxTagStream* item, std::uint32_t flags) {
    // The old picture goes first, so every refusal below leaves the layer with none.
    FreePicture();
    m_flags = flags;
    FxMatteTagSize size;
    if (!MeasureTag(item, &size)) {
        FxReportError(FX_ERR_IMAGE_FORMAT);
        return 0;
    }
    if (!m_picture.Allocate(static_cast<int>(size.width), static_cast<int>(size.height), FX_PIXFMT_GRAY8, 8)) {
        m_picture.pixels = nullptr;
        FxReportError(FX_ERR_NO_MEMORY);
        return 0;
    }
    if (!ReadTag(item, size, m_picture.pixels)) {
        FreePicture();
        FxReportError(FX_ERR_IMAGE_FORMAT);
        return 0;
    }
    return 1;
}

bool CFxMatteLayer::MeasureTag(CFxTagStream* item, FxMatteTagSize* size) {
    if (!item || FxTagType(item->GetId()) != kFxMatteTagType)
        return false;
    const FxTagEntry& entry = item->GetEntry();
    const std::uint32_t width = entry.attributes[0], height = entry.attributes[1];
    // Capping both sides at 4096 keeps the byte count far within 32 bits.
    if (width < 1 || height < 1 || width > kFxLayerMaxSide || height > kFxLayerMaxSide)
        return false;
    // Example: a 301 × 200 item pads its rows to 304 bytes and needs 60800 bytes of data.
    const DWORD bytes = ((width + 3) & ~3u) * height;
    if (item->GetSize() < bytes)
        return false;
    *size = {width, height, bytes};
    return true;
}

bool CFxMatteLayer::ReadTag(CFxTagStream* item, const FxMatteTagSize& size, void* buffer) {
    return item && buffer && item->ReadAt(0, buffer, size.bytes) == size.bytes;
}

int CFxMatteLayer::Resample(FxFrameDesc* destination, const FxFrameDesc& source) {
    // source.bpp / 8 is the step between source pixels, so only the first byte of each is
    // averaged.
    return zn::runtime::ResizeFirstByte(destination->pixels, destination->width, destination->height,
                                        destination->stride, source.pixels, source.width, source.height,
                                        source.stride, source.bpp / 8);
}

int CFxMatteLayer::ResizePicture(const FxFrameDesc& source, FxFrameDesc* resized, int width, int height) {
    // A spare row: the turn reads whole words at single bytes.
    if (!resized->Allocate(width, height + 1, FX_PIXFMT_GRAY8, 8)) {
        resized->pixels = nullptr;
        FxReportError(FX_ERR_NO_MEMORY);
        return 0;
    }
    // The spare row stays allocated but lies beyond the declared height.
    resized->height = height;
    if (Resample(resized, source) != ZRL_OK) {
        FxFreeFrame(*resized);
        return 0;
    }
    return 1;
}

void CFxMatteLayer::Rotate(const FxFrameDesc& destination, const FxFrameDesc& source, float angle) {
    FxLayerRotate(destination, source, angle, Fields(), FxLayerPixels::kMatte8);
}

bool CFxMatteLayer::RowsAngle(float t, float* angle) const {
    if (m_static || m_converting || !m_rotation || !m_frame.pixels || !m_picture.pixels)
        return false;
    // The bands write the whole frame, so the view must be the whole frame; a fitted active area
    // refuses.
    if (m_view.pixels != m_frame.pixels || m_view.width != m_frame.width || m_view.height != m_frame.height)
        return false;
    if (!FxLayerTurnOnCaller(m_frame, FxLayerPixels::kMatte8))
        return false;
    // The frame's corner pixel centres turned into the picture, a pixel in from its edges:
    // then every sample lies inside (the fixed-point steps stray far less than a pixel).
    *angle = m_rotation->Evaluate(t) + m_extra_angle;
    if (!std::isfinite(*angle))
        return false;
    const FxLayerFields fields = Fields();
    const double c = std::cos(static_cast<double>(*angle)), s = std::sin(static_cast<double>(*angle));
    // With fields, each output row spans two picture rows, and the second field lies half a row
    // lower.
    const double row_scale = fields.interlaced ? 2.0 : 1.0, row_offset = fields.interlaced && fields.second ? 0.5 : 0.0;
    // Example: a 720 × 576 frame at angle 0 over a 1000 × 1000 picture maps its corners to columns
    // 140.5 and 859.5 and rows 212.5 and 787.5, all inside 1..999.
    for (const double x : {0.5 - m_frame.width / 2.0, m_frame.width / 2.0 - 0.5})
        for (const double row : {0.5, m_frame.height - 0.5}) {
            const double y = (row - m_frame.height / 2.0 + row_offset) * row_scale;
            const double col_in = m_picture.width / 2.0 + c * x - s * y, row_in = m_picture.height / 2.0 + s * x + c * y;
            if (!(col_in >= 1.0 && col_in <= m_picture.width - 1.0 && row_in >= 1.0 && row_in <= m_picture.height - 1.0))
                return false;
        }
    return true;
}

void CFxMatteLayer::DrawRows(float angle, int first, int end, std::uint8_t* out, int out_stride) const {
    FxLayerRotateMatteRows(m_view, m_picture, angle, Fields(), first, end, out, out_stride);
}

void CFxMatteLayer::Shift(const FxFrameDesc& destination, const FxFrameDesc& source, float dx, float dy) {
    FxLayerShift(destination, source, dx, dy, m_extra_angle != 0.0f, Fields(), FxLayerPixels::kMatte8);
}

namespace {

std::uint8_t Grey(std::uint32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// (n * floor(0xFF0000 / size)) >> 16: the ramp value n steps in from the edge.
std::uint32_t Ramp(std::uint32_t n, std::uint32_t size) { return (n * (0xFF0000u / size)) >> 16; }

// (k * floor(margin * 65536 / rows)) >> 16: how far a side ramp reaches on row k.
std::uint32_t Reach(std::uint32_t k, std::uint32_t margin, std::uint32_t rows) {
    // Example: for row 2 of an 8-row margin 40 columns wide, (40 << 16) / 8 = 327680, times 2 and
    // shifted down 16, reaches 10 columns; 64 bits keep margin << 16 from overflowing.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(k) * ((static_cast<std::uint64_t>(margin) << 16) / rows)) >> 16);
}

// One row of a top or bottom margin: the left ramp over `left` columns, the right ramp
// over `right` columns, the row value between.
void MarginRow(std::uint8_t* row, std::uint32_t width, std::uint32_t L, std::uint32_t R, std::uint32_t left,
               std::uint32_t right, std::uint32_t value) {
    // The right ramp counts from 1 at the last column, the left from 0 at the first.
    for (std::uint32_t x = 0; x < width; ++x)
        row[x] = Grey(value);
    for (std::uint32_t j = 0; j < left && j < width; ++j)
        row[j] = Grey(Ramp(j, L));
    for (std::uint32_t n = 1; n <= right && n <= width; ++n)
        row[width - n] = Grey(Ramp(n, R));
}

}  // namespace

void CFxMatteLayer::Refit() {
    // L and R are the columns left and right of the active area; active_y counts from the far end,
    // as in SetFormat's view, so T rows precede the active rows and B rows follow them.
    const std::uint32_t width = static_cast<std::uint32_t>(m_frame.width);
    const std::uint32_t active_w = m_format.active_width, active_h = m_format.active_height;
    const std::uint32_t L = m_format.active_x;
    const std::uint32_t R = width - active_w - L;
    const std::uint32_t B = m_format.active_y;
    const std::uint32_t T = static_cast<std::uint32_t>(m_frame.height) - active_h - B;

    // Row k of the top margin takes Ramp(k, T), rising from 0 at row 0, while its side ramps widen
    // with k toward the full margins.
    for (std::uint32_t k = 0; k < T; ++k)
        MarginRow(m_frame.Row(static_cast<int>(k)), width, L, R, L ? Reach(k, L, T) : 0, R ? Reach(k, R, T) : 0,
                  Ramp(k, T));

    // Active rows copy their side margins from the row above; with no row above, the
    // first takes the full horizontal ramps.
    for (std::uint32_t k = 0; k < active_h; ++k) {
        const int y = static_cast<int>(T + k);
        std::uint8_t* row = m_frame.Row(y);
        if (y == 0) {
            for (std::uint32_t j = 0; j < L; ++j)
                row[j] = Grey(Ramp(j, L));
            for (std::uint32_t j = 0; j < R; ++j)
                row[width - 1 - j] = Grey(Ramp(j, R));
            continue;
        }
        const std::uint8_t* above = m_frame.Row(y - 1);
        // The side margins of the active rows repeat the row above, so the last top-margin row's
        // side ramps run down the whole area.
        std::memcpy(row, above, L);
        std::memcpy(row + (width - R), above + (width - R), R);
    }

    for (std::uint32_t k = 0; k < B; ++k) {
        // n counts down, so the row beside the active area gets the highest value and the last row
        // gets 0.
        const std::uint32_t n = B - 1 - k;
        MarginRow(m_frame.Row(static_cast<int>(T + active_h + k)), width, L, R, L ? Reach(n, L, B) : 0,
                  R ? Reach(n, R, B) : 0, Ramp(n, B));
    }
}
