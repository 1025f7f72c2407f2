#pragma once

// An AVI clip played in step with the transition. The picture changes only when the
// field (or frame) to show changes; each one is decoded from the clip by its number.

#include <vector>

#include "platform/vfw/Vfw.h"
#include "runtime/FxFrameDesc.h"
#include "scene/CFxTexture.h"
#include "scene/FxColorKey.h"

struct FxVideoFormat;

// Clip flags: timing in bits 0-1, then wrap and field mode.
enum FX_AVI : std::uint32_t {
    FX_AVI_TIMING_WHOLE = 0,   // the whole clip over t = 0..1
    FX_AVI_TIMING_START = 1,   // real time from the start of the clip
    FX_AVI_TIMING_CENTRE = 2,  // real time, centred in the clip
    FX_AVI_TIMING_END = 3,     // real time, ending with the clip
    FX_AVI_TIMING_MASK = 3,
    FX_AVI_WRAP = 0x4000,       // fields outside the clip wrap around (else clamp)
    FX_AVI_FIELDS = 0x8000,     // each field is a picture of half height
};

class CFxAviTexture : public CFxTexture {
public:
    CFxAviTexture();
    ~CFxAviTexture() override;

    // 1, or 0 with FX_ERR_AVI_LOAD recorded: the file does not open as an AVI video
    // stream, has no frame, or its frames cannot be decoded at 32 or 24 bits. Field mode
    // needs two rows: a clip of one row shows its whole frames.
    int Open(const FxVideoFormat* format, const char* path, std::uint32_t flags, std::uint32_t mip);
    void Close();

    // Keyed frames are uploaded as 32-bit pictures whose alpha is used.
    void SetColorKey(bool enable, const FxColorKeyParams& params);
    // Shows the middle of the clip whatever t is.
    void SetStill(bool still) { m_still = still ? 1 : 0; }

    int Select(FxTexCoordRect* out, const FxDrawContext& context, std::uint32_t texture_stage) override;
    int CreateResources(const FxStageReadyArgs& ready) override;

    // The field shown at t (before decoding): in 0..field count - 1, even without field mode.
    int FieldAt(float t) const;
    int GetFieldCount() const { return m_field_count; }
    int GetFirstField() const { return m_first_field; }
    float GetFieldsPerUnit() const { return m_fields_per_unit; }
    float GetAspect() const { return m_aspect; }
    const FxFrameDesc& GetUploadFrame() const { return m_frame; }

private:
    bool ShowField(CFxStage* stage, int field);

    PAVISTREAM m_stream = nullptr;
    PGETFRAME m_decoder = nullptr;
    std::uint32_t m_flags = 0;
    float m_fields_per_unit = 0.0f;
    int m_first_field = 0;
    int m_field_count = 0;
    std::uint32_t m_still = 0;
    int m_last_field = -1;
    int m_last_frame = -1;
    const void* m_dib = nullptr;  // the decoder's picture of m_last_frame
    float m_picture_aspect = 1.0f;
    float m_aspect = 1.0f;
    FxFrameDesc m_frame{};
    std::uint32_t m_key_enabled = 0;
    FxColorKeyParams m_key{};
    std::vector<std::uint8_t> m_keyed;  // 32-bit rows of keyed frames
};
