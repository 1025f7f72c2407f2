/*
 * A Direct3D 7 render stage that owns the DirectDraw object, the IDirect3D7 interface, an
 * offscreen render target, an optional depth buffer and the device, and brackets each frame with
 * BeginScene and EndScene. Init and Close run DoInit and DoClose through zn::GuardEdge, with
 * kFxFailed as the fallback result. DoInit checks the format, then either resets the existing
 * device in place or does a FullInit. FullInit claims the stage through the init record's
 * registerStage, opens the device, builds surfaces, sets render states and reads caps; any failure
 * sends it through ReleaseDevice. ReleaseDevice undoes all of this, including the claim, and
 * OnReset, OnClose and OnDeviceOpened are hooks that return 0 here.
 */
#include "stages/d3d7/CFxD3D7BaseStage.h"

#include <algorithm>
#include <cstring>

#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxTrace.h"
#include "platform/base/EdgeGuard.h"
#include "platform/d3d7/DirectDraw.h"
#include "stages/d3d7/FxDepthFormat.h"
#include "stages/d3d7/FxStageResults.h"

namespace {

// Releases a non-null interface and nulls it, so the several release paths (ReleaseDevice, then
// the destructor) never release one twice.
template <typename T>
void ReleaseAndClearCFxD3D7BaseStage(T*& object) {
    if (object)
        object->Release();
    object = nullptr;
}

// Narrows each side to 16 bits, so values above 65535 would wrap.
FxFrameSize Size(std::uint32_t width, std::uint32_t height) {
    return {static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
}

// Doubles each side but caps it separately: 400 x 300 gives 800 x 600, while 600 x 500 gives 1024
// x 768, so the aspect ratio is not kept once a cap applies.
FxFrameSize SupersampleSize(std::uint32_t width, std::uint32_t height) {
    return Size(width <= 512 ? 2 * width : 1024, height <= 384 ? 2 * height : 768);
}

}  // namespace

CFxD3D7BaseStage::CFxD3D7BaseStage(FxRegisterStageRoutine release_routine) : m_release_routine(release_routine) {
    // Sets the diagonal of the texture matrix to 1.
    for (int i = 0; i < 4; ++i)
        m_texture_matrix.m[i][i] = 1.0f;
}

CFxD3D7BaseStage::~CFxD3D7BaseStage() {
    // The final class has released the device through its hooks; only plain references
    // can be left after a failure.
    m_frame_context.reset();
    ReleaseInterfaces();
}

int CFxD3D7BaseStage::Init(const FxVideoFormat* format) {
    return zn::GuardEdge(kFxFailed, [&] { return DoInit(format); });
}

int CFxD3D7BaseStage::Close() {
    return zn::GuardEdge(kFxFailed, [&] { return DoClose(); });
}

int CFxD3D7BaseStage::Activate() { return 0; }

int CFxD3D7BaseStage::Deactivate() {
    m_frame_context.reset();
    return 0;
}

int CFxD3D7BaseStage::TestDevice() {
    // The stage fails when there is no DirectDraw object or its cooperative level reports anything
    // but DD_OK.
    if (!m_ddraw || m_ddraw->TestCooperativeLevel() != DD_OK)
        return kFxFailed;
    return 0;
}

std::uint32_t CFxD3D7BaseStage::GetCaps() { return 1; }

int CFxD3D7BaseStage::BeginFrame(const FxVideoFormat* format) {
    if (!m_device)
        return kFxFailed;
    if (format) {
        // Bits 16 and 17 of the flags carry the field. The first frame after ResetEffectState,
        // with the latch at -1, latches them. m_same_field stays true only while fields are active
        // and the bits match the latch. For example, 0x20000 gives parity 1 and 0x10000 gives
        // parity 0.
        const std::int32_t bits = static_cast<std::int32_t>(format->flags & 0x30000);
        if (m_field_latch == -1) {
            m_field_latch = bits;
            m_field_active = bits != 0;
        }
        m_same_field = m_field_active && bits == m_field_latch;
        m_field_parity = bits >> 17;
    }
    // Lights stay off unless the scene places them again in this frame.
    for (DWORD index = 0; index < kDeviceLights; ++index) {
        if (m_light_in_use[index] && m_light_on[index])
            m_device->LightEnable(index, FALSE);
        m_light_on[index] = false;
    }
    // A frame context is held only when m_ddraw is a zn::d3d7::DirectDraw. It lasts until
    // Deactivate, ReleaseDevice or destruction resets it.
    if (!m_frame_context)
        if (auto* ddraw = dynamic_cast<zn::d3d7::DirectDraw*>(m_ddraw))
            m_frame_context = ddraw->HoldContext();
    return FAILED(m_device->BeginScene()) ? kFxFailed : 0;
}

int CFxD3D7BaseStage::EndFrame() {
    if (!m_device)
        return kFxFailed;
    // Fog is switched off at the end of each frame, so the next frame starts without it.
    if (m_fog_on) {
        m_device->SetRenderState(D3DRENDERSTATE_FOGENABLE, FALSE);
        m_fog_on = false;
    }
    return FAILED(m_device->EndScene()) ? kFxFailed : 0;
}

int CFxD3D7BaseStage::SetState(std::uint32_t id, std::int32_t value) {
    // Only id 2, the depth compare, is stored, and the stored value is returned; other ids are
    // ignored and return 0.
    if (id != 2)
        return 0;
    m_depth_compare = value;
    return value;
}

int CFxD3D7BaseStage::GetState(std::uint32_t id) { return id == 2 ? m_depth_compare : 0; }

int CFxD3D7BaseStage::DoInit(const FxVideoFormat* format) {
    // Modes above FX_STAGE_MODE_QUICK are refused, as are zero sizes.
    if (!format || format->stage_mode > FX_STAGE_MODE_QUICK || format->width == 0 || format->height == 0)
        return kFxFailed;
    const std::uint32_t width = format->width;
    const std::uint32_t height = format->height;
    const std::uint32_t mode = format->stage_mode;

    // Textures stay within the stage's largest side, and the supersampled target holds at
    // most 1024 x 768: the same limit in every mode, so that a size renders or is refused
    // whatever the mode. A frame beyond it is refused, with a message that names the limit,
    // before the device that exists is given up.
    if (width > kMaxFrameWidth)
        return kFxStageFrameTooWide;
    if (height > kMaxFrameHeight)
        return kFxStageFrameTooTall;

    // A full init happens when the stage was never initialised, the mode changed or the frame
    // grows past the allocation. For example, with 640 x 480 allocated, 320 x 240 in the same mode
    // resets in place, but 800 x 600 rebuilds.
    const bool full = !m_initialised || m_mode != mode || width > m_allocated.width || height > m_allocated.height;
    if (!full) {
        FxTrace("Re-Initializing Stage\n");
        OnReset();
        ResetEffectState();
        // The in-place path keeps m_device_flags from the last full init.
        SetUpMode(width, height, mode);
        SetInitialRenderStates();
        return 0;
    }
    return FullInit(width, height, mode);
}

int CFxD3D7BaseStage::FullInit(std::uint32_t width, std::uint32_t height, std::uint32_t mode) {
    // Leftovers from an earlier init or a failed one are torn down before building again.
    if (m_allocated.width || m_allocated.height || m_ddraw || m_device || m_target || m_claimed) {
        FxTrace("Upsizing Stage....");
        OnReset();
        ReleaseDevice();
        m_allocated = {};
    }
    m_device_flags = 0;
    ResetEffectState();

    // A missing routine, or a refusal from it, fails before any device work; ReleaseDevice later
    // unregisters with 0 only when m_claimed is set.
    if (!m_init_record.registerStage || !m_init_record.registerStage(m_release_routine, this, 1))
        return kFxFailed;
    m_claimed = true;
    FxTrace("Full Stage init\n");

    // Whatever fails from here leaves an uninitialised stage that the next Init builds again.
    auto fail = [&](int code) {
        ReleaseDevice();
        return code;
    };
    GUID device_guid{};
    if (const int opened = OpenDevice(&device_guid))
        return fail(opened);
    // m_allocated records the requested frame, not the target size, and DoInit compares against
    // it.
    m_allocated = Size(width, height);
    SetUpMode(width, height, mode);

    if (!m_ddraw || FAILED(m_ddraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL)) ||
        FAILED(m_ddraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&m_d3d))) || !m_d3d)
        return fail(kFxStageInitFailed);
    if (const int created = CreateSurfacesAndDevice(device_guid))
        return fail(created);
    SetInitialRenderStates();
    // Four bytes per frame pixel: 640 x 480 gives 1,228,800 bytes.
    m_readback.assign(static_cast<std::size_t>(width) * height * 4, 0);
    if (const int caps = ReadDeviceCaps())
        return fail(caps);
    // Both hooks run before m_initialised is set.
    OnReset();
    OnDeviceOpened();
    m_initialised = true;
    return 0;
}

void CFxD3D7BaseStage::ResetEffectState() {
    m_mirror_x = 1.0f;
    m_mirror_y = 1.0f;
    m_aa_known = false;
    m_filter_known = false;
    m_opacity = 1.0f;
    m_blend_factor = 1.0f;
    m_global_bits = 0;
    for (int i = 0; i < kDeviceStages; ++i) {
        m_stage_code[i] = 0;
        m_address_word[i] = 0;
        m_field_offset[i] = 0.0f;
        m_texture_transform[i] = false;
    }
    m_combiner_dirty = true;
    m_address_dirty = true;
    // -1 and the false valid flags force the next use to set blending and rebuild the matrices.
    m_alpha_blending = -1;
    m_view_projection_valid = false;
    m_world_view_projection_valid = false;
    m_ambient = 0;
    // -1 makes the next BeginFrame latch the field bits again.
    m_field_latch = -1;
    m_field_active = false;
    m_field_parity = 0;
    m_same_field = true;
}

void CFxD3D7BaseStage::SetUpMode(std::uint32_t width, std::uint32_t height, std::uint32_t mode) {
    // Half and quick modes fall back to plain when either side is 64 or less; for example, 64 x
    // 480 in HALF becomes PLAIN.
    if ((mode == FX_STAGE_MODE_HALF || mode == FX_STAGE_MODE_QUICK) && (width <= 64 || height <= 64))
        mode = FX_STAGE_MODE_PLAIN;
    m_mode = mode;
    m_frame = Size(width, height);
    m_effective_flags = m_device_flags;
    const std::uint32_t no_antialiasing = FX_STAGE_DEV_HWAA | FX_STAGE_DEV_MIPLINEAR | kFxStageSupersample;
    switch (mode) {
    case FX_STAGE_MODE_FULL:
        m_half = {};
        // The supersampled target is used only when supersampling is flagged and hardware
        // antialiasing is not.
        if ((m_effective_flags & kFxStageSupersample) && !(m_effective_flags & FX_STAGE_DEV_HWAA))
            m_target_size = SupersampleSize(width, height);
        else
            m_target_size = m_frame;
        break;
    case FX_STAGE_MODE_PLAIN:
        m_target_size = m_frame;
        m_effective_flags &= ~(no_antialiasing | kFxStageModeCleared);
        break;
    case FX_STAGE_MODE_HALF:
        // Half mode keeps the antialiasing flags only when hardware antialiasing is present.
        if (!(m_effective_flags & FX_STAGE_DEV_HWAA))
            m_effective_flags &= ~no_antialiasing;
        m_effective_flags &= ~kFxStageModeCleared;
        m_half = Size(width / 2, height / 2);
        break;
    // Modes not handled above (QUICK, given DoInit's check) drop every antialiasing flag and
    // kFxStageModeCleared.
    default:
        m_effective_flags &= ~(no_antialiasing | kFxStageModeCleared);
        m_half = Size(width / 2, height / 2);
        break;
    }
    // Half and quick render into a half-size target: 640 x 480 gives a 320 x 240 target and
    // viewport. The other modes leave m_viewport as it was.
    if (mode == FX_STAGE_MODE_HALF || mode == FX_STAGE_MODE_QUICK) {
        m_target_size = m_half;
        m_viewport = m_half;
    }
}

int CFxD3D7BaseStage::CreateSurfacesAndDevice(const GUID& device_guid) {
    const DWORD memory = (m_device_flags & FX_STAGE_DEV_HARDWARE) ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
    DDSURFACEDESC2 display{};
    display.dwSize = sizeof(display);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = m_target_size.width;
    desc.dwHeight = m_target_size.height;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | memory;
    if (m_effective_flags & FX_STAGE_DEV_HWAA)
        desc.ddsCaps.dwCaps2 = DDSCAPS2_HINTANTIALIASING;
    // The display format is copied only when it is 32-bit; otherwise an explicit 32-bit RGB layout
    // is requested.
    if (SUCCEEDED(m_ddraw->GetDisplayMode(&display)) && display.ddpfPixelFormat.dwRGBBitCount == 32) {
        desc.ddpfPixelFormat = display.ddpfPixelFormat;
    } else {
        desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
        desc.ddpfPixelFormat.dwRGBBitCount = 32;
        desc.ddpfPixelFormat.dwRBitMask = 0xFF0000;
        desc.ddpfPixelFormat.dwGBitMask = 0xFF00;
        desc.ddpfPixelFormat.dwBBitMask = 0xFF;
    }
    if (FAILED(m_ddraw->CreateSurface(&desc, &m_target, nullptr)) || !m_target)
        return kFxStageInitFailed;

    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof(locked);
    // The surface is locked once only to read the bit depth the driver actually gave.
    if (FAILED(m_target->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr)))
        return kFxStageInitFailed;
    m_target_bpp = locked.ddpfPixelFormat.dwRGBBitCount;
    m_target->Unlock(nullptr);

    if (m_device_flags & FX_STAGE_DEV_NOZBUFFER)
        return FAILED(m_d3d->CreateDevice(device_guid, m_target, &m_device)) || !m_device ? kFxStageInitFailed : 0;
    return CreateDepthBuffer(device_guid, memory);
}

int CFxD3D7BaseStage::CreateDepthBuffer(const GUID& device_guid, DWORD memory_caps) {
    // Depth formats are tried in order k = 0, 1, ... until FxFindDepthFormat runs out. A failed
    // attach or device creation releases that depth surface and tries the next format, but a
    // failed CreateSurface ends the search.
    for (DWORD k = 0;; ++k) {
        DDPIXELFORMAT depth_format{};
        if (!FxFindDepthFormat(m_d3d, device_guid, k, &depth_format))
            return kFxStageInitFailed;
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = m_target_size.width;
        desc.dwHeight = m_target_size.height;
        desc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | memory_caps;
        desc.ddpfPixelFormat = depth_format;
        if (FAILED(m_ddraw->CreateSurface(&desc, &m_depth, nullptr)) || !m_depth)
            return kFxStageInitFailed;
        if (SUCCEEDED(m_target->AddAttachedSurface(m_depth))) {
            m_depth_attached = true;
            if (SUCCEEDED(m_d3d->CreateDevice(device_guid, m_target, &m_device)) && m_device)
                return 0;
            m_target->DeleteAttachedSurface(0, m_depth);
            m_depth_attached = false;
        }
        ReleaseAndClearCFxD3D7BaseStage(m_depth);
    }
}

int CFxD3D7BaseStage::SetInitialRenderStates() {
    if (!m_device)
        return kFxFailed;
    // Quick mode turns off specular lighting and perspective-correct texturing.
    const bool quick = m_mode == FX_STAGE_MODE_QUICK;
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRENDERSTATE_ZENABLE, TRUE},
        {D3DRENDERSTATE_DITHERENABLE, TRUE},
        {D3DRENDERSTATE_SPECULARENABLE, quick ? FALSE : TRUE},
        {D3DRENDERSTATE_TEXTUREPERSPECTIVE, quick ? FALSE : TRUE},
        {D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRENDERSTATE_NORMALIZENORMALS, TRUE},
        {D3DRENDERSTATE_FOGENABLE, FALSE},
        {D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRENDERSTATE_ALPHAREF, 0},
        {D3DRENDERSTATE_ALPHAFUNC, D3DCMP_GREATER},
        {D3DRENDERSTATE_COLORVERTEX, FALSE},
        {D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRENDERSTATE_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRENDERSTATE_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRENDERSTATE_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
    };
    bool ok = true;
    for (const auto& [state, value] : states)
        ok = SUCCEEDED(m_device->SetRenderState(state, value)) && ok;
    for (DWORD stage = 0; stage < kDeviceStages; ++stage) {
        ok = SUCCEEDED(m_device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE)) && ok;
        ok = SUCCEEDED(m_device->SetTextureStageState(stage, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP)) && ok;
        ok = SUCCEEDED(m_device->SetTexture(stage, nullptr)) && ok;
    }
    // Setting the target resets the viewport to the whole target, so it comes before the
    // antialiasing state, which sets the viewport of the frame.
    ok = SUCCEEDED(m_device->SetRenderTarget(m_target, 0)) && ok;
    // Both run their full set-up only on a change.
    m_stage_count = ~0u;
    SetTextureStageCount(0);
    m_aa_known = false;
    SetAntialiasing(0, 0);
    m_fog_on = false;
    // This matches the ZFUNC set above and is what GetState(2) returns.
    m_depth_compare = D3DCMP_LESSEQUAL;
    return ok ? 0 : kFxFailed;
}

int CFxD3D7BaseStage::ReadDeviceCaps() {
    D3DDEVICEDESC7 desc{};
    if (FAILED(m_device->GetCaps(&desc)))
        return kFxStageInitFailed;
    m_max_repeat = static_cast<float>(desc.dwMaxTextureRepeat);
    // Texture repeats count as scaled by texture size unless the device reports the not-scaled
    // cap.
    m_repeat_scaled = !(desc.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_TEXREPEATNOTSCALEDBYSIZE);
    const DWORD filters = desc.dpcTriCaps.dwTextureFilterCaps;
    const bool linear = (filters & D3DPTFILTERCAPS_LINEAR) != 0;
    m_min_filter = linear ? D3DTFN_LINEAR : D3DTFN_POINT;
    m_mag_filter = linear ? D3DTFG_LINEAR : D3DTFG_POINT;
    // Anisotropic filtering, when supported, replaces linear filtering for each direction on its
    // own.
    if (filters & D3DPTFILTERCAPS_MINFANISOTROPIC)
        m_min_filter = D3DTFN_ANISOTROPIC;
    if (filters & D3DPTFILTERCAPS_MAGFANISOTROPIC)
        m_mag_filter = D3DTFG_ANISOTROPIC;
    return 0;
}

int CFxD3D7BaseStage::DoClose() {
    // An initialised stage only runs the OnClose hook and keeps its device. An uninitialised one
    // is released so that partial state from a failed init is cleared.
    if (m_initialised)
        OnClose();
    else
        ReleaseDevice();
    return 0;
}

int CFxD3D7BaseStage::ReleaseDevice() {
    m_frame_context.reset();
    // OnRelease runs while the interfaces still exist; OnClose and CloseDevice run after they are
    // gone.
    OnRelease();
    ReleaseInterfaces();
    m_field_scratch = {};
    m_readback = {};
    m_outline.Clear();
    m_alpha_blending = -1;
    m_view_projection_valid = false;
    m_world_view_projection_valid = false;
    OnClose();
    CloseDevice();
    m_initialised = false;
    m_allocated = {};
    if (m_claimed) {
        m_claimed = false;
        if (m_init_record.registerStage)
            m_init_record.registerStage(m_release_routine, this, 0);
    }
    return 0;
}

void CFxD3D7BaseStage::ReleaseInterfaces() {
    // The depth buffer is detached from the target before either is released.
    if (m_depth_attached && m_target && m_depth)
        m_target->DeleteAttachedSurface(0, m_depth);
    m_depth_attached = false;
    m_spare_surfaces.Clear();
    // The generation count goes up on every release of the interfaces.
    ++m_device_generation;
    ReleaseAndClearCFxD3D7BaseStage(m_depth);
    ReleaseAndClearCFxD3D7BaseStage(m_device);
    ReleaseAndClearCFxD3D7BaseStage(m_target);
    ReleaseAndClearCFxD3D7BaseStage(m_d3d);
}

int CFxD3D7BaseStage::OnDeviceOpened() { return 0; }

int CFxD3D7BaseStage::OnClose() { return 0; }

int CFxD3D7BaseStage::OnReset() { return 0; }
