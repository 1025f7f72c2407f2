#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d7/GlContext.h"
#include "platform/d3d7/Interfaces.h"
#include "platform/d3d7/Surface.h"

namespace zn::d3d7 {

// The Direct3D 7 device on OpenGL fixed function. It keeps Direct3D's state itself and
// sends all of it to GL before each draw, so no GL default ever shows through. Results
// follow Direct3D, not GL:
// - the projection is followed by a fixed clip-space correction: depth maps to 0..1 of
//   the viewport's range, y is turned over (GL row 0 becomes the top row, so read-backs
//   and uploads copy rows as they are), and geometry moves by half a pixel right and
//   down, which puts pixel centres on integer screen coordinates as in Direct3D;
// - the cull mode keeps Direct3D's sense (clockwise on screen is front) in the turned
//   space;
// - Clear stays inside the viewport;
// - one texture factor feeds every stage; a stage that reads a texture where none is
//   bound reads opaque white;
// - 2D texture coordinates take the matrix's third row as translation;
// - lighting is Direct3D's, computed per vertex (VertexLighting).
// The GL context is current only inside an operation, or from BeginScene to EndScene.
class Device final : public IDirect3DDevice7 {
public:
    static HRESULT Create(std::shared_ptr<GlContext> context, Surface* target, Device** out);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetCaps(D3DDEVICEDESC7* desc) override;
    HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) override;
    HRESULT SetRenderTarget(IDirectDrawSurface7* target, DWORD flags) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) override;
    HRESULT SetViewport(D3DVIEWPORT7* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT7* viewport) override;
    HRESULT SetMaterial(D3DMATERIAL7* material) override;
    HRESULT SetLight(DWORD index, D3DLIGHT7* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) override;
    HRESULT ValidateDevice(DWORD* passes) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD vertex_count, DWORD flags) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD vertex_count, WORD* indices,
                                 DWORD index_count, DWORD flags) override;

    // Inside a scene: the renderer starts on the triangles drawn so far, when they are
    // enough to be worth it and it was not told to start already. For a caller that has
    // work of its own to do before its next draw.
    void HandOverScene();

private:
    Device(std::shared_ptr<GlContext> context, Surface* target);
    ~Device();
    void SetDefaults();
    bool CreateGlObjects();
    // All of these run with the context current.
    bool BindFramebuffer();
    void ApplyRasterState();
    void ApplyTransforms();
    // Stages from 0 up to the first whose colour operation is DISABLE.
    int ActiveStages() const;
    void RefreshSampledTextures(int active, DWORD texture_sets, const std::uint8_t* vertices, std::size_t stride,
                                std::size_t texcoord_offset, std::size_t count);
    void ApplyTextureStages(int active, DWORD texture_sets, const std::uint8_t* vertices, std::size_t stride,
                            std::size_t texcoord_offset);
    void ApplyColours(DWORD fvf, const std::uint8_t* vertices, std::size_t stride, std::size_t count);
    HRESULT Draw(DWORD fvf, void* vertices, DWORD vertex_count, const WORD* indices, DWORD index_count);

    std::atomic<ULONG> m_refs{1};
    std::shared_ptr<GlContext> m_context;
    Surface* m_target;
    std::unique_ptr<GlContext::Scope> m_scene;

    DWORD m_render_states[kD3DRenderStateCount] = {};
    DWORD m_stage_states[kD3DMaxTextureStages][kD3DTextureStageStateCount] = {};
    Surface* m_textures[kD3DMaxTextureStages] = {};
    D3DMATRIX m_world;
    D3DMATRIX m_view;
    D3DMATRIX m_projection;
    D3DMATRIX m_texture_matrices[kD3DMaxTextureStages];
    D3DVIEWPORT7 m_viewport{};
    D3DMATERIAL7 m_material{};
    D3DLIGHT7 m_lights[8] = {};
    bool m_light_enabled[8] = {};

    GlName m_framebuffer = 0;
    GlName m_white_texture = 0;
    GlName m_attached_colour = 0;
    GlName m_attached_depth = 0;
    std::vector<std::uint8_t> m_diffuse;
    std::vector<std::uint8_t> m_specular;
    // Triangles drawn in the scene so far, and whether the renderer was told to start on it.
    std::size_t m_scene_triangles = 0;
    bool m_flushed_in_scene = false;
};

}  // namespace zn::d3d7
