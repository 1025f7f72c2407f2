/*
 * Fits a loaded picture to a layer's prepared frame and draws it there. Load takes an image file
 * or a bitmap resource into an RGB32 picture. SetFormat, called from Prepare, allocates a cleared
 * drawing and chooses the view: the active area when fitting, else the whole frame. It then
 * resizes the picture once to the size its rotation or shake needs, folding in aspect and vertical
 * mirroring. Draw refits margins once and turns or shifts the picture into the view. Release frees
 * the picture, so a later preparation fails until Load runs again.
 */
#include "effects/alpha/CFxPictureLayer.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxSettingsBlock.h"
#include "platform/gdi/Gdi.h"
#include "runtime/Zrl.h"

namespace {

constexpr DWORD kErrImageFile = 508;

// A fitted side: at least 1, at most the fitted limit.
int FittedSide(double value) {
    // Example: 0.4 gives 1, 721.7 gives 721, and 20000 gives 16384.
    const int side = FxTruncToInt(value);
    return side < 1 ? 1 : (side > kFxLayerMaxFittedSide ? kFxLayerMaxFittedSide : side);
}

bool ActiveAreaInside(const FxVideoFormat& f) {
    return f.active_width > 0 && f.active_height > 0 && f.active_x + f.active_width <= f.width &&
           f.active_y + f.active_height <= f.height;
}

}  // namespace

CFxPictureLayer::CFxPictureLayer() = default;

CFxPictureLayer::~CFxPictureLayer() {
    FxFreeFrame(m_frame);
    FreePicture();
}

void CFxPictureLayer::FreePicture() { FxFreeFrame(m_picture); }

void CFxPictureLayer::SetShake(CFxVec2Value* shake, float amplitude_x, float amplitude_y) {
    m_shake.Assign(shake);
    // Signs are dropped, and non-finite amplitudes become 0.
    m_shake_x = std::isfinite(amplitude_x) ? std::fabs(amplitude_x) : 0.0f;
    m_shake_y = std::isfinite(amplitude_y) ? std::fabs(amplitude_y) : 0.0f;
}

int CFxPictureLayer::Notify(std::uint32_t event, void* argument) {
    // A bitwise & notifies both tracks whatever the first returns.
    const int tracks =
        FxNotifyElement(m_shake.Get(), event, argument) & FxNotifyElement(m_rotation.Get(), event, argument);
    switch (event) {
    case FX_EVENT_PREPARE:
    case FX_EVENT_STAGE_READY:
        return CFxLayer::Notify(event, argument) & tracks;
    default:
        CFxLayer::Notify(event, argument);
        // For other events, the layer's own result is dropped.
        return tracks;
    }
}

void CFxPictureLayer::Release() {
    CFxLayer::Release();
    FxFreeFrame(m_frame);
    FreePicture();
    m_shake.Reset();
    m_rotation.Reset();
    m_drawn = 0;
}

FxLayerFields CFxPictureLayer::Fields() const {
    return {(m_format.flags & FX_RENDER_FIELDS) != 0, (m_format.flags & FX_RENDER_FIELD2) != 0};
}

int CFxPictureLayer::Load(const char* source, std::uint32_t flags) {
    FreePicture();
    m_flags = flags;
    CFxCommonClient* client = CFxCommonClient::Global();
    // Values up to 0xFFFF are resource ids carried in the pointer.
    if (reinterpret_cast<std::uintptr_t>(source) > 0xFFFF) {
        m_picture = FxFrameDesc{};
        m_picture.format = FX_PIXFMT_RGB32;
        m_picture.bpp = 32;
        const auto load = client ? client->GetEntryPoints().FXSLoadImageBuffer : nullptr;
        if (!load || !load(&m_picture, source) || !m_picture.pixels) {
            m_picture.pixels = nullptr;
            if (client)
                client->ReportError(kErrImageFile, source);
            return 0;
        }
        return 1;
    }
    HBITMAP bitmap = client ? client->LoadBitmap(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(source))) : nullptr;
    const int loaded = bitmap ? m_picture.FromBitmap(bitmap, FX_PIXFMT_RGB32, 32) : 0;
    // The bitmap is deleted whether or not its conversion worked.
    if (bitmap)
        DeleteObject(bitmap);
    if (!loaded) {
        m_picture.pixels = nullptr;
        FxReportError(FX_ERR_BITMAP_LOAD);
        return 0;
    }
    return 1;
}

int CFxPictureLayer::SetFormat(const FxVideoFormat* format) {
    m_format = *format;
    FxFreeFrame(m_frame);
    if (!m_frame.Allocate(format->width, format->height, DrawingFormat(), 0)) {
        m_frame.pixels = nullptr;
        FxReportError(FX_ERR_NO_MEMORY);
        return 0;
    }
    for (int y = 0; y < m_frame.height; ++y)
        std::memset(m_frame.Row(y), 0, static_cast<std::size_t>(m_frame.width) * (m_frame.bpp / 8));

    // A host's active area that does not lie inside the frame is treated as the whole frame.
    m_view = m_frame;
    // Once cleared here, m_fit stays 0 until SetFit sets it again.
    if ((format->active_x == 0 && format->active_y == 0) || !ActiveAreaInside(*format))
        m_fit = 0;
    if (m_fit) {
        m_view.width = format->active_width;
        m_view.height = format->active_height;
        // Example: height 576, active height 540 and active_y 16 start the view at row 20.
        m_view.pixels = m_frame.Row(format->height - format->active_height - format->active_y) +
                        (m_frame.bpp / 8) * format->active_x;
        m_margins_drawn = 0;
    }

    // The size the picture must have so that its motion never uncovers the view.
    const double w = m_view.width;
    double h = m_view.height;
    double W = w, H = h;
    if (m_static && m_rotation) {
        const double a = m_rotation->Evaluate(0.0f);
        const double c = std::isfinite(a) ? std::fabs(std::cos(a)) : 1.0;
        const double s = std::isfinite(a) ? std::fabs(std::sin(a)) : 0.0;
        // Example: a 720 × 576 view fixed at 30° gives 911.5 + 0.9 → 912 by 858.8 + 0.9 → 859; the
        // 0.9 rounds up any fraction above 0.1.
        W = w * c + h * s + 0.9;
        H = w * s + h * c + 0.9;
    } else if (m_static && m_shake) {
        W = 2.0 * m_shake_x + w + 0.9;
        H = 2.0 * m_shake_y + h + 0.9;
    } else if (!m_static) {
        if (format->flags & FX_RENDER_FIELDS) {
            // In field rendering each drawn row stands for two picture rows, as in RowsAngle's row
            // scale, so the height and the vertical shake double.
            h *= 2.0;
            m_shake_y *= 2.0f;
        }
        if (m_rotation) {
            // Any angle needs the diagonal: 720 × 576 gives 922.05 + 0.9 → 922 a side.
            W = H = std::sqrt(w * w + h * h) + 0.9;
        } else if (m_shake) {
            W = 2.0 * m_shake_x + w + 0.9;
            H = 2.0 * m_shake_y + h + 0.9;
        } else {
            H = h;
        }
    }
    int target_w = FittedSide(W), target_h = FittedSide(H);

    if (!m_picture.pixels || m_picture.width <= 0 || m_picture.height <= 0) {
        FxReportError(FX_ERR_FAILED);
        return 0;
    }
    if (m_flags & FX_LAYER_KEEP_ASPECT) {
        double r = static_cast<double>(m_picture.width) / m_picture.height;
        if (format->pixel_aspect != 0.0f && std::isfinite(format->pixel_aspect))
            r /= format->pixel_aspect;
        // The side too short for the picture's ratio grows so the picture covers the target: a 400
        // × 300 picture on 720 × 576 square pixels widens to 768.
        if (r * target_h > target_w)
            target_w = FittedSide(r * target_h + 0.5);
        else if (target_w / r > target_h)
            target_h = FittedSide(target_w / r + 0.5);
    }

    // A horizontal mirror is a half turn plus a vertical mirror.
    std::uint32_t flags = m_flags;
    m_extra_angle = 0.0f;
    if (flags & FX_LAYER_FLIP_H) {
        // The half turn is added to the angle in Draw and RowsAngle, and FLIP_V is toggled.
        m_extra_angle = std::numbers::pi_v<float>;
        flags ^= FX_LAYER_FLIP_V;
    }
    FxFrameDesc source = m_picture;
    if (flags & FX_LAYER_FLIP_V) {
        // A bottom-up view of the picture: last row first, negative stride, no copy.
        source.pixels = m_picture.Row(m_picture.height - 1);
        source.stride = -m_picture.stride;
    }
    FxFrameDesc resized{};
    if (!ResizePicture(source, &resized, target_w, target_h) || !resized.pixels) {
        FxReportError(FX_ERR_FAILED);
        return 0;
    }
    // From here on, m_picture is the resized form; the loaded one is gone.
    FreePicture();
    m_picture = resized;
    return 1;
}

int CFxPictureLayer::ResizePicture(const FxFrameDesc& source, FxFrameDesc* resized, int width, int height) {
    if (!resized->Allocate(width, height, FX_PIXFMT_RGB32, 0)) {
        resized->pixels = nullptr;
        FxReportError(FX_ERR_NO_MEMORY);
        return 0;
    }
    if (ZrlConvertScaleImage(resized, &source) != ZRL_OK) {
        FxFreeFrame(*resized);
        return 0;
    }
    return 1;
}

void CFxPictureLayer::Rotate(const FxFrameDesc& destination, const FxFrameDesc& source, float angle) {
    FxLayerRotate(destination, source, angle, Fields(), FxLayerPixels::kWhole32);
}

void CFxPictureLayer::Shift(const FxFrameDesc& destination, const FxFrameDesc& source, float dx, float dy) {
    FxLayerShift(destination, source, dx, dy, m_extra_angle != 0.0f, Fields(), FxLayerPixels::kWhole32);
}

int CFxPictureLayer::Draw(const FxFrameRecord& request) {
    if (!m_frame.pixels || !m_picture.pixels)
        return 0;
    // Margins are drawn once per preparation, since SetFormat clears m_margins_drawn when fitting.
    if (m_fit && !m_margins_drawn) {
        Refit();
        m_margins_drawn = 1;
    }
    // Rotation wins over shake; with neither, a zero shift still copies the picture into the view.
    if (m_rotation) {
        Rotate(m_view, m_picture, m_rotation->Evaluate(request.t) + m_extra_angle);
    } else if (m_shake) {
        const FxVec2 d = m_shake->Evaluate(request.t);
        Shift(m_view, m_picture, d.x, d.y);
    } else {
        Shift(m_view, m_picture, 0.0f, 0.0f);
    }
    return 1;
}
