#pragma once

// Sits between the host interface of CFxEffect and the effect's render driver: owns the
// settings protocol (layout, defaults, checksum, stamp), maps the common settings to
// render flags, swaps the sources for Reverse, renders host frames and previews, and
// hands the configuration dialog and the preset operations to the effect's dialogs.
//
// Called on the host's thread; no locks of its own (errors go through the client).

#include <cstdint>
#include <memory>

#include "fxcore/CFxEffectControllerBase.h"
#include "fxcore/CFxEffectDriver.h"
#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxSettingsBlock.h"
#include "fxcore/FxSettingsView.h"

class CFxEffect;
class CFxEffectDialogs;

// Bits of the controller's options.
enum FX_CTRL : std::uint32_t {
    FX_CTRL_CHECKSUM = 0x1,       // keep and test the block's checksum
    FX_CTRL_SINGLE_SOURCE = 0x2,  // the effect draws only source A
    FX_CTRL_FLIP_ROWS = 0x4,      // preview frames are made bottom-up
};

inline constexpr std::uint32_t kFxOptionMaskReset = 0xFFFFFF92;

enum FX_CTRL_STATE : std::uint32_t {
    FX_CTRL_CLOSED = 0,
    FX_CTRL_PREPARED = 1,  // for host frames
    FX_CTRL_PREVIEW = 2,
};

class CFxEffectController : public CFxEffectControllerBase {
public:
    // owner: the effect object this controller is part of (NULL for one that stands alone);
    // dialogs: its configuration operations (NULL: none).
    explicit CFxEffectController(CFxEffect* owner, CFxEffectDialogs* dialogs = nullptr);
    ~CFxEffectController() override;
    CFxEffectController(const CFxEffectController&) = delete;
    CFxEffectController& operator=(const CFxEffectController&) = delete;

    void SetRenderDriver(CFxEffectDriver* driver) override { m_driver = driver; }
    int HasHostCallback() override;
    std::uint32_t BeginPreview(FxFrameDesc* output, FxSettingsBlock* block, float duration,
                               int use_host_frames) override;
    std::uint32_t PreparePreview(FxSettingsBlock* block, float duration) override;
    int RenderPreview(float t) override;
    int EndPreview() override;
    int LoadPreviewSources(int use_host_frames, float t) override;

    // The host's frame callback of the current dialog request; 0 when there is none.
    virtual int CallHostCallback(FxFrameDesc* frame, float t, int which);
    virtual std::uint32_t GetSettingsSize();
    // Header and defaults into a host buffer of GetSettingsSize bytes; 1.
    virtual int InitSettings(FxSettingsBlock* block);
    // Prepares the driver for the block's settings; non-zero on success. A damaged block
    // is reset and FX_ERR_BAD_SETTINGS recorded; preparing goes on with the defaults.
    virtual int Prepare(FxSettingsBlock* block);
    // host_flags: only the field bits of the host's request.
    virtual int Render(float t, std::uint32_t host_flags, FxFrameSet* frames);
    // Destroys the owning effect object (bit 0: frees it).
    void DeleteEffect(std::uint32_t flags);
    // The driver's Open with format, then Prepare(block); both undone on failure.
    int Open(const FxVideoFormat& format, FxSettingsBlock* block);
    int Close();
    // Through the effect's dialogs; 0 without them.
    int LoadPreset(int index, char* name_out, FxSettingsBlock* block, const char* kind);
    int SavePreset(const char* name, FxSettingsBlock* block, const char* kind);
    int Configure(HWND parent, std::uint32_t preview_rate, float preview_duration, FxSettingsBlock* block);
    void SetDialogs(CFxEffectDialogs* dialogs) { m_dialogs = dialogs; }
    void Reset();
    void SyncChangeCounter();
    int SettingsChanged() const;

    // The FX_SETTINGS flags the block would be prepared with (the defaults' for a block
    // of the wrong size).
    std::uint32_t SettingsFlags(const FxSettingsBlock* block);

    CFxEffectDriver* GetRenderDriver() const { return m_driver; }
    std::uint32_t GetOptionMask() const { return m_option_mask; }
    void SetOptionMask(std::uint32_t mask) { m_option_mask = mask; }
    std::uint32_t GetOptions() const { return m_options; }
    void SetOptions(std::uint32_t options) { m_options = options; }
    std::uint32_t GetState() const { return m_state; }
    FxVideoFormat& Format() { return m_format; }
    const FxFrameRecord& GetFrameRecord() const { return m_record; }

    // A block the controller may read: its size field is GetSettingsSize and its params
    // offset 1044. Blocks of another size are never read past their size word.
    bool BlockFits(const FxSettingsBlock* block);

private:
    // The block to prepare with: the host's when sound (reset in place when damaged),
    // else the controller's own defaults.
    FxSettingsBlock* SettingsFor(FxSettingsBlock* block);
    void TakeRenderFlags(FxSettingsBlock* block);
    void FreePreviewSources();

    CFxEffect* m_owner;
    CFxEffectDialogs* m_dialogs;
    CFxEffectDriver* m_driver = nullptr;
    std::uint32_t m_update_id = 0;
    std::uint32_t m_option_mask = kFxOptionMaskReset;
    std::uint32_t m_options = FX_CTRL_CHECKSUM;
    FxVideoFormat m_format{};
    FxFrameSet m_frames{};
    FxFrameRecord m_record{};
    std::uint32_t m_state = FX_CTRL_CLOSED;
    // Defaults used in place of a host block of the wrong size.
    std::unique_ptr<std::uint8_t[]> m_own_block;
};
