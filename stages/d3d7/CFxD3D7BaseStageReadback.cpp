// Read-back of the rendered picture into RGB32 and YUV 4:2:2 frames: the resolve of a
// supersampled target, the pixel doubling of the half-size modes, and the edge pass over
// the captured outlines.

#include <algorithm>

#include "fxcore/FxTrace.h"
#include "platform/d3d7/Surface.h"
#include "platform/base/EdgeGuard.h"
#include "runtime/FxTexConverterSet.h"
#include "runtime/Zrl.h"
#include "stages/d3d7/CFxD3D7BaseStage.h"
#include "stages/d3d7/FxAreaResolve.h"
#include "stages/d3d7/FxStageResults.h"

namespace {

bool HalfSizedCFxD3D7BaseStageReadback(std::uint32_t mode) { return mode == FX_STAGE_MODE_HALF || mode == FX_STAGE_MODE_QUICK; }

}  // namespace

bool CFxD3D7BaseStage::SupersampleActive() const {
    return (m_effective_flags & kFxStageSupersample) && !(m_effective_flags & FX_STAGE_DEV_HWAA) && m_aa_known &&
           m_aa_on;
}

FxFrameSize CFxD3D7BaseStage::ReadArea() const {
    if (SupersampleActive())
        return m_target_size;
    return HalfSizedCFxD3D7BaseStageReadback(m_mode) ? m_half : m_frame;
}

bool CFxD3D7BaseStage::LockTarget(DDSURFACEDESC2& desc) {
    if (!m_target)
        return false;
    RestoreSurfaces();
    desc = {};
    desc.dwSize = sizeof(desc);
    // Only the part a download reads comes back from the renderer.
    const FxFrameSize area = ReadArea();
    RECT rect{0, 0, area.width, area.height};
    return SUCCEEDED(m_target->Lock(&rect, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)) && desc.lpSurface;
}

void CFxD3D7BaseStage::UnlockTarget() {
    const FxFrameSize area = ReadArea();
    RECT rect{0, 0, area.width, area.height};
    m_target->Unlock(&rect);
    RestoreSurfaces();
}

void CFxD3D7BaseStage::Resolve(const DDSURFACEDESC2& target, std::uint8_t* out, std::int32_t out_stride) {
    // The locked target is already a copy in memory (the device reads it back on Lock):
    // it is resolved where it stands.
    FxAreaAverage(static_cast<const std::uint8_t*>(target.lpSurface), target.lPitch, m_target_size.width,
                  m_target_size.height, out, out_stride, m_frame.width, m_frame.height);
}

int CFxD3D7BaseStage::Download(FxFrameDesc* out) {
    if (!out)
        return kFxFailed;
    // The read-back buffers and the edge pass allocate.
    const int result = zn::GuardEdge(kFxFailed, [&] {
        int code = kFxFailed;
        if (out->format == FX_PIXFMT_RGB32)
            code = DownloadRGB32(out);
        else if (out->format == FX_PIXFMT_YUV422)
            code = DownloadYUV422(out);
        if (code == 0 && m_mode == FX_STAGE_MODE_FULL && !m_outline.Empty())
            AntialiasEdges(*out);
        return code;
    });
    // A capture that this mode's download does not use ends with the frame, and so does
    // the frame's hold on the context.
    m_outline.Clear();
    m_frame_context.reset();
    return result;
}

bool CFxD3D7BaseStage::ReadStraight(const FxFrameDesc& out) {
    // The renderer's own target can write the frame's rows itself: no copy in between.
    auto* target = dynamic_cast<zn::d3d7::Surface*>(m_target);
    if (!target || out.stride < m_frame.width * 4)
        return false;
    RestoreSurfaces();
    const RECT area{0, 0, m_frame.width, m_frame.height};
    const bool read = SUCCEEDED(target->ReadInto(area, out.pixels, static_cast<std::size_t>(out.stride)));
    RestoreSurfaces();
    return read;
}

int CFxD3D7BaseStage::DownloadRGB32(FxFrameDesc* out) {
    if (!out || !out->pixels || out->format != FX_PIXFMT_RGB32 || out->width < m_frame.width ||
        out->height < m_frame.height)
        return kFxFailed;
    if (!SupersampleActive() && !HalfSizedCFxD3D7BaseStageReadback(m_mode) && ReadStraight(*out))
        return 0;
    DDSURFACEDESC2 desc;
    if (!LockTarget(desc))
        return kFxFailed;
    const auto* target = static_cast<const std::uint8_t*>(desc.lpSurface);
    if (SupersampleActive()) {
        Resolve(desc, out->pixels, out->stride);
    } else if (HalfSizedCFxD3D7BaseStageReadback(m_mode)) {
        for (int i = 0; i < m_half.height; ++i) {
            const auto* src = reinterpret_cast<const std::uint32_t*>(target + static_cast<std::ptrdiff_t>(i) * desc.lPitch);
            auto* row0 = reinterpret_cast<std::uint32_t*>(out->Row(2 * i));
            auto* row1 = reinterpret_cast<std::uint32_t*>(out->Row(2 * i + 1));
            for (int j = 0; j < m_half.width; ++j)
                row0[2 * j] = row0[2 * j + 1] = row1[2 * j] = row1[2 * j + 1] = src[j];
        }
    } else {
        ZrlLiveTable.ZrlCopyRows(out->pixels, out->stride, target, desc.lPitch, m_frame.width * 4, m_frame.height);
    }
    UnlockTarget();
    return 0;
}

int CFxD3D7BaseStage::DownloadYUV422(FxFrameDesc* out) {
    if (!out || !out->pixels || out->format != FX_PIXFMT_YUV422 || out->width < m_frame.width ||
        out->height < m_frame.height)
        return kFxFailed;
    DDSURFACEDESC2 desc;
    if (!LockTarget(desc))
        return kFxFailed;
    const auto* target = static_cast<const std::uint8_t*>(desc.lpSurface);
    const int width = m_frame.width, height = m_frame.height;
    m_readback.resize(static_cast<std::size_t>(width) * height * 4);
    if (SupersampleActive()) {
        Resolve(desc, m_readback.data(), width * 4);
        ZrlLiveTable.ZrlRgb32ToYuv422(width, height, out->pixels, out->stride, m_readback.data(), width * 4);
    } else if (HalfSizedCFxD3D7BaseStageReadback(m_mode)) {
        const std::uint8_t* source = target;
        std::int32_t pitch = desc.lPitch;
        if (m_mode == FX_STAGE_MODE_HALF && !m_outline.Empty()) {
            // The edge pass works on a copy: the locked target is only for reading.
            pitch = m_half.width * 4;
            ZrlLiveTable.ZrlCopyRows(m_readback.data(), pitch, target, desc.lPitch, pitch, m_half.height);
            FxFrameDesc half;
            half.format = FX_PIXFMT_RGB32;
            half.width = m_half.width;
            half.height = m_half.height;
            half.bpp = 32;
            half.stride = pitch;
            half.pixels = m_readback.data();
            AntialiasEdges(half);
            source = m_readback.data();
        }
        FxTexConverters.FxRgb32ToYuv422Doubled(m_half.width, m_half.height, source, pitch, out->pixels, out->stride);
    } else {
        ZrlLiveTable.ZrlRgb32ToYuv422(width, height, out->pixels, out->stride, target, desc.lPitch);
    }
    UnlockTarget();
    return 0;
}

void CFxD3D7BaseStage::AntialiasEdges(const FxFrameDesc& frame) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    // The edge pass reads depth inside the frame only.
    std::int32_t right = frame.width, bottom = frame.height;
    if (m_depth && SUCCEEDED(m_depth->GetSurfaceDesc(&desc))) {
        right = std::min(right, static_cast<std::int32_t>(desc.dwWidth));
        bottom = std::min(bottom, static_cast<std::int32_t>(desc.dwHeight));
    }
    FxOutlineDepthAreas(m_outline, frame.width, frame.height, m_outline_areas);
    for (FxPixelArea& area : m_outline_areas) {
        area.right = std::min(area.right, right);
        area.bottom = std::min(area.bottom, bottom);
        if (area.Empty())
            area = {};
    }
    const std::size_t count = m_outline_areas.size();
    // Only the depth around the outlines comes back from the renderer: the segments go
    // in the pass's order, in runs whose areas are read together while their bounding
    // box holds little beyond them.
    // Runs that together would read more than the bounding box of every area read that
    // box once instead.
    constexpr std::int64_t kSlack = 16 * 1024;
    const auto join = [](const FxPixelArea& a, const FxPixelArea& b) {
        if (a.Empty() || b.Empty())
            return a.Empty() ? b : a;
        return FxPixelArea{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                           std::max(a.bottom, b.bottom)};
    };
    struct Run {
        std::size_t first, end;
        FxPixelArea area;
    };
    std::vector<Run> runs;
    FxPixelArea all;
    std::int64_t read = 0;
    for (std::size_t first = 0, end = 0; first < count; first = end) {
        FxPixelArea area = m_outline_areas[first];
        for (end = first + 1; end < count; ++end) {
            const FxPixelArea& next = m_outline_areas[end];
            const FxPixelArea both = join(area, next);
            if (both.Size() > area.Size() + next.Size() + kSlack)
                break;
            area = both;
        }
        runs.push_back({first, end, area});
        all = join(all, area);
        read += area.Size();
    }
    if (read > all.Size())
        runs.assign(1, Run{0, count, all});
    for (const Run& run : runs) {
        if (!AntialiasEdgesOver(frame, run.area, run.first, run.end)) {
            // Without a readable depth buffer no edge can be shown visible: the pass ends.
            FxTrace("Antialiasing skipped: depth buffer not readable\n");
            break;
        }
    }
    m_outline.Clear();
}

bool CFxD3D7BaseStage::AntialiasEdgesOver(const FxFrameDesc& frame, const FxPixelArea& area, std::size_t first,
                                          std::size_t end) {
    if (!m_depth)
        return false;
    FxDepthView depth;
    depth.bits_per_pixel = 32;
    if (area.Empty()) {
        // No depth to read: the segments' walks fail every depth test.
        static constexpr std::uint32_t kNone = 0;
        depth.bits = reinterpret_cast<const std::uint8_t*>(&kNone);
        FxAntialiasEdges(m_outline, frame, depth, first, end);
        return true;
    }
    RECT rect{area.left, area.top, area.right, area.bottom};
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    if (FAILED(m_depth->Lock(&rect, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)) || !desc.lpSurface)
        return false;
    depth.bits = static_cast<const std::uint8_t*>(desc.lpSurface);
    depth.pitch = desc.lPitch;
    depth.bits_per_pixel = desc.ddpfPixelFormat.dwZBufferBitDepth == 16 ? 16 : 32;
    depth.left = area.left;
    depth.top = area.top;
    depth.width = area.right;
    depth.height = area.bottom;
    FxAntialiasEdges(m_outline, frame, depth, first, end);
    m_depth->Unlock(&rect);
    return true;
}
