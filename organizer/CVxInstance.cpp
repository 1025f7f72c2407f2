/*
 * Adapts an editor's video-effect calls to the effect host m_host. Render checks the render record
 * and settings and opens the host for a frame format. It keeps the host open while the render key
 * (frame size, field use, settings stamp, client update id, module name) stays the same, then
 * describes the editor's bottom-up 24-bit buffers as frame descriptors and renders. Configure
 * closes any open render and runs the settings window on a copy, which it writes back when
 * accepted and when it fits. While the window runs, its preview frames come from the editor's
 * frame callback through VxDrawEditorFrame. Render and Configure both run under m_mutex.
 */
#include "organizer/CVxInstance.h"

#include <algorithm>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "organizer/VxOverscan.h"
#include "runtime/Zrl.h"

namespace {

void RecordCVxInstance(DWORD code) { FxReportError(code); }

// Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded to 16.
int RowBytes24(int width) { return (3 * width + 3) & ~3; }

// A bottom-up 24-bit frame of the editor: the descriptor addresses the top image row,
// which is the last row in memory.
FxFrameDesc EditorFrame(const std::uint8_t* pixels, int width, int height) {
    FxFrameDesc frame;
    frame.format = FX_PIXFMT_RGB24;
    frame.width = width;
    frame.height = height;
    frame.bpp = 24;
    // With width 5 and height 3 the row is 16 bytes, so pixels start 32 bytes in, at the last row
    // in memory, and the -16 stride walks down the image.
    frame.stride = -RowBytes24(width);
    frame.pixels = const_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(height - 1) * RowBytes24(width);
    return frame;
}

// The packed DIB of a frame callback as a frame descriptor; false when it is missing or
// of a size or depth that cannot be read.
bool DibFrame(const void* dib, FxFrameDesc* out) {
    if (!dib)
        return false;
    VxBitmapHeader header;
    std::memcpy(&header, dib, sizeof(header));
    // Only an uncompressed 24- or 32-bit picture with positive sides within VX_MAX_CALLBACK_SIDE
    // passes; the pixels are taken to follow the header struct directly.
    if (header.size < sizeof(header) || header.width <= 0 || header.height <= 0 ||
        header.width > VX_MAX_CALLBACK_SIDE || header.height > VX_MAX_CALLBACK_SIDE || header.compression != 0 ||
        (header.bit_count != 24 && header.bit_count != 32))
        return false;
    const int bytes = header.bit_count / 8;
    // A 32-bit picture 10 pixels wide has 40-byte rows; a 24-bit one 5 wide has 16.
    const int row = (bytes * header.width + 3) & ~3;
    auto* pixels = const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(dib)) + sizeof(VxBitmapHeader);
    out->format = bytes == 3 ? FX_PIXFMT_RGB24 : FX_PIXFMT_RGB32;
    out->width = header.width;
    out->height = header.height;
    out->bpp = header.bit_count;
    out->stride = -row;
    out->pixels = pixels + static_cast<std::ptrdiff_t>(header.height - 1) * row;
    return true;
}

std::uint32_t CurrentUpdateId() {
    const CFxCommonClient* client = CFxCommonClient::Global();
    const volatile DWORD* id = client ? client->GetUpdateId() : nullptr;
    // Read through the volatile pointer on each call; 0 when there is no client or no id.
    return id ? *id : 0;
}

}  // namespace

bool VxSettingsRecordValid(const FxPresetRecord& record) {
    // The capacity must fit the adapter's buffer, the sizes must fit the capacity, and a module
    // must be named.
    return record.capacity <= VX_SETTINGS_SIZE && FxPresetSizesValid(record, record.capacity) &&
           !FxPresetModuleName(record).empty();
}

bool VxRenderRecordValid(const VxRenderRecord& record) {
    if (!record.header || !record.destination || !record.source_a || !record.source_b)
        return false;
    // The three buffers are read and written as 24-bit rows: any other layout would be
    // read past its end.
    const VxBitmapHeader& header = *record.header;
    if (header.bit_count != 24 || header.compression != 0)
        return false;
    const std::int32_t width = header.width, height = header.height;
    return width > 0 && height > 0 && width <= VX_MAX_RENDER_SIDE && height <= VX_MAX_RENDER_SIDE;
}

float VxProgress(float progress) {
    // NaN and infinities count as 0; everything else is clamped to 0..1.
    if (!std::isfinite(progress))
        return 0.0f;
    return std::clamp(progress, 0.0f, 1.0f);
}

CVxInstance::CVxInstance() {
    // The buffer starts zeroed, so if the host fills in no defaults, record_size stays 0 and
    // GetDefaults reports failure.
    m_default_buffer.reset(new (std::nothrow) std::uint8_t[VX_SETTINGS_SIZE]());
    if (!m_default_buffer) {
        RecordCVxInstance(FX_ERR_NO_MEMORY);
        return;
    }
    m_default = reinterpret_cast<FxPresetRecord*>(m_default_buffer.get());
    m_default->capacity = VX_SETTINGS_SIZE;
    m_host.GetDefaults(m_default);
}

CVxInstance::~CVxInstance() { ReleaseRender(); }

int CVxInstance::GetDefaults(FxPresetRecord* record) {
    if (!record || !m_default || m_default->record_size == 0)
        return 0;
    // Copies the full VX_SETTINGS_SIZE bytes, so record must have room for that many.
    std::memcpy(record, m_default, VX_SETTINGS_SIZE);
    record->capacity = VX_SETTINGS_SIZE;
    return 1;
}

CVxInstance::RenderKey CVxInstance::KeyOf(const VxRenderRecord& record, const FxPresetRecord& settings,
                                          int field_type) const {
    // Any change in these fields makes Render close the host and open it again.
    RenderKey key;
    key.width = record.header->width;
    key.height = record.header->height;
    key.fields = field_type != VX_FIELD_NONE;
    key.stamp[0] = settings.stamp_counter;
    key.stamp[1] = settings.stamp_time;
    key.update_id = CurrentUpdateId();
    key.module = FxPresetModuleName(settings);
    return key;
}

template <typename EditorRecord>
FxPresetRecord* CVxInstance::SettingsOf(const EditorRecord& record) {
    // A record without settings uses the defaults, which are null if their allocation failed.
    FxPresetRecord* settings = record.settings ? record.settings : m_default;
    if (!settings || !VxSettingsRecordValid(*settings)) {
        RecordCVxInstance(FX_ERR_BAD_SETTINGS);
        return nullptr;
    }
    return settings;
}

int CVxInstance::Render(const VxRenderRecord* record, int field_type) {
    CVxLockGuard lock(m_mutex);
    // When the lock is not obtained, 0 is returned without reporting an error.
    if (!lock.Locked())
        return 0;
    if (!record || !VxRenderRecordValid(*record)) {
        RecordCVxInstance(FX_ERR_FAILED);
        return 0;
    }
    FxPresetRecord* settings = SettingsOf(*record);
    if (!settings)
        return 0;
    // Any other field type renders whole frames.
    if (field_type != VX_FIELD_UPPER && field_type != VX_FIELD_LOWER)
        field_type = VX_FIELD_NONE;

    const RenderKey key = KeyOf(*record, *settings, field_type);
    // A failed initialisation is tried again only when something it depended on changed;
    // until then every frame refused reports its error again.
    if (m_failed && key == m_failed_key) {
        RecordCVxInstance(m_failed_error);
        return 0;
    }
    if (!m_initialised || !(key == m_key)) {
        ReleaseRender();
        if (!InitRender(*record, settings, field_type)) {
            m_failed = true;
            m_failed_key = key;
            CFxCommonClient* client = CFxCommonClient::Global();
            // The client's own error is kept when it has one; otherwise FX_ERR_FAILED.
            m_failed_error = client && client->GetError() ? client->GetError() : FX_ERR_FAILED;
            // The effect has shown why it refused this frame; the adapter shows it for the
            // frames refused after it.
            if (client && m_host.OpenRefusedByEffect())
                client->ClearError();
            return 0;
        }
        m_failed = false;
        // The key is stored only after a successful open, so a failed one leaves the next frame to
        // try again.
        m_key = key;
    }

    const int width = record->header->width, height = record->header->height;
    m_frames.a = EditorFrame(record->source_a, width, height);
    m_frames.b = EditorFrame(record->source_b, width, height);
    m_frames.out = EditorFrame(record->destination, width, height);
    // Upper and lower fields share one key, so the field flags are set again on every frame rather
    // than taken from the opened format.
    std::uint32_t flags = m_format.flags & ~FX_RENDER_FIELDS;
    if (field_type == VX_FIELD_UPPER)
        flags |= FX_RENDER_FIELD2;
    else if (field_type == VX_FIELD_LOWER)
        flags |= FX_RENDER_FIELD1;
    // The editor's progress is cleaned through VxProgress before it reaches the host.
    return m_host.Render(VxProgress(record->progress), flags, settings, &m_frames);
}

FxVideoFormat VxRenderFormat(int width, int height, int field_type) {
    // A field halves the vertical scale: for a 720 x 243 upper field the table is asked about 720
    // x 486, and its vertical underscan is halved.
    int y_divisor = 1;
    const int x_divisor = 1;
    std::uint32_t flags = 0;
    if (field_type == VX_FIELD_UPPER) {
        y_divisor = 2;
        flags = FX_RENDER_FIELD2;
    } else if (field_type == VX_FIELD_LOWER) {
        y_divisor = 2;
        flags = FX_RENDER_FIELD1;
    }
    FxVideoFormat format{};
    format.width = static_cast<std::uint16_t>(width);
    format.height = static_cast<std::uint16_t>(height);
    format.stage_mode = 0;
    format.flags = flags;
    format.pixel_format = FX_PIXFMT_RGB24;
    float pixel_aspect = 1.0f;
    VxRect active{0, 0, width, height};
    const FxCommonEntryPoints* entries = FxCommonEntries();
    std::int16_t underscan[4] = {};
    // The table knows full frames: a field looks up the frame it belongs to.
    const DWORD key = static_cast<DWORD>(height * y_divisor) << 16 | static_cast<DWORD>(width * x_divisor);
    if (entries && entries->FXSCheckVideoFormat && entries->FXSCheckVideoFormat(key, &pixel_aspect, underscan)) {
        const VxRect table{underscan[0] / x_divisor, underscan[1] / y_divisor, underscan[2] / x_divisor,
                           underscan[3] / y_divisor};
        active = VxGetOverscanRect(width, height, &table, x_divisor, y_divisor);
    } else {
        pixel_aspect = 1.0f;
    }
    format.active_x = static_cast<std::uint16_t>(active.x);
    format.active_y = static_cast<std::uint16_t>(active.y);
    format.active_width = static_cast<std::uint16_t>(active.width);
    format.active_height = static_cast<std::uint16_t>(active.height);
    format.pixel_aspect = pixel_aspect;
    // For example, a 720 x 243 field with pixel aspect 0.9 gives 720 / 243 / 2 × 0.9, about 1.333.
    format.display_aspect = static_cast<float>(width) / static_cast<float>(height) / static_cast<float>(y_divisor) *
                            pixel_aspect;
    format.duration = 0.0f;
    return format;
}

int CVxInstance::InitRender(const VxRenderRecord& record, FxPresetRecord* settings, int field_type) {
    m_format = VxRenderFormat(record.header->width, record.header->height, field_type);
    if (!m_host.Open(&m_format, settings)) {
        RecordCVxInstance(FX_ERR_FAILED);
        return 0;
    }
    m_initialised = true;
    // Puts back the default floating-point environment after the host opened, whatever Open left
    // in it.
    std::fesetenv(FE_DFL_ENV);
    return 1;
}

void CVxInstance::ReleaseRender() {
    // Does nothing when no render is open, so it can be called more than once.
    if (!m_initialised)
        return;
    m_host.Close();
    m_initialised = false;
}

int CVxInstance::DrawPreviewFrame(FxFrameDesc* frame, float t, int which) {
    // Frames exist only while Configure runs its window; at other times this returns 0.
    return m_configure ? VxDrawEditorFrame(*m_configure, frame, t, which) : 0;
}

int VxFrameIndex(std::uint32_t frame_count, float t) {
    // With 10 frames and t = 0.5: last is 9, and 9 × 0.5 + 0.5 = 5 truncates to index 5; t = 1
    // gives 9, and no frames gives 0.
    if (frame_count == 0)
        return 0;
    const double last = static_cast<double>(std::min<std::uint32_t>(frame_count, INT_MAX) - 1);
    const double index = std::trunc(last * static_cast<double>(VxProgress(t)) + 0.5);
    return static_cast<int>(std::min(index, last));
}

int VxDrawEditorFrame(const VxConfigureRecord& configure, FxFrameDesc* frame, float t, int which) {
    if (!frame || !frame->pixels)
        return 0;
    const int index = VxFrameIndex(configure.frame_count, t);
    // With swap set, which 0 reads clip B and 1 reads clip A.
    const int swapped = configure.swap ? 1 - which : which;
    const int clip = swapped ? VX_CLIP_B : VX_CLIP_A;

    bool drawn = false;
    if (configure.callback) {
        // Each frame fetch is wrapped in its own open and close calls.
        configure.callback(0, configure.cookie, 0, VX_CALLBACK_OPEN);
        FxFrameDesc source;
        if (DibFrame(configure.callback(clip, configure.cookie, index, VX_CALLBACK_FRAME), &source))
            drawn = ZrlConvertScaleImage(frame, &source) == ZRL_OK;
        configure.callback(0, configure.cookie, 0, VX_CALLBACK_CLOSE);
    }
    // The placeholder is drawn when there is no callback, the picture cannot be read or the
    // conversion fails; which 0 asks for the first placeholder.
    if (!drawn) {
        if (CFxCommonClient* client = CFxCommonClient::Global())
            client->LoadPlaceholder(frame, which == 0 ? TRUE : FALSE);
    }
    frame->SetOpaqueAlpha();
    // 1 whenever the frame had pixels, placeholder or not.
    return 1;
}

int CVxInstance::Configure(const VxConfigureRecord* record) {
    CVxLockGuard lock(m_mutex);
    if (!lock.Locked())
        return 0;
    // Closing here forces the next Render to open the host again, even if its key is unchanged.
    ReleaseRender();
    if (!record) {
        RecordCVxInstance(FX_ERR_FAILED);
        return 0;
    }
    FxPresetRecord* settings = SettingsOf(*record);
    if (!settings)
        return 0;
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[VX_SETTINGS_SIZE]());
    if (!buffer) {
        RecordCVxInstance(FX_ERR_NO_MEMORY);
        return 0;
    }
    auto* edited = reinterpret_cast<FxPresetRecord*>(buffer.get());
    // Only record_size bytes are copied; the rest of the zeroed buffer stays zero.
    std::memcpy(edited, settings, settings->record_size);
    edited->capacity = VX_SETTINGS_SIZE;

    m_configure = record;
    const bool accepted = Run(edited, static_cast<HWND>(record->parent),
                              static_cast<float>(record->frame_count) * kVxSecondsPerFrame, record->frame_count) == IDOK;
    m_configure = nullptr;
    // The window keeps the record whole and within its buffer; an editor record too small
    // for the effect chosen keeps what it had.
    if (accepted && record->settings) {
        if (VxSettingsRecordValid(*edited) && edited->record_size <= record->settings->capacity) {
            // The copy would overwrite the editor's own capacity, so it is saved and put back.
            const std::uint32_t capacity = record->settings->capacity;
            std::memcpy(record->settings, edited, edited->record_size);
            record->settings->capacity = capacity;
        } else {
            RecordCVxInstance(FX_ERR_FAILED);
        }
    }
    // 1 even when the window was cancelled or the result was not written back; 0 only for the
    // failures above.
    return 1;
}
