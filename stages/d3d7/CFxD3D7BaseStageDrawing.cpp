// Drawing operations of the stage: passes, draws, clears, matrices, fog, antialiasing,
// texture stages and the combiner their blend codes select, materials and lights.

#include <cstring>
#include <new>

#include "fxcore/FxTrace.h"
#include "platform/base/EdgeGuard.h"
#include "platform/d3d7/Device.h"
#include "stages/d3d7/CFxD3D7BaseStage.h"
#include "stages/d3d7/CFxD3D7Records.h"
#include "stages/d3d7/FxStageColor.h"
#include "stages/d3d7/FxStageCombiner.h"
#include "stages/d3d7/FxStageResults.h"

namespace {

// Copies the 16 floats row by row into the matrix, so element r*4+c lands in m[r][c]; index 0 is
// the x scale and index 5 the y scale that SetProjectionMatrix mirrors.
D3DMATRIX ToMatrix(const float m[16]) {
    D3DMATRIX matrix;
    std::memcpy(matrix.m, m, sizeof(matrix.m));
    return matrix;
}

// Returns a times b, summing into a zero-initialised product. With Direct3D's row vectors this
// applies a first and then b, so GetMatrix builds view*projection and then
// world*(view*projection).
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX product{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                product.m[r][c] += a.m[r][k] * b.m[k][c];
    return product;
}

// Clamps to [0, 1]: 1.5 gives 1, -0.2 gives 0. A NaN fails the comparison and also gives 0.
float Clamp01(float value) { return value > 0.0f ? std::min(value, 1.0f) : 0.0f; }

// The blend factor (or a value derived from it) in the alpha byte of TEXTUREFACTOR.
DWORD FactorAlpha(float value) { return static_cast<DWORD>(value * 255.0f) << 24; }

// Position and normal (six floats), plus texture_count coordinate sets of two floats each, so a
// vertex takes 24 + 8 * texture_count bytes. CaptureOutline uses the same stride.
constexpr DWORD VertexFormat(std::uint32_t texture_count) {
    return D3DFVF_XYZ | D3DFVF_NORMAL | (texture_count << D3DFVF_TEXCOUNT_SHIFT);
}

}  // namespace

// Maps a caller's texture stage to a device stage in reverse order. With two stages in use, stage
// 0 maps to device stage 1 and stage 1 maps to device stage 0. With no stages in use every index
// maps to 0, and an index at or past the count gives -1, which callers reject.
std::int32_t CFxD3D7BaseStage::DeviceStage(std::uint32_t texture_stage) const {
    if (m_stage_count == 0)
        return 0;
    if (texture_stage >= m_stage_count)
        return -1;
    return static_cast<std::int32_t>(m_stage_count - 1 - texture_stage);
}

// Pass 0 turns lighting on. Pass 1 turns the alpha test off and restores the stage's depth
// compare. Passes 2 and 3 switch lights and turn the alpha test on. Any other pass number changes
// nothing and still returns 0.
int CFxD3D7BaseStage::SetPass(std::uint32_t pass) {
    if (!m_device)
        return kFxFailed;
    // The passes after the opaque one gather their shadows and see-through parts before
    // they draw: the renderer draws the opaque pass meanwhile.
    if (pass == 2 || pass == 3)
        if (auto* device = dynamic_cast<zn::d3d7::Device*>(m_device))
            device->HandOverScene();
    switch (pass) {
    case 0:
        m_device->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
        break;
    case 1:
        m_device->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, FALSE);
        m_device->SetRenderState(D3DRENDERSTATE_ZFUNC, static_cast<DWORD>(m_depth_compare));
        break;
    case 2:
    case 3:
        // Pass 2 turns back on only the lights the scene placed in this frame.
        for (DWORD index = 0; index < kDeviceLights; ++index)
            if (m_light_in_use[index] && (pass == 3 || m_light_on[index]))
                m_device->LightEnable(index, pass == 2 ? TRUE : FALSE);
        // Pass 3 turns off every light in use, not only those placed this frame. It also draws
        // with a strict LESS compare, so a fragment at a depth already written is rejected.
        m_device->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, TRUE);
        m_device->SetRenderState(D3DRENDERSTATE_ZFUNC, pass == 2 ? D3DCMP_LESSEQUAL : D3DCMP_LESS);
        break;
    default:
        break;
    }
    return 0;
}

// A vertex count of zero with null vertices is accepted and handed to DrawPrimitive. The vertices
// form a triangle list, so three vertices make each triangle.
int CFxD3D7BaseStage::DrawTriangles(std::uint32_t textureCount, std::uint32_t vertexCount, const float* vertices) {
    if (!m_device || textureCount > kDeviceStages || (vertexCount && !vertices))
        return kFxFailed;
    return FAILED(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, VertexFormat(textureCount),
                                          const_cast<float*>(vertices), vertexCount, 0))
               ? kFxFailed
               : 0;
}

int CFxD3D7BaseStage::DrawIndexedTriangles(std::uint32_t textureCount, std::uint32_t vertexCount,
                                           const float* vertices, std::uint32_t indexCount,
                                           const std::uint16_t* indices) {
    // An empty draw is traced and reported as success before the device is checked, so it succeeds
    // even when no device is open.
    if (vertexCount == 0 || indexCount == 0) {
        FxTrace("SetIndexedVertices -> check your vertices dude !!\n");
        return 0;
    }
    if (!m_device || textureCount > kDeviceStages || !vertices || !indices)
        return kFxFailed;
    return FAILED(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, VertexFormat(textureCount),
                                                 const_cast<float*>(vertices), vertexCount,
                                                 const_cast<std::uint16_t*>(indices), indexCount, 0))
               ? kFxFailed
               : 0;
}

// The kind is noted even when the capture is then skipped. A texture count above the device's
// eight stages returns 0 without capturing anything. The append runs inside zn::GuardEdge, with
// kFxFailed as its fallback result.
int CFxD3D7BaseStage::CaptureOutline(std::uint32_t textureCount, std::uint32_t, const float* vertices,
                                     std::uint32_t indexCount, const std::uint16_t* indices, std::int32_t kind) {
    m_outline.NoteKind(kind);
    if (textureCount > kDeviceStages)
        return 0;
    return zn::GuardEdge(kFxFailed, [&] {
        float m[16];
        // Matrix 0 is the combined world-view-projection, so the capture holds each batch with the
        // transform that was current when it was drawn.
        GetMatrix(0, m);
        m_outline.Append(m, vertices, 24 + 8 * textureCount, indexCount, indices);
        return 0;
    });
}

// The depth buffer is cleared together with the colour only when one exists. The colour is packed
// by FxPackArgb.
int CFxD3D7BaseStage::Clear(float r, float g, float b, float a) {
    if (!m_device)
        return kFxFailed;
    ClearSurfaces(D3DCLEAR_TARGET | (m_depth ? D3DCLEAR_ZBUFFER : 0), FxPackArgb(r, g, b, a));
    return 0;
}

int CFxD3D7BaseStage::ClearDepth() {
    if (!m_device)
        return kFxFailed;
    if (m_depth)
        ClearSurfaces(D3DCLEAR_ZBUFFER, 0);
    return 0;
}

void CFxD3D7BaseStage::ClearSurfaces(DWORD flags, D3DCOLOR colour) {
    // The whole surface is cleared, not only the viewport: nothing outside the viewport is
    // drawn or read back, and the renderer clears a whole surface at once where it draws
    // a clear of a part of it pixel by pixel, like a quad.
    D3DVIEWPORT7 viewport{};
    DDSURFACEDESC2 target{};
    target.dwSize = sizeof(target);
    // The viewport is widened only when it differs from the whole surface. A viewport that already
    // covers the surface, or one that cannot be read, is cleared as it stands.
    const bool widen = m_target && SUCCEEDED(m_device->GetViewport(&viewport)) &&
                       SUCCEEDED(m_target->GetSurfaceDesc(&target)) &&
                       (viewport.dwX != 0 || viewport.dwY != 0 || viewport.dwWidth != target.dwWidth ||
                        viewport.dwHeight != target.dwHeight);
    D3DVIEWPORT7 whole{0, 0, target.dwWidth, target.dwHeight, viewport.dvMinZ, viewport.dvMaxZ};
    // If the whole-surface viewport cannot be set, the clear still runs over the current viewport.
    if (!widen || FAILED(m_device->SetViewport(&whole))) {
        m_device->Clear(0, nullptr, flags, colour, 1.0f, 0);
        return;
    }
    m_device->Clear(0, nullptr, flags, colour, 1.0f, 0);
    // Puts the caller's viewport back, so the draws after the clear keep their area. Skipping this
    // would leave later draws on the full surface.
    m_device->SetViewport(&viewport);
}

// The cached world-view-projection depends on every matrix. The cached view-projection depends
// only on the view and the projection, so a world change keeps it.
void CFxD3D7BaseStage::InvalidateMatrices(MatrixChange change) {
    m_world_view_projection_valid = false;
    if (change == MatrixChange::ViewOrProjection)
        m_view_projection_valid = false;
}

int CFxD3D7BaseStage::SetWorldMatrix(const float matrix[16]) {
    if (!m_device || !matrix)
        return kFxFailed;
    InvalidateMatrices(MatrixChange::World);
    D3DMATRIX m = ToMatrix(matrix);
    return FAILED(m_device->SetTransform(D3DTRANSFORMSTATE_WORLD, &m)) ? kFxFailed : 0;
}

int CFxD3D7BaseStage::SetViewMatrix(const float matrix[16]) {
    if (!m_device || !matrix)
        return kFxFailed;
    InvalidateMatrices(MatrixChange::ViewOrProjection);
    D3DMATRIX m = ToMatrix(matrix);
    return FAILED(m_device->SetTransform(D3DTRANSFORMSTATE_VIEW, &m)) ? kFxFailed : 0;
}

int CFxD3D7BaseStage::SetAmbientColor(float r, float g, float b, float a) {
    if (!m_device)
        return kFxFailed;
    // Quick mode always forces a white ambient. The colour is cached, so a repeated colour returns
    // 0 without a device call.
    const std::uint32_t colour = m_mode == FX_STAGE_MODE_QUICK ? 0xFFFFFFFFu : FxPackArgb(r, g, b, a);
    if (colour == m_ambient)
        return 0;
    m_ambient = colour;
    return FAILED(m_device->SetRenderState(D3DRENDERSTATE_AMBIENT, colour)) ? kFxFailed : 0;
}

// The projection is adjusted by the overridable AdjustProjection (the base does nothing). Its x
// and y scales are then multiplied by the mirror factors, so the device's projection and
// GetMatrix(1) include both.
int CFxD3D7BaseStage::SetProjectionMatrix(const float matrix[16]) {
    if (!m_device || !matrix)
        return kFxFailed;
    InvalidateMatrices(MatrixChange::ViewOrProjection);
    float adjusted[16];
    std::memcpy(adjusted, matrix, sizeof(adjusted));
    AdjustProjection(adjusted);
    adjusted[0] *= m_mirror_x;
    adjusted[5] *= m_mirror_y;
    D3DMATRIX m = ToMatrix(adjusted);
    return FAILED(m_device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &m)) ? kFxFailed : 0;
}

void CFxD3D7BaseStage::AdjustProjection(float[16]) {}

// The mirror factors are stored even without a device and take effect at the next
// SetProjectionMatrix. Flipping exactly one axis (x * y == -1, e.g. x = -1 and y = 1) reverses the
// triangle winding, so culling switches from counter-clockwise to clockwise.
int CFxD3D7BaseStage::SetMirror(std::int32_t x, std::int32_t y) {
    m_mirror_x = static_cast<float>(x);
    m_mirror_y = static_cast<float>(y);
    InvalidateMatrices(MatrixChange::World);
    if (!m_device)
        return kFxFailed;
    const DWORD cull = x * y == -1 ? D3DCULL_CW : D3DCULL_CCW;
    return FAILED(m_device->SetRenderState(D3DRENDERSTATE_CULLMODE, cull)) ? kFxFailed : 0;
}

// Which 0 gives the cached world*view*projection, 1 the projection, 2 the view and 3 the world
// matrix. With no device, a null output or which above 3, it returns 0 and writes nothing.
int CFxD3D7BaseStage::GetMatrix(std::uint32_t which, float out[16]) {
    if (!m_device || !out || which > 3)
        return 0;
    D3DMATRIX result{};
    if (which == 0) {
        if (!m_world_view_projection_valid) {
            // The view-projection is recomputed only after a view or projection change. A world
            // change alone costs one product, not two.
            if (!m_view_projection_valid) {
                D3DMATRIX view{}, projection{};
                m_device->GetTransform(D3DTRANSFORMSTATE_VIEW, &view);
                m_device->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
                m_view_projection = Multiply(view, projection);
                m_view_projection_valid = true;
            }
            D3DMATRIX world{};
            m_device->GetTransform(D3DTRANSFORMSTATE_WORLD, &world);
            m_world_view_projection = Multiply(world, m_view_projection);
            m_world_view_projection_valid = true;
        }
        result = m_world_view_projection;
    } else {
        const D3DTRANSFORMSTATETYPE type = which == 1   ? D3DTRANSFORMSTATE_PROJECTION
                                           : which == 2 ? D3DTRANSFORMSTATE_VIEW
                                                        : D3DTRANSFORMSTATE_WORLD;
        m_device->GetTransform(type, &result);
    }
    std::memcpy(out, result.m, sizeof(result.m));
    return 0;
}

int CFxD3D7BaseStage::SetFog(float r, float g, float b, float a, float start, float end) {
    if (!m_device)
        return kFxFailed;
    // The Direct3D 7 fog start and end states take a float's bit pattern in a DWORD, not a
    // converted integer.
    auto bits = [](float value) {
        DWORD word;
        std::memcpy(&word, &value, sizeof(word));
        return word;
    };
    // Each call enables linear table fog. Nothing in these drawing operations turns fog off again.
    m_fog_on = true;
    m_device->SetRenderState(D3DRENDERSTATE_FOGENABLE, TRUE);
    m_device->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
    m_device->SetRenderState(D3DRENDERSTATE_FOGSTART, bits(start));
    m_device->SetRenderState(D3DRENDERSTATE_FOGEND, bits(end));
    m_device->SetRenderState(D3DRENDERSTATE_FOGCOLOR, FxPackArgb(r, g, b, a));
    return 0;
}

// A call that repeats the known state does nothing. With supersampling, hardware antialiasing uses
// the device's sort-independent mode. Without it, the viewport grows to the full, larger target,
// and a failure there falls through to the plain path below.
int CFxD3D7BaseStage::SetAntialiasing(std::int32_t on, std::uint32_t) {
    if (!m_device)
        return kFxFailed;
    if (m_aa_known && m_aa_on == (on != 0))
        return 0;
    const bool hardware = (m_effective_flags & FX_STAGE_DEV_HWAA) != 0;
    if (on && (m_effective_flags & kFxStageSupersample)) {
        bool active = true;
        if (hardware) {
            m_device->SetRenderState(D3DRENDERSTATE_ANTIALIAS, D3DANTIALIAS_SORTINDEPENDENT);
        } else {
            D3DVIEWPORT7 viewport{0, 0, m_target_size.width, m_target_size.height, 0.0f, 1.0f};
            active = SUCCEEDED(m_device->SetViewport(&viewport));
            if (active)
                m_viewport = m_target_size;
        }
        if (active) {
            m_aa_known = true;
            m_aa_on = true;
            return 0;
        }
    }
    // The plain path draws into the half size in the half modes and into the frame size otherwise,
    // and turns hardware antialiasing off if the device has it.
    const bool half = m_mode == FX_STAGE_MODE_HALF || m_mode == FX_STAGE_MODE_QUICK;
    m_viewport = half ? m_half : m_frame;
    D3DVIEWPORT7 viewport{0, 0, m_viewport.width, m_viewport.height, 0.0f, 1.0f};
    m_device->SetViewport(&viewport);
    if (hardware)
        m_device->SetRenderState(D3DRENDERSTATE_ANTIALIAS, D3DANTIALIAS_NONE);
    m_aa_known = true;
    m_aa_on = false;
    return 0;
}

// The combiner row depends only on the stage count, the codes of device stages 0 and 1, and the
// shared factor and opacity bits.
std::uint32_t CFxD3D7BaseStage::BlendCode() const {
    return FxBlendCode(m_stage_count, m_stage_code[0], m_stage_code[1], m_global_bits);
}

// The low nibble of mode selects the operation and the high nibble is the stage's address word
// (0x20 wraps, anything else clamps). Changes only mark state dirty, and UpdateCombiner sends them
// to the device. Example: code 2 with mode 4 on gives (2 & ~2) | 1 = 1.
int CFxD3D7BaseStage::SetTextureBlend(std::uint32_t textureStage, std::uint32_t mode, float factor, std::int32_t on) {
    const std::int32_t stage = DeviceStage(textureStage);
    if (stage < 0 || stage >= kDeviceStages)
        return kFxFailed;
    std::uint8_t& code = m_stage_code[stage];
    const std::uint8_t old_code = code;
    const std::uint32_t old_bits = m_global_bits;
    const float old_factor = m_blend_factor;
    switch (mode & 0xF) {
    case 0:
        if (on) {
            code = 2;
            m_global_bits &= ~kFxBlendFactorBit;
        }
        break;
    case 2:
        code = static_cast<std::uint8_t>(on ? code | 1 : code & ~1);
        break;
    case 4:
        code = static_cast<std::uint8_t>(on ? (code & ~2) | 1 : code & ~1);
        break;
    case 8:
        m_global_bits = on ? m_global_bits | kFxBlendFactorBit : m_global_bits & ~kFxBlendFactorBit;
        m_blend_factor = Clamp01(factor);
        break;
    default:
        break;
    }
    const auto address = static_cast<std::uint8_t>(mode & 0xF0);
    if (address != m_address_word[stage]) {
        m_address_word[stage] = address;
        m_address_dirty = true;
    }
    // A change of the shared factor bit changes the code as well.
    if (code != old_code || m_blend_factor != old_factor || m_global_bits != old_bits)
        m_combiner_dirty = true;
    return 0;
}

// An opacity below 1 sets the opacity bit, so it changes the combiner row as well as the material
// alpha. For example 0.5 sets the bit, while 1.2 clamps to 1 and clears it.
int CFxD3D7BaseStage::SetOpacity(float alpha) {
    const float opacity = Clamp01(alpha);
    const std::uint32_t bits =
        opacity != 1.0f ? m_global_bits | kFxBlendOpacityBit : m_global_bits & ~kFxBlendOpacityBit;
    if (opacity != m_opacity || bits != m_global_bits)
        m_combiner_dirty = true;
    m_opacity = opacity;
    m_global_bits = bits;
    return 0;
}

// Address modes are written for the stages in use, and for at least one stage. The combiner is
// rebuilt only when dirty. Vertex colour is used only when no textures are bound.
int CFxD3D7BaseStage::UpdateCombiner() {
    const DWORD stages = std::max<DWORD>(m_stage_count, 1);
    if (m_address_dirty) {
        for (DWORD i = 0; i < stages && i < kDeviceStages; ++i)
            m_device->SetTextureStageState(i, D3DTSS_ADDRESS,
                                           m_address_word[i] == 0x20 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
        m_address_dirty = false;
    }
    if (!m_combiner_dirty)
        return 0;
    m_combiner_dirty = false;
    m_device->SetRenderState(D3DRENDERSTATE_COLORVERTEX, m_stage_count == 0 ? TRUE : FALSE);
    // Only the first two device stages take their cells from the table row. A pass cell keeps the
    // colour or alpha from the stage before it unchanged.
    const FxCombinerRow& row = FxStageCombinerTable()[BlendCode() & 63];
    bool blending = false;
    for (DWORD i = 0; i < stages && i < 2; ++i) {
        const FxCombinerCell& colour = row.Colour(static_cast<int>(i));
        if (colour.op == kFxCombinePass) {
            m_device->SetTextureStageState(i, D3DTSS_COLORARG2, D3DTA_CURRENT);
            m_device->SetTextureStageState(i, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        } else {
            if (colour.op == D3DTOP_BLENDFACTORALPHA) {
                m_device->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, FactorAlpha(m_blend_factor));
                blending = true;
            }
            m_device->SetTextureStageState(i, D3DTSS_COLORARG1, colour.arg1);
            m_device->SetTextureStageState(i, D3DTSS_COLORARG2, colour.arg2);
            m_device->SetTextureStageState(i, D3DTSS_COLOROP, colour.op);
        }
        const FxCombinerCell& alpha = row.Alpha(static_cast<int>(i));
        if (alpha.op == kFxCombinePass) {
            m_device->SetTextureStageState(i, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
            m_device->SetTextureStageState(i, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
            continue;
        }
        blending = true;
        DWORD op = alpha.op;
        if (alpha.arg1 == D3DTA_TFACTOR || alpha.arg2 == D3DTA_TFACTOR)
            m_device->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, FactorAlpha(m_blend_factor));
        // Example: a factor of 0.75 subtracts (2*0.75 - 1) = 0.5 from the texture alpha, and a
        // factor of 0.25 adds (1 - 2*0.25) = 0.5. At 0.5 it subtracts 0, so the alpha test cuts at
        // the texture's own alpha.
        if (op == kFxCombineThreshold) {
            // Texture alpha shifted by the factor: an alpha test at 0 becomes a threshold.
            const bool upper = m_blend_factor >= 0.5f;
            m_device->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR,
                                     FactorAlpha(upper ? 2.0f * m_blend_factor - 1.0f : 1.0f - 2.0f * m_blend_factor));
            op = upper ? D3DTOP_SUBTRACT : D3DTOP_ADD;
        }
        m_device->SetTextureStageState(i, D3DTSS_ALPHAARG1, alpha.arg1);
        m_device->SetTextureStageState(i, D3DTSS_ALPHAARG2, alpha.arg2);
        m_device->SetTextureStageState(i, D3DTSS_ALPHAOP, op);
    }
    const int flag = blending ? 1 : 0;
    // When the blend state is unchanged the frame-buffer blend states are left alone, and only
    // ValidateDevice runs, with its result ignored.
    if (flag == m_alpha_blending) {
        DWORD passes = 0;
        m_device->ValidateDevice(&passes);
        return 0;
    }
    m_alpha_blending = flag;
    const bool ok = SUCCEEDED(m_device->SetRenderState(D3DRENDERSTATE_SRCBLEND, blending ? D3DBLEND_SRCALPHA
                                                                                          : D3DBLEND_ONE)) &&
                    SUCCEEDED(m_device->SetRenderState(D3DRENDERSTATE_DESTBLEND, blending ? D3DBLEND_INVSRCALPHA
                                                                                           : D3DBLEND_ZERO)) &&
                    SUCCEEDED(m_device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, flag));
    // On failure the blend state is marked unknown, so the next update sets it again.
    if (!ok)
        m_alpha_blending = -1;
    return ok ? 0 : kFxFailed;
}

// Surfaces are restored before binding. A texture transform left behind by SetFieldTexture is
// turned off, so a plain texture is not shifted by a field offset.
int CFxD3D7BaseStage::SetTexture(std::uint32_t textureStage, FxStageTexture* texture) {
    const std::int32_t stage = DeviceStage(textureStage);
    if (!m_device || stage < 0 || stage >= kDeviceStages)
        return kFxFailed;
    RestoreSurfaces();
    if (m_texture_transform[stage]) {
        m_device->SetTextureStageState(static_cast<DWORD>(stage), D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        m_texture_transform[stage] = false;
    }
    return FAILED(m_device->SetTexture(static_cast<DWORD>(stage), texture ? texture->surface : nullptr)) ? kFxFailed
                                                                                                        : 0;
}

// When field rendering is inactive this call behaves like SetTexture. Otherwise the texture's v
// coordinate is shifted through the texture matrix.
int CFxD3D7BaseStage::SetFieldTexture(std::uint32_t textureStage, FxStageTexture* texture, float offset) {
    if (!m_field_active)
        return SetTexture(textureStage, texture);
    const std::int32_t stage = DeviceStage(textureStage);
    if (!m_device || stage < 0 || stage >= kDeviceStages)
        return kFxFailed;
    RestoreSurfaces();
    // The picture of the other field sits a quarter of a texel row away.
    const float base = m_mode == FX_STAGE_MODE_HALF ? (m_mirror_y - 1.0f) * offset / 2.0f : 0.0f;
    // Example in half mode with y mirrored (m_mirror_y = -1) and offset 1: base is -1, and v is
    // -1.25 for parity 1 and -0.75 otherwise. In the other modes v is plus or minus offset/4.
    const float v = m_field_parity == 1 ? base - offset / 4.0f : base + offset / 4.0f;
    const auto d = static_cast<DWORD>(stage);
    if (v != m_field_offset[stage]) {
        // One texture matrix serves every stage. Only its v translation is written, and each
        // stage's last offset is remembered so that an unchanged offset skips the SetTransform.
        m_texture_matrix.m[2][1] = v;
        m_device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTRANSFORMSTATE_TEXTURE0 + d), &m_texture_matrix);
        m_field_offset[stage] = v;
    }
    if (!m_texture_transform[stage]) {
        m_device->SetTextureStageState(d, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        m_texture_transform[stage] = true;
    }
    return FAILED(m_device->SetTexture(d, texture ? texture->surface : nullptr)) ? kFxFailed : 0;
}

// Unbinds the mapped stage (device stage 0 if the index is out of range), and always unbinds
// device stages 0 and 1.
int CFxD3D7BaseStage::ResetTextures(std::uint32_t textureStage) {
    if (!m_device)
        return kFxFailed;
    const std::int32_t stage = DeviceStage(textureStage);
    m_device->SetTexture(stage < 0 ? 0 : static_cast<DWORD>(stage), nullptr);
    m_device->SetTexture(0, nullptr);
    m_device->SetTexture(1, nullptr);
    return 0;
}

// Only a new count below eight resets the stages. The first stage modulates the texture by the
// current colour and takes its alpha from the texture; the others start disabled. Blend codes,
// address words and the factor are cleared, but the shared opacity and factor bits are kept.
int CFxD3D7BaseStage::SetTextureStageCount(std::uint32_t count) {
    if (!m_device)
        return kFxFailed;
    if (count != m_stage_count && count < kDeviceStages) {
        m_stage_count = count;
        const DWORD k = std::max<DWORD>(count, 1);
        m_device->SetTexture(k, nullptr);
        m_device->SetTextureStageState(k, D3DTSS_COLOROP, D3DTOP_DISABLE);
        m_device->SetTextureStageState(k, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        for (DWORD i = 0; i < k; ++i) {
            m_device->SetTexture(i, nullptr);
            m_device->SetTextureStageState(i, D3DTSS_COLOROP, i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE);
            m_device->SetTextureStageState(i, D3DTSS_ALPHAOP, i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE);
            m_device->SetTextureStageState(i, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            m_device->SetTextureStageState(i, D3DTSS_COLORARG2, D3DTA_CURRENT);
            m_device->SetTextureStageState(i, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            m_device->SetTextureStageState(i, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
            // Texture coordinates are taken in the reverse order that DeviceStage uses. With a
            // count of 2, device stage 0 reads coordinate set 1 and device stage 1 reads set 0.
            const DWORD index = k - 1 - i;
            m_device->SetTextureStageState(i, D3DTSS_TEXCOORDINDEX, index > 7 ? 0 : index);
            m_device->SetTextureStageState(i, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
            m_stage_code[i] = 0;
            m_address_word[i] = 0;
        }
        m_blend_factor = 1.0f;
        m_combiner_dirty = true;
        m_address_dirty = true;
    }
    // The stage after the last one in use ends the chain. (Device stage 1 is the stage of
    // layer 0 when two are in use, and a repeated count does not set the combiner again.)
    const DWORD end = std::max<DWORD>(m_stage_count, 1);
    m_device->SetTextureStageState(end, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_device->SetTextureStageState(end, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    return 0;
}

// Linear filtering uses the filters stored for the device, and anything else uses point sampling.
// The unnamed parameters are ignored.
int CFxD3D7BaseStage::SetTextureFilter(std::uint32_t textureStage, std::uint32_t, std::int32_t linear,
                                       std::uint32_t) {
    const std::int32_t stage = DeviceStage(textureStage);
    if (!m_device || stage < 0)
        return kFxFailed;
    m_device->SetTextureStageState(static_cast<DWORD>(stage), D3DTSS_MINFILTER, linear ? m_min_filter : D3DTFN_POINT);
    m_device->SetTextureStageState(static_cast<DWORD>(stage), D3DTSS_MAGFILTER, linear ? m_mag_filter : D3DTFG_POINT);
    m_filter_known = true;
    return 0;
}

// The allocation uses nothrow new, so out of memory gives kFxFailed with *out set to null.
int CFxD3D7BaseStage::CreateMaterial(CFxD3D7Material** out) {
    if (!out)
        return kFxFailed;
    *out = new (std::nothrow) CFxD3D7MaterialRecord();
    return *out ? 0 : kFxFailed;
}

int CFxD3D7BaseStage::DeleteMaterial(CFxD3D7Material* material) {
    // The object must come from CreateMaterial, because it is deleted as a CFxD3D7MaterialRecord.
    // Deleting null does nothing.
    delete static_cast<CFxD3D7MaterialRecord*>(material);
    return 0;
}

// The combiner update runs first, so blend and opacity changes reach the device at the next
// material. The diffuse alpha is always replaced by the stage's opacity. The result is the
// combiner's result once the material itself is set.
int CFxD3D7BaseStage::ApplyMaterial(const D3DMATERIAL7& material) {
    if (!m_device)
        return kFxFailed;
    const int combined = UpdateCombiner();
    D3DMATERIAL7 applied = material;
    applied.diffuse.a = m_opacity;
    if (FAILED(m_device->SetMaterial(&applied)))
        return kFxFailed;
    return combined;
}

int CFxD3D7BaseStage::AllocLightSlot(CFxD3D7LightSlot** out) {
    if (!out)
        return kFxFailed;
    *out = nullptr;
    // Takes the lowest free of the eight device lights. When all eight are in use, it returns
    // kFxFailed with *out null.
    for (std::uint32_t index = 0; index < kDeviceLights; ++index) {
        if (m_light_in_use[index])
            continue;
        auto* slot = new (std::nothrow) CFxD3D7LightSlotRecord(index);
        if (!slot)
            return kFxFailed;
        m_light_in_use[index] = true;
        *out = slot;
        return 0;
    }
    return kFxFailed;
}

int CFxD3D7BaseStage::FreeLightSlot(CFxD3D7LightSlot* slot) {
    auto* record = static_cast<CFxD3D7LightSlotRecord*>(slot);
    // Rejects null, an index past the eight lights, and a slot that is not marked in use.
    if (!record || record->Index() >= kDeviceLights || !m_light_in_use[record->Index()])
        return kFxFailed;
    if (m_device)
        m_device->LightEnable(record->Index(), FALSE);
    m_light_in_use[record->Index()] = false;
    // Also clears the this-frame flag, so pass 2 does not turn the freed light back on.
    m_light_on[record->Index()] = false;
    delete record;
    return 0;
}

int CFxD3D7BaseStage::ApplyLight(std::uint32_t index, const D3DLIGHT7& light) {
    // Quick mode ignores lights entirely and reports success.
    if (m_mode == FX_STAGE_MODE_QUICK)
        return 0;
    if (!m_device || index >= kDeviceLights)
        return kFxFailed;
    D3DLIGHT7 copy = light;
    // The result of SetLight is not checked; only a failure to enable the light is reported. A
    // light that is enabled is recorded for pass 2.
    m_device->SetLight(index, &copy);
    if (FAILED(m_device->LightEnable(index, TRUE)))
        return kFxFailed;
    m_light_on[index] = true;
    return 0;
}

int CFxD3D7BaseStage::CreateLight(CFxD3D7Light** out) {
    if (!out)
        return kFxFailed;
    *out = new (std::nothrow) CFxD3D7LightRecord();
    return *out ? 0 : kFxFailed;
}

int CFxD3D7BaseStage::DeleteLight(CFxD3D7Light* light) {
    delete static_cast<CFxD3D7LightRecord*>(light);
    return 0;
}
