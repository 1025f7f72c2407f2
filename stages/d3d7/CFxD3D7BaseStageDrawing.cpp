// Drawing operations of the stage: passes, draws, clears, matrices, fog, antialiasing,
// texture stages, materials and lights.
//
// FIXME: the texture combiner (blend codes, SetTextureBlend, SetOpacity and the combiner
// update of a material), field texture offsets, the outline capture and the read-back
// are not built yet; those operations keep their places and report success or failure
// as noted at each.

#include <cstring>
#include <new>

#include "fxcore/FxTrace.h"
#include "stages/d3d7/CFxD3D7BaseStage.h"
#include "stages/d3d7/CFxD3D7Records.h"
#include "stages/d3d7/FxStageColor.h"
#include "stages/d3d7/FxStageGuard.h"

namespace {

D3DMATRIX ToMatrix(const float m[16]) {
    D3DMATRIX matrix;
    std::memcpy(matrix.m, m, sizeof(matrix.m));
    return matrix;
}

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX product{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                product.m[r][c] += a.m[r][k] * b.m[k][c];
    return product;
}

constexpr DWORD VertexFormat(std::uint32_t texture_count) {
    return D3DFVF_XYZ | D3DFVF_NORMAL | (texture_count << D3DFVF_TEXCOUNT_SHIFT);
}

}  // namespace

std::int32_t CFxD3D7BaseStage::DeviceStage(std::uint32_t texture_stage) const {
    if (m_stage_count == 0)
        return 0;
    if (texture_stage >= m_stage_count)
        return -1;
    return static_cast<std::int32_t>(m_stage_count - 1 - texture_stage);
}

int CFxD3D7BaseStage::SetPass(std::uint32_t pass) {
    if (!m_device)
        return kFxFailed;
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
        for (DWORD index = 0; index < 8; ++index)
            if (m_light_in_use[index])
                m_device->LightEnable(index, pass == 2 ? TRUE : FALSE);
        m_device->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, TRUE);
        m_device->SetRenderState(D3DRENDERSTATE_ZFUNC, pass == 2 ? D3DCMP_LESSEQUAL : D3DCMP_LESS);
        break;
    default:
        break;
    }
    return 0;
}

int CFxD3D7BaseStage::DrawTriangles(std::uint32_t textureCount, std::uint32_t vertexCount, const float* vertices) {
    if (!m_device || textureCount > 8 || (vertexCount && !vertices))
        return kFxFailed;
    return FAILED(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, VertexFormat(textureCount),
                                          const_cast<float*>(vertices), vertexCount, 0))
               ? kFxFailed
               : 0;
}

int CFxD3D7BaseStage::DrawIndexedTriangles(std::uint32_t textureCount, std::uint32_t vertexCount,
                                           const float* vertices, std::uint32_t indexCount,
                                           const std::uint16_t* indices) {
    if (vertexCount == 0 || indexCount == 0) {
        FxTrace("SetIndexedVertices -> check your vertices dude !!\n");
        return 0;
    }
    if (!m_device || textureCount > 8 || !vertices || !indices)
        return kFxFailed;
    return FAILED(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, VertexFormat(textureCount),
                                                 const_cast<float*>(vertices), vertexCount,
                                                 const_cast<std::uint16_t*>(indices), indexCount, 0))
               ? kFxFailed
               : 0;
}

// FIXME: the outline of the software edge antialiasing is not captured yet.
int CFxD3D7BaseStage::CaptureOutline(std::uint32_t, std::uint32_t, const float*, std::uint32_t, const std::uint16_t*,
                                     std::int32_t) {
    return 0;
}

int CFxD3D7BaseStage::Clear(float r, float g, float b, float a) {
    if (!m_device)
        return kFxFailed;
    const DWORD flags = D3DCLEAR_TARGET | (m_depth ? D3DCLEAR_ZBUFFER : 0);
    m_device->Clear(0, nullptr, flags, FxPackArgb(r, g, b, a), 1.0f, 0);
    return 0;
}

int CFxD3D7BaseStage::ClearDepth() {
    if (!m_device)
        return kFxFailed;
    if (m_depth)
        m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    return 0;
}

int CFxD3D7BaseStage::SetWorldMatrix(const float matrix[16]) {
    if (!m_device || !matrix)
        return kFxFailed;
    D3DMATRIX m = ToMatrix(matrix);
    return FAILED(m_device->SetTransform(D3DTRANSFORMSTATE_WORLD, &m)) ? kFxFailed : 0;
}

int CFxD3D7BaseStage::SetViewMatrix(const float matrix[16]) {
    if (!m_device || !matrix)
        return kFxFailed;
    D3DMATRIX m = ToMatrix(matrix);
    return FAILED(m_device->SetTransform(D3DTRANSFORMSTATE_VIEW, &m)) ? kFxFailed : 0;
}

int CFxD3D7BaseStage::SetAmbientColor(float r, float g, float b, float a) {
    if (!m_device)
        return kFxFailed;
    const std::uint32_t colour = m_mode == FX_STAGE_MODE_QUICK ? 0xFFFFFFFFu : FxPackArgb(r, g, b, a);
    if (colour == m_ambient)
        return 0;
    m_ambient = colour;
    return FAILED(m_device->SetRenderState(D3DRENDERSTATE_AMBIENT, colour)) ? kFxFailed : 0;
}

int CFxD3D7BaseStage::SetProjectionMatrix(const float matrix[16]) {
    if (!m_device || !matrix)
        return kFxFailed;
    float adjusted[16];
    std::memcpy(adjusted, matrix, sizeof(adjusted));
    AdjustProjection(adjusted);
    adjusted[0] *= m_mirror_x;
    adjusted[5] *= m_mirror_y;
    D3DMATRIX m = ToMatrix(adjusted);
    return FAILED(m_device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &m)) ? kFxFailed : 0;
}

void CFxD3D7BaseStage::AdjustProjection(float[16]) {}

int CFxD3D7BaseStage::SetMirror(std::int32_t x, std::int32_t y) {
    m_mirror_x = static_cast<float>(x);
    m_mirror_y = static_cast<float>(y);
    if (!m_device)
        return kFxFailed;
    const DWORD cull = x * y == -1 ? D3DCULL_CW : D3DCULL_CCW;
    return FAILED(m_device->SetRenderState(D3DRENDERSTATE_CULLMODE, cull)) ? kFxFailed : 0;
}

// FIXME: the products are computed on every call; they are to be cached per matrix change.
int CFxD3D7BaseStage::GetMatrix(std::uint32_t which, float out[16]) {
    if (!m_device || !out || which > 3)
        return 0;
    D3DMATRIX world{}, view{}, projection{};
    m_device->GetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    m_device->GetTransform(D3DTRANSFORMSTATE_VIEW, &view);
    m_device->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    const D3DMATRIX result = which == 0   ? Multiply(world, Multiply(view, projection))
                             : which == 1 ? projection
                             : which == 2 ? view
                                          : world;
    std::memcpy(out, result.m, sizeof(result.m));
    return 0;
}

int CFxD3D7BaseStage::SetFog(float r, float g, float b, float a, float start, float end) {
    if (!m_device)
        return kFxFailed;
    auto bits = [](float value) {
        DWORD word;
        std::memcpy(&word, &value, sizeof(word));
        return word;
    };
    m_fog_on = true;
    m_device->SetRenderState(D3DRENDERSTATE_FOGENABLE, TRUE);
    m_device->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
    m_device->SetRenderState(D3DRENDERSTATE_FOGSTART, bits(start));
    m_device->SetRenderState(D3DRENDERSTATE_FOGEND, bits(end));
    m_device->SetRenderState(D3DRENDERSTATE_FOGCOLOR, FxPackArgb(r, g, b, a));
    return 0;
}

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

// FIXME: the stage codes and the combiner they select are not built yet.
int CFxD3D7BaseStage::SetTextureBlend(std::uint32_t, std::uint32_t, float, std::int32_t) { return 0; }

// FIXME: the opacity does not reach the combiner yet; materials take it as diffuse alpha.
int CFxD3D7BaseStage::SetOpacity(float alpha) {
    m_opacity = alpha > 0.0f ? std::min(alpha, 1.0f) : 0.0f;
    return 0;
}

int CFxD3D7BaseStage::SetTexture(std::uint32_t textureStage, FxStageTexture* texture) {
    const std::int32_t stage = DeviceStage(textureStage);
    if (!m_device || stage < 0)
        return kFxFailed;
    RestoreSurfaces();
    return FAILED(m_device->SetTexture(static_cast<DWORD>(stage), texture ? texture->surface : nullptr)) ? kFxFailed
                                                                                                        : 0;
}

// FIXME: the field-dependent texture offset is not applied yet.
int CFxD3D7BaseStage::SetFieldTexture(std::uint32_t textureStage, FxStageTexture* texture, float) {
    return SetTexture(textureStage, texture);
}

int CFxD3D7BaseStage::ResetTextures(std::uint32_t textureStage) {
    if (!m_device)
        return kFxFailed;
    const std::int32_t stage = DeviceStage(textureStage);
    m_device->SetTexture(stage < 0 ? 0 : static_cast<DWORD>(stage), nullptr);
    m_device->SetTexture(0, nullptr);
    m_device->SetTexture(1, nullptr);
    return 0;
}

int CFxD3D7BaseStage::SetTextureStageCount(std::uint32_t count) {
    if (!m_device)
        return kFxFailed;
    if (count != m_stage_count && count < 8) {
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
            const DWORD index = k - 1 - i;
            m_device->SetTextureStageState(i, D3DTSS_TEXCOORDINDEX, index > 7 ? 0 : index);
            m_device->SetTextureStageState(i, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
        }
        m_blend_factor = 1.0f;
    }
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    return 0;
}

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

// FIXME: the read-back into RGB32 and YUV 4:2:2 frames and the edge antialiasing are not
// built yet: nothing is read back.
int CFxD3D7BaseStage::Download(FxFrameDesc* out) {
    if (!out)
        return kFxFailed;
    return out->format == FX_PIXFMT_YUV422 ? DownloadYUV422(out) : DownloadRGB32(out);
}

int CFxD3D7BaseStage::DownloadRGB32(FxFrameDesc*) { return kFxFailed; }

int CFxD3D7BaseStage::DownloadYUV422(FxFrameDesc*) { return kFxFailed; }

int CFxD3D7BaseStage::CreateMaterial(CFxD3D7Material** out) {
    if (!out)
        return kFxFailed;
    *out = new (std::nothrow) CFxD3D7MaterialRecord();
    return 0;
}

int CFxD3D7BaseStage::DeleteMaterial(CFxD3D7Material* material) {
    delete static_cast<CFxD3D7MaterialRecord*>(material);
    return 0;
}

int CFxD3D7BaseStage::ApplyMaterial(const D3DMATERIAL7& material) {
    if (!m_device)
        return kFxFailed;
    D3DMATERIAL7 applied = material;
    applied.diffuse.a = m_opacity;
    return FAILED(m_device->SetMaterial(&applied)) ? kFxFailed : 0;
}

int CFxD3D7BaseStage::AllocLightSlot(CFxD3D7LightSlot** out) {
    if (!out)
        return kFxFailed;
    *out = nullptr;
    for (std::uint32_t index = 0; index < 8; ++index) {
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
    if (!record || record->Index() >= 8 || !m_light_in_use[record->Index()])
        return kFxFailed;
    if (m_device)
        m_device->LightEnable(record->Index(), FALSE);
    m_light_in_use[record->Index()] = false;
    delete record;
    return 0;
}

int CFxD3D7BaseStage::ApplyLight(std::uint32_t index, const D3DLIGHT7& light) {
    if (m_mode == FX_STAGE_MODE_QUICK)
        return 0;
    if (!m_device || index >= 8)
        return kFxFailed;
    D3DLIGHT7 copy = light;
    m_device->SetLight(index, &copy);
    return FAILED(m_device->LightEnable(index, TRUE)) ? kFxFailed : 0;
}

int CFxD3D7BaseStage::CreateLight(CFxD3D7Light** out) {
    if (!out)
        return kFxFailed;
    *out = new (std::nothrow) CFxD3D7LightRecord();
    return 0;
}

int CFxD3D7BaseStage::DeleteLight(CFxD3D7Light* light) {
    delete static_cast<CFxD3D7LightRecord*>(light);
    return 0;
}
