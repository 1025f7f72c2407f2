/*
 * Carries one effect's settings blocks, render record and preview frames between the host-facing
 * effect object and its driver. Blocks are checked by size, params offset and checksum; a bad one
 * is replaced by defaults, and TakeRenderFlags turns its flags into the record the driver renders
 * with. State goes from closed to prepared through Open and Prepare, or to preview through
 * BeginPreview and PreparePreview, and Close or EndPreview returns it to closed, releasing the
 * driver first whenever it was not closed. A change counter read from the common client tells the
 * effect when settings changed elsewhere, and Configure and the preset calls go to the dialogs
 * object when one was given.
 */
#include "fxcore/CFxEffectController.h"

#include <cstring>

#include "fxcore/CFxEffect.h"
#include "fxcore/CFxEffectDialogs.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxTrace.h"

namespace {

// Antialias and OverscanHandling before the effect's own defaults.
constexpr std::uint32_t kInitialSettingsFlags = FX_SETTINGS_ANTIALIAS | FX_SETTINGS_OVERSCAN;
// Trails and OverscanHandling are never on by default.
constexpr std::uint32_t kClearedSettingsFlags = FX_SETTINGS_TRAILS | FX_SETTINGS_OVERSCAN;
// The three render bits driven by settings; TakeRenderFlags clears them from the format's flags
// and sets each one the settings ask for.
constexpr std::uint32_t kSettingsRenderFlags = FX_RENDER_TRAILS | FX_RENDER_ANTIALIAS | FX_RENDER_REVERSE;

// Moves the pixel pointer to the other end and negates the stride: the same memory seen
// with the other row order.
void TurnOver(FxFrameDesc* frame) {
    // With no pixels or zero height only the stride is negated; with height 4 and stride 1600 the
    // pointer moves 3 × 1600 to the last row and the stride becomes −1600.
    if (frame->pixels && frame->height > 0)
        frame->pixels += static_cast<std::ptrdiff_t>(frame->height - 1) * frame->stride;
    frame->stride = -frame->stride;
}

}  // namespace

CFxEffectController::CFxEffectController(CFxEffect* owner, CFxEffectDialogs* dialogs)
    : m_owner(owner), m_dialogs(dialogs) {
    // Options are set before the counter is read, so a new controller starts with checksums on.
    Reset();
    // Reading the counter now keeps SettingsChanged false until the shared counter moves.
    SyncChangeCounter();
}

// Only the preview sources are freed here; the output frame always points at host memory.
CFxEffectController::~CFxEffectController() { FreePreviewSources(); }

void CFxEffectController::Reset() {
    m_option_mask = kFxOptionMaskReset;
    m_options = FX_CTRL_CHECKSUM;
}

void CFxEffectController::SyncChangeCounter() {
    CFxCommonClient* client = CFxCommonClient::Global();
    // A client without an update counter leaves m_update_id as it was.
    if (client && client->GetUpdateId())
        m_update_id = *client->GetUpdateId();
}

int CFxEffectController::SettingsChanged() const {
    CFxCommonClient* client = CFxCommonClient::Global();
    // No client or no counter means a change is never seen.
    return client && client->GetUpdateId() && *client->GetUpdateId() != m_update_id;
}

// With bit 0 of flags the owner deletes itself, and this controller with it, so no member may be
// touched after this call.
void CFxEffectController::DeleteEffect(std::uint32_t flags) {
    if (m_owner)
        m_owner->Destroy(flags);
}

int CFxEffectController::HasHostCallback() {
    const FxDialogRequest* request = m_owner ? m_owner->GetDialogRequest() : nullptr;
    return request && request->frame_callback;
}

int CFxEffectController::CallHostCallback(FxFrameDesc* frame, float t, int which) {
    const FxDialogRequest* request = m_owner ? m_owner->GetDialogRequest() : nullptr;
    return request && request->frame_callback ? request->frame_callback(frame, t, which) : 0;
}

// The block size is the header plus the driver's params, so it follows any change in the driver's
// params size.
std::uint32_t CFxEffectController::GetSettingsSize() { return m_driver->GetParamSize() + kFxSettingsHeaderSize; }

int CFxEffectController::InitSettings(FxSettingsBlock* block) {
    const std::uint32_t size = GetSettingsSize();
    FxSettingsHeader& header = block->header;
    header.size = size;
    header.stamp_counter = kFxStampUnset;
    header.stamp_time = kFxStampUnset;
    header.header_length = kFxSettingsHeaderUsed;
    header.params_offset = kFxSettingsHeaderSize;
    std::uint32_t flags = kInitialSettingsFlags;
    // The reserved tail of the params (between used and size) must read as zero.
    std::memset(block->Params(), 0, size - kFxSettingsHeaderSize);
    // The driver starts from antialias and overscan and may change them; trails and overscan are
    // cleared afterwards whatever it set.
    m_driver->InitParams(block->Params(), &flags);
    header.flags = flags & ~kClearedSettingsFlags;
    // The checksum is stored last, so it covers the flags just written.
    if (m_options & FX_CTRL_CHECKSUM)
        CFxCommonClient::StoreChecksum(block, size, &header.checksum);
    return 1;
}

bool CFxEffectController::BlockFits(const FxSettingsBlock* block) {
    // Only the size word is read before it is known to be right.
    return block && block->header.size == GetSettingsSize();
}

// Returns the block to run with: the host's block, reset in place when damaged, or a
// controller-owned block of defaults when the size is wrong.
FxSettingsBlock* CFxEffectController::SettingsFor(FxSettingsBlock* block) {
    if (!BlockFits(block)) {
        // A block of another size may be shorter than this effect's: it is neither read
        // nor reset in place. The effect runs with its defaults.
        FxReportError(FX_ERR_BAD_SETTINGS);
        const std::uint32_t size = GetSettingsSize();
        // The zeroed block belongs to the controller and stays until the next wrong-sized block
        // replaces it.
        m_own_block.reset(new std::uint8_t[size]());
        auto* own = reinterpret_cast<FxSettingsBlock*>(m_own_block.get());
        InitSettings(own);
        return own;
    }
    // A right-sized block is damaged when its params do not start right after the header or, with
    // checksums on, its checksum fails; it is then reset in place, so the host's block holds
    // defaults afterwards.
    const bool damaged = block->header.params_offset != kFxSettingsHeaderSize ||
                         ((m_options & FX_CTRL_CHECKSUM) && !CFxCommonClient::VerifyChecksum(block, block->header.size));
    if (damaged) {
        InitSettings(block);
        FxReportError(FX_ERR_BAD_SETTINGS);
    }
    return block;
}

// For a wrong-sized block the driver's defaults are built in a scratch buffer, giving the same
// flags SettingsFor's replacement block would carry.
std::uint32_t CFxEffectController::SettingsFlags(const FxSettingsBlock* block) {
    if (BlockFits(block))
        return block->header.flags;
    std::uint32_t flags = kInitialSettingsFlags;
    const std::uint32_t size = GetSettingsSize() - kFxSettingsHeaderSize;
    std::unique_ptr<std::uint8_t[]> params(new std::uint8_t[size]());
    m_driver->InitParams(reinterpret_cast<FxEffectParams*>(params.get()), &flags);
    return flags & ~kClearedSettingsFlags;
}

void CFxEffectController::TakeRenderFlags(FxSettingsBlock* block) {
    const std::uint32_t settings = block->header.flags;
    // Format bits other than the three settings-driven ones are kept, so preview and single-source
    // bits survive.
    std::uint32_t flags = m_format.flags & ~kSettingsRenderFlags;
    if (settings & FX_SETTINGS_TRAILS)
        flags |= FX_RENDER_TRAILS;
    if (settings & FX_SETTINGS_ANTIALIAS)
        flags |= FX_RENDER_ANTIALIAS;
    if (settings & FX_SETTINGS_REVERSE)
        flags |= FX_RENDER_REVERSE;
    m_record.flags = flags;
    // The record points into the block, so the block must outlive the prepared state.
    m_record.params = block->Params();
    m_record.block = block;
}

int CFxEffectController::Prepare(FxSettingsBlock* block) {
    // Preparing again while prepared releases the driver but leaves it open with its format;
    // Update takes this path.
    if (m_state != FX_CTRL_CLOSED) {
        m_driver->Release();
        m_state = FX_CTRL_CLOSED;
    }
    TakeRenderFlags(SettingsFor(block));
    if (m_driver->Prepare(&m_format, m_record.params)) {
        m_state = FX_CTRL_PREPARED;
        return 1;
    }
    // A failed prepare also closes the driver, so the next attempt must go through Open.
    Close();
    FxReportError(FX_ERR_FAILED);
    return 0;
}

int CFxEffectController::Open(const FxVideoFormat& format, FxSettingsBlock* block) {
    m_format = format;
    // The format is copied first, so the driver and every later Prepare share m_format; either
    // failure closes the driver.
    if (!m_driver->Open(&m_format) || !Prepare(block)) {
        Close();
        FxReportError(FX_ERR_FAILED);
        return 0;
    }
    return 1;
}

int CFxEffectController::Close() {
    // Release happens only when prepared or previewing; Close runs in every state.
    if (m_state != FX_CTRL_CLOSED)
        m_driver->Release();
    const int result = m_driver->Close();
    if (m_state == FX_CTRL_PREVIEW)
        FreePreviewSources();
    // The frames belong to the host.
    m_frames.a.pixels = nullptr;
    m_frames.b.pixels = nullptr;
    m_frames.out.pixels = nullptr;
    m_state = FX_CTRL_CLOSED;
    return result;
}

int CFxEffectController::Render(float t, std::uint32_t host_flags, FxFrameSet* frames) {
    // The field bits of the previous frame are replaced, never accumulated.
    m_record.flags = host_flags | (m_record.flags & ~FX_RENDER_FIELDS);
    if (!(m_record.flags & FX_RENDER_REVERSE)) {
        m_record.t = t;
        return m_driver->RenderFrame(&m_record, frames);
    }
    // Reverse runs time backwards, so t 0.25 renders at 0.75, and the two sources swap so the
    // transition runs from b to a; a single source has nothing to swap.
    m_record.t = 1.0f - t;
    if (m_options & FX_CTRL_SINGLE_SOURCE)
        return m_driver->RenderFrame(&m_record, frames);
    // The swapped set is local, so the host's frame set is left as given.
    FxFrameSet swapped{frames->b, frames->a, frames->out};
    return m_driver->RenderFrame(&m_record, &swapped);
}

std::uint32_t CFxEffectController::BeginPreview(FxFrameDesc* output, FxSettingsBlock* block, float duration,
                                                int use_host_frames) {
    // A preview starts only from the closed state.
    if (m_state != FX_CTRL_CLOSED || !output)
        return FX_ERR_FAILED;
    const bool single = (m_options & FX_CTRL_SINGLE_SOURCE) != 0;
    const int w = output->width;
    const int h = output->height;
    m_format = FxVideoFormat{};
    m_format.width = static_cast<std::uint16_t>(w);
    m_format.height = static_cast<std::uint16_t>(h);
    m_format.active_width = m_format.width;
    m_format.active_height = m_format.height;
    // Zero height gives an aspect of 1 instead of a division by zero.
    m_format.display_aspect = h ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
    m_format.pixel_aspect = 1.0f;
    m_format.duration = duration;
    m_format.flags = single ? FX_RENDER_PREVIEW | FX_RENDER_SINGLE_SOURCE : FX_RENDER_PREVIEW;
    m_format.pixel_format = FX_PIXFMT_RGB32;

    const bool flip = (m_options & FX_CTRL_FLIP_ROWS) != 0;
    m_frames.out = *output;
    // The output is turned over when its row order differs from the one the options ask for: a
    // negative stride with FX_CTRL_FLIP_ROWS off, or a positive one with it on.
    if ((output->stride < 0) != flip)
        TurnOver(&m_frames.out);
    // If either source fails to allocate, EndPreview frees what was allocated and no-memory is
    // reported.
    bool allocated = m_frames.a.Allocate(w, h, FX_PIXFMT_RGB32, 0) != 0;
    if (allocated && !single)
        allocated = m_frames.b.Allocate(w, h, FX_PIXFMT_RGB32, 0) != 0;
    if (!allocated) {
        EndPreview();
        FxReportError(FX_ERR_NO_MEMORY);
        return FX_ERR_NO_MEMORY;
    }
    if (flip) {
        TurnOver(&m_frames.a);
        if (!single)
            TurnOver(&m_frames.b);
    }
    if (single)
        m_frames.b = m_frames.a;
    if (!m_driver->Open(&m_format)) {
        EndPreview();
        FxReportError(FX_ERR_FAILED);
        return FX_ERR_FAILED;
    }
    // On failure PreparePreview has already ended the preview and reported the error.
    if (PreparePreview(block, duration) != 0)
        return FX_ERR_FAILED;
    // A t of −1 makes host-frame loading ask for a at 0 and b at 1.
    LoadPreviewSources(use_host_frames, -1.0f);
    return 0;
}

std::uint32_t CFxEffectController::PreparePreview(FxSettingsBlock* block, float duration) {
    if (m_state != FX_CTRL_CLOSED) {
        m_driver->Release();
        m_state = FX_CTRL_CLOSED;
    }
    m_format.duration = duration;
    // No checksum test: the dialog edits the block while it previews.
    FxSettingsBlock* settings = block;
    // A right-sized block is used as is, without a checksum test; a wrong-sized one gets defaults
    // through SettingsFor with checksums off for that call only, after which the options are
    // restored.
    if (!BlockFits(block)) {
        const std::uint32_t options = m_options;
        m_options &= ~FX_CTRL_CHECKSUM;
        settings = SettingsFor(block);
        m_options = options;
    }
    TakeRenderFlags(settings);
    // Success leaves the state PREVIEW, which both Close and EndPreview release from.
    if (m_driver->Prepare(&m_format, m_record.params)) {
        m_state = FX_CTRL_PREVIEW;
        return 0;
    }
    EndPreview();
    FxReportError(FX_ERR_FAILED);
    return FX_ERR_FAILED;
}

// Preview renders into the controller's own frames, with no host field bits.
int CFxEffectController::RenderPreview(float t) { return Render(t, 0, &m_frames); }

int CFxEffectController::LoadPreviewSources(int use_host_frames, float t) {
    const bool single = (m_options & FX_CTRL_SINGLE_SOURCE) != 0;
    if (use_host_frames) {
        // A negative t loads a at 0 and b at 1; otherwise both sources load at t.
        CallHostCallback(&m_frames.a, t < 0.0f ? 0.0f : t, 0);
        if (!single)
            CallHostCallback(&m_frames.b, t < 0.0f ? 1.0f : t, 1);
        return 1;
    }
    CFxCommonClient* client = CFxCommonClient::Global();
    // Without a client no placeholder loads and 0 is returned.
    if (!client)
        return 0;
    client->LoadPlaceholder(&m_frames.a, TRUE);
    if (!single)
        client->LoadPlaceholder(&m_frames.b, FALSE);
    return 1;
}

int CFxEffectController::EndPreview() {
    if (m_state != FX_CTRL_CLOSED)
        m_driver->Release();
    // Unlike Close, the sources are freed in every state.
    m_driver->Close();
    FreePreviewSources();
    m_frames.out.pixels = nullptr;
    m_state = FX_CTRL_CLOSED;
    return 1;
}

void CFxEffectController::FreePreviewSources() {
    // Equal pointers are noted first so a shared buffer is freed once; two null pointers count as
    // shared and free nothing.
    const bool shared = m_frames.b.pixels == m_frames.a.pixels;
    if (m_frames.a.pixels)
        m_frames.a.Free();
    if (m_frames.b.pixels && !shared)
        m_frames.b.Free();
    // Both descriptors are cleared, so a second call frees nothing.
    m_frames.a = FxFrameDesc{};
    m_frames.b = FxFrameDesc{};
}

int CFxEffectController::Configure(HWND parent, std::uint32_t preview_rate, float preview_duration,
                                   FxSettingsBlock* block) {
    // Without a dialogs object Configure and both preset calls answer 0.
    return m_dialogs ? m_dialogs->Configure(*this, parent, preview_rate, preview_duration, block) : 0;
}

int CFxEffectController::LoadPreset(int index, char* name_out, FxSettingsBlock* block, const char* kind) {
    return m_dialogs ? m_dialogs->LoadPreset(*this, index, name_out, block, kind) : 0;
}

int CFxEffectController::SavePreset(const char* name, FxSettingsBlock* block, const char* kind) {
    return m_dialogs ? m_dialogs->SavePreset(*this, name, block, kind) : 0;
}
