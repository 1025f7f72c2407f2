#include "scene/CFxAviTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fxcore/CFxStage.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxErrors.h"

namespace {

// Fields a clip may take for one unit of t: about twice the longest clip opened, and a
// float whose rounding still fits an int.
constexpr float kMaxFieldsPerUnit = 2147483520.0f;

// The whole part of a field position; 0 when it is not finite, held within what a field
// number and the first field can add up to.
long long FieldNumber(float position) {
    if (!std::isfinite(position))
        return 0;
    const double whole = std::trunc(static_cast<double>(position));
    return static_cast<long long>(std::clamp(whole, -1e15, 1e15));
}

}  // namespace

CFxAviTexture::CFxAviTexture() {
    CoInitialize(nullptr);
    AVIFileInit();
}

CFxAviTexture::~CFxAviTexture() {
    Close();
    AVIFileExit();
}

void CFxAviTexture::Close() {
    if (m_decoder)
        AVIStreamGetFrameClose(m_decoder);
    if (m_stream)
        AVIStreamRelease(m_stream);
    m_decoder = nullptr;
    m_stream = nullptr;
    m_dib = nullptr;
    m_last_field = -1;
    m_last_frame = -1;
    m_field_count = 0;
}

int CFxAviTexture::Open(const FxVideoFormat* format, const char* path, std::uint32_t flags, std::uint32_t mip) {
    Close();
    m_flags = flags;
    m_mip = mip;
    if (!path || AVIStreamOpenFromFile(&m_stream, path, streamtypeVIDEO, 0, OF_SHARE_DENY_WRITE, nullptr) != AVIERR_OK) {
        m_stream = nullptr;
        FxReportError(FX_ERR_AVI_LOAD);
        return 0;
    }
    BITMAPINFOHEADER wanted{};
    wanted.biSize = sizeof(wanted);
    wanted.biPlanes = 1;
    wanted.biCompression = BI_RGB;
    wanted.biBitCount = 32;
    m_decoder = AVIStreamGetFrameOpen(m_stream, &wanted);
    if (!m_decoder) {
        wanted.biBitCount = 24;
        m_decoder = AVIStreamGetFrameOpen(m_stream, &wanted);
    }
    AVISTREAMINFO info{};
    const bool described = m_decoder && AVIStreamInfo(m_stream, &info, sizeof(info)) == AVIERR_OK;
    const LONG width = info.rcFrame.right;
    const LONG height = info.rcFrame.bottom;
    // A clip without frames would leave no field to show (and the wrap-around without
    // end); sizes must fit the texture's 16-bit size.
    if (!described || info.dwLength == 0 || info.dwRate == 0 || info.dwScale == 0 || width <= 0 || height <= 0 ||
        width > 0xFFFF || height > 0xFFFF || info.dwLength > 0x3FFFFFFF) {
        Close();
        FxReportError(FX_ERR_AVI_LOAD);
        return 0;
    }

    const int bytes = wanted.biBitCount / 8;
    m_bits = wanted.biBitCount;
    m_picture_aspect = static_cast<float>(width) / static_cast<float>(height);
    m_aspect = m_picture_aspect;
    m_frame.format = bytes == 4 ? FX_PIXFMT_RGB32 : FX_PIXFMT_RGB24;
    m_frame.bpp = wanted.biBitCount;
    m_frame.width = width;
    m_frame.height = height;
    m_frame.stride = -((bytes * width + 3) & ~3);  // bottom-up
    // A clip of one row has no second field: it shows its whole frames.
    if (height < 2)
        m_flags &= ~FX_AVI_FIELDS;
    if (m_flags & FX_AVI_FIELDS) {
        m_frame.height /= 2;
        m_frame.stride *= 2;
    }
    m_width = static_cast<std::uint16_t>(m_frame.width);
    m_height = static_cast<std::uint16_t>(m_frame.height);

    m_field_count = static_cast<int>(2 * info.dwLength);
    if ((flags & FX_AVI_TIMING_MASK) == FX_AVI_TIMING_WHOLE) {
        m_fields_per_unit = static_cast<float>(m_field_count);
        m_first_field = 0;
    } else {
        const float duration = format && format->duration != 0.0f ? format->duration : 1.0f;
        float n = duration * static_cast<float>(info.dwRate) / static_cast<float>(info.dwScale) * 2.0f;
        // Held to what an int field number can count (a huge rate or an odd duration).
        if (!(n >= 0.0f))
            n = 0.0f;
        n = std::min(n, kMaxFieldsPerUnit);
        m_fields_per_unit = n;
        const int rounded = static_cast<int>(std::trunc(n + 0.5f));
        switch (flags & FX_AVI_TIMING_MASK) {
            case FX_AVI_TIMING_CENTRE: m_first_field = (m_field_count - rounded) / 2; break;
            case FX_AVI_TIMING_END: m_first_field = m_field_count - rounded; break;
            default: m_first_field = 0; break;
        }
    }
    return 1;
}

void CFxAviTexture::SetColorKey(bool enable, const FxColorKeyParams& params) {
    m_key_enabled = enable ? 1 : 0;
    m_key = params;
    m_format_b = enable ? 8 : 0;
}

int CFxAviTexture::FieldAt(float t) const {
    if (m_field_count <= 0)
        return 0;
    long long field = m_still ? m_field_count / 2 : FieldNumber(m_fields_per_unit * t + 0.5f) + m_first_field;
    if (field < 0 || field >= m_field_count) {
        // The remainder gives what adding or subtracting the count until inside gives.
        if (m_flags & FX_AVI_WRAP)
            field = ((field % m_field_count) + m_field_count) % m_field_count;
        else
            field = field < 0 ? 0 : m_field_count - 1;
    }
    if (!(m_flags & FX_AVI_FIELDS))
        field &= ~1LL;
    return static_cast<int>(field);
}

int CFxAviTexture::CreateResources(const FxStageReadyArgs& ready) {
    if (!m_decoder)
        return 0;
    m_created = 1;
    m_texture_size[0] = m_width;
    m_texture_size[1] = m_height;
    std::int32_t levels = static_cast<std::int32_t>(m_mip);
    const std::uint32_t bits = m_key_enabled ? 32 : m_bits;
    if (ready.stage->CreateTexture(m_texture_size, bits, m_format_b, &levels, 0, &m_texture, &m_rect) != 0 ||
        !m_texture) {
        FxReportError(FX_ERR_TEXTURE_CREATE);
        return 0;
    }
    m_aspect = m_picture_aspect * (ready.format ? ready.format->pixel_aspect : 1.0f);
    // A new texture has no picture yet.
    m_last_field = -1;
    return 1;
}

bool CFxAviTexture::ShowField(CFxStage* stage, int field) {
    const int frame = field / 2;
    if (frame != m_last_frame || !m_dib) {
        m_dib = AVIStreamGetFrame(m_decoder, frame);
        m_last_frame = m_dib ? frame : -1;
        if (!m_dib) {
            FxReportError(FX_ERR_AVI_LOAD);
            return false;
        }
    }
    const auto* header = static_cast<const BITMAPINFOHEADER*>(m_dib);
    const int bytes = header->biBitCount / 8;
    const std::ptrdiff_t row_bytes = ((static_cast<std::ptrdiff_t>(header->biWidth) * header->biBitCount + 31) / 32) * 4;
    const int rows = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    const std::uint8_t* bits =
        static_cast<const std::uint8_t*>(m_dib) + header->biSize + std::size_t{header->biClrUsed} * 4;
    // The first picture row, and the step to the next one below it.
    const std::uint8_t* top = bits;
    std::ptrdiff_t step = row_bytes;
    if (header->biHeight > 0) {
        top = bits + (rows - 1) * row_bytes;
        step = -row_bytes;
    }
    if (m_flags & FX_AVI_FIELDS) {
        if (field % 2 == 0)
            top += step;
        step *= 2;
    }
    FxFrameDesc upload = m_frame;
    if (m_key_enabled) {
        m_keyed.resize(static_cast<std::size_t>(m_frame.width) * m_frame.height * 4);
        FxColorKeyToAlpha(m_key, m_frame.width, m_frame.height, top, bytes, step, m_keyed.data(), m_frame.width * 4);
        upload.format = FX_PIXFMT_RGB32;
        upload.bpp = 32;
        upload.stride = m_frame.width * 4;
        upload.pixels = m_keyed.data();
    } else {
        upload.stride = static_cast<std::int32_t>(step);
        upload.pixels = const_cast<std::uint8_t*>(top);
    }
    stage->UploadTexture(m_texture, &upload);
    return true;
}

int CFxAviTexture::Select(FxTexCoordRect* out, const FxDrawContext& context, std::uint32_t texture_stage) {
    if (m_decoder && m_texture) {
        const int field = FieldAt(context.t);
        if (field != m_last_field) {
            ShowField(context.stage, field);
            // A frame that failed to decode is not tried again every frame.
            m_last_field = field;
        }
    }
    return CFxTexture::Select(out, context, texture_stage);
}
