/*
 * Runs the Direct3D 7 device on OpenGL's fixed-function pipeline. The Set and Get calls only check
 * state and record it in plain arrays and matrices (render states, stage states, transforms,
 * viewport, material, lights, bound textures); nothing reaches GL until Draw. Draw makes the
 * context current, attaches the render target and its depth buffer to the device's framebuffer,
 * and rebuilds all GL state from those records before issuing a single glDrawArrays or
 * glDrawRangeElements. Lighting is computed on the CPU by LightVertices and passed to GL as colour
 * arrays. Drawing is allowed only between BeginScene and EndScene: m_scene keeps the context
 * current, and the scene's triangle count decides when queued work is handed to the renderer with
 * glFlush.
 */
#include "platform/d3d7/Device.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/d3d7/DeviceProfile.h"
#include "platform/d3d7/FaultResult.h"
#include "platform/d3d7/Matrix.h"
#include "platform/d3d7/VertexLighting.h"

namespace zn::d3d7 {

namespace {

// Asking GL for its error waits for the driver. Debug builds ask after every draw, so
// that a failure names its draw; release builds ask once per scene, in EndScene.
#ifdef NDEBUG
constexpr bool kCheckEveryDraw = false;
#else
constexpr bool kCheckEveryDraw = true;
#endif

// A renderer that draws on threads of its own starts on what it was given only when told
// to. When a scene holds this many triangles and a draw of as many comes, or the caller
// has work of its own before its next draw, the device tells it, so that it draws those
// meanwhile (a software renderer spends about as long taking in a triangle as drawing it).
constexpr std::size_t kFlushTriangles = 1000;

// Indexes by the offset from D3DCMP_NEVER, so value must lie in the eight-entry range
// NEVER..ALWAYS, which SetRenderState enforces for ZFUNC and ALPHAFUNC. The table lists GL's
// functions in Direct3D's order, so D3DCMP_NEVER gives entry 0, GL_NEVER.
GLenum CompareFunction(DWORD value) {
    static constexpr GLenum kMap[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL,
                                      GL_ALWAYS};
    return kMap[value - D3DCMP_NEVER];
}

// SetRenderState admits only ZERO, ONE, SRCALPHA and INVSRCALPHA, so the default arm is reached
// for ONE.
GLenum BlendFactor(DWORD value) {
    switch (value) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    default: return GL_ONE;
    }
}

// Any other argument, D3DTA_CURRENT among them, reads the previous unit's result; on unit 0, GL
// defines that as the primary colour, which is the diffuse colour.
GLenum CombineSource(DWORD argument) {
    switch (argument) {
    case D3DTA_DIFFUSE: return GL_PRIMARY_COLOR;
    case D3DTA_TEXTURE: return GL_TEXTURE;
    case D3DTA_TFACTOR: return GL_CONSTANT;
    default: return GL_PREVIOUS;
    }
}

// Lists the operations SetCombiner can express; SetTextureStageState refuses any other value for
// COLOROP and ALPHAOP.
bool IsTextureOp(DWORD op) {
    switch (op) {
    case D3DTOP_DISABLE:
    case D3DTOP_SELECTARG1:
    case D3DTOP_SELECTARG2:
    case D3DTOP_MODULATE:
    case D3DTOP_ADD:
    case D3DTOP_SUBTRACT:
    case D3DTOP_BLENDFACTORALPHA: return true;
    default: return false;
    }
}

// One combiner function (colour or alpha) of a GL texture unit for a Direct3D operation.
void SetCombiner(bool alpha, DWORD op, DWORD arg1, DWORD arg2) {
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum source0 = alpha ? GL_SOURCE0_ALPHA : GL_SOURCE0_RGB;
    const GLenum source1 = alpha ? GL_SOURCE1_ALPHA : GL_SOURCE1_RGB;
    const GLenum source2 = alpha ? GL_SOURCE2_ALPHA : GL_SOURCE2_RGB;
    const GLenum operand = alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
    // Arguments 0 and 1 read colour for the RGB function and alpha for the alpha function.
    // Argument 2 always reads alpha, because only INTERPOLATE uses it and there it weights by the
    // factor's alpha.
    glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB, operand);
    glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB, operand);
    glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, source0, CombineSource(arg1));
    glTexEnvi(GL_TEXTURE_ENV, source1, CombineSource(arg2));
    switch (op) {
    // GL_REPLACE passes source0 through, and source0 holds arg1.
    case D3DTOP_SELECTARG1: glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE); break;
    // GL_REPLACE reads only source0, so arg2 is moved there.
    case D3DTOP_SELECTARG2:
        glTexEnvi(GL_TEXTURE_ENV, source0, CombineSource(arg2));
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
        break;
    case D3DTOP_MODULATE: glTexEnvi(GL_TEXTURE_ENV, combine, GL_MODULATE); break;
    case D3DTOP_ADD: glTexEnvi(GL_TEXTURE_ENV, combine, GL_ADD); break;
    case D3DTOP_SUBTRACT: glTexEnvi(GL_TEXTURE_ENV, combine, GL_SUBTRACT); break;
    case D3DTOP_BLENDFACTORALPHA:
        // arg1 x factor alpha + arg2 x (1 - factor alpha)
        glTexEnvi(GL_TEXTURE_ENV, source2, GL_CONSTANT);
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_INTERPOLATE);
        break;
    // Only DISABLE gets here, since IsTextureOp admits no other value. A stage whose colour
    // operation is DISABLE is never active (see ActiveStages), so this arm runs for the alpha
    // function only.
    default:
        // An alpha operation of DISABLE under an active colour operation keeps the alpha.
        glTexEnvi(GL_TEXTURE_ENV, source0, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
        break;
    }
}

// Splits a Direct3D A8R8G8B8 colour into GL's red, green, blue and alpha floats in 0..1; for
// example, 0x80FF0000 gives (1, 0, 0, 128/255 ≈ 0.502).
void ColourFromArgb(D3DCOLOR c, GLfloat out[4]) {
    out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(c & 0xFF) / 255.0f;
    out[3] = static_cast<float>(c >> 24) / 255.0f;
}

// The clip-space correction after Direct3D's projection for a viewport of w x h pixels:
// x' = x + W/w (half a pixel right), y' = -y + W/h (turned over, half a pixel down in
// Direct3D's screen), z' = 2z - W (Direct3D's 0..W becomes GL's -W..W).
D3DMATRIX ClipCorrection(DWORD width, DWORD height) {
    D3DMATRIX c{};
    c.m[0][0] = 1.0f;
    c.m[1][1] = -1.0f;
    c.m[2][2] = 2.0f;
    // Direct3D multiplies row vectors, so row 3 is the translation, scaled by W. For a 640-wide
    // viewport, x' = x + W/640; after the division by W that is 1/640 of GL's 2-unit-wide range,
    // which is half a pixel.
    c.m[3][0] = 1.0f / static_cast<float>(width);
    c.m[3][1] = 1.0f / static_cast<float>(height);
    // Together with m[2][2] = 2, this gives z' = 2z - W: z = 0 lands on -W, and z = W lands on +W.
    c.m[3][2] = -1.0f;
    c.m[3][3] = 1.0f;
    return c;
}

// Direct3D pads 2D texture coordinates to (u, v, 1, 0), GL to (s, t, 0, 1): the third row
// of the Direct3D matrix becomes GL's translation row, and q stays 1 (COUNT2).
D3DMATRIX TextureMatrixFor2D(const D3DMATRIX& m) {
    D3DMATRIX g = IdentityMatrix();
    g.m[0][0] = m.m[0][0];
    g.m[0][1] = m.m[0][1];
    g.m[1][0] = m.m[1][0];
    g.m[1][1] = m.m[1][1];
    // Because of the padded 1, Direct3D keeps the 2D translation in its row 2. For example,
    // m[2][0] = 0.5 shifts u by 0.5 and becomes g.m[3][0], GL's s translation.
    g.m[3][0] = m.m[2][0];
    g.m[3][1] = m.m[2][1];
    return g;
}

// Becomes the light that LightEnable switches on when the index was never set: directional along
// +z with white diffuse, every other field zero.
D3DLIGHT7 DefaultLight() {
    D3DLIGHT7 light{};
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvDiffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.dvDirection = {0.0f, 0.0f, 1.0f};
    return light;
}

}  // namespace

HRESULT Device::Create(std::shared_ptr<GlContext> context, Surface* target, Device** out) {
    *out = nullptr;
    // *out is cleared first, so every failure path leaves the caller with null.
    return GuardEdge(FaultResult, [&]() -> HRESULT {
        Device* device = new Device(std::move(context), target);
        if (!device->CreateGlObjects()) {
            // Goes through Release, so teardown is the destructor's: the target reference taken by
            // the constructor is given back and the GL names made so far are deleted.
            device->Release();
            return DDERR_GENERIC;
        }
        *out = device;
        return D3D_OK;
    });
}

// The target must hold its reference before SetDefaults, which reads its depth attachment and
// size. The reference is given back in the destructor, or when SetRenderTarget swaps targets.
Device::Device(std::shared_ptr<GlContext> context, Surface* target) : m_context(std::move(context)), m_target(target) {
    m_target->AddRef();
    SetDefaults();
}

Device::~Device() {
    // An open scene's context scope ends first, before the textures, the target and the GL names
    // are let go.
    m_scene.reset();
    for (Surface* texture : m_textures)
        if (texture)
            texture->Release();
    m_target->Release();
    // A separate scope makes the context current for the deletions; when it cannot, the names are
    // left undeleted.
    GlContext::Scope scope(*m_context);
    if (scope.Ok()) {
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteTextures(1, &m_white_texture);
    }
}

// Render states are DWORDs, so float-valued ones such as FOGEND are stored by bit pattern and read
// back with bit_cast in ApplyRasterState. Depth testing starts on only when the target has a depth
// buffer.
void Device::SetDefaults() {
    DWORD* rs = m_render_states;
    rs[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = TRUE;
    rs[D3DRENDERSTATE_ZENABLE] = m_target->AttachedDepth() ? TRUE : FALSE;
    rs[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRENDERSTATE_ZWRITEENABLE] = TRUE;
    rs[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
    rs[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRENDERSTATE_FOGEND] = std::bit_cast<DWORD>(1.0f);
    rs[D3DRENDERSTATE_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRENDERSTATE_LIGHTING] = TRUE;
    rs[D3DRENDERSTATE_COLORVERTEX] = TRUE;
    rs[D3DRENDERSTATE_LOCALVIEWER] = TRUE;
    rs[D3DRENDERSTATE_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRENDERSTATE_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    // Stage 0 modulates its texture with the incoming colour and takes alpha from the texture.
    // Every later stage starts disabled, so by default at most one stage is active.
    for (DWORD i = 0; i < kD3DMaxTextureStages; ++i) {
        DWORD* ts = m_stage_states[i];
        ts[D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage reads the coordinate set with its own index.
        ts[D3DTSS_TEXCOORDINDEX] = i;
        ts[D3DTSS_ADDRESS] = ts[D3DTSS_ADDRESSU] = ts[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        ts[D3DTSS_MAGFILTER] = D3DTFG_POINT;
        ts[D3DTSS_MINFILTER] = D3DTFN_POINT;
        ts[D3DTSS_MIPFILTER] = D3DTFP_NONE;
        ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        m_texture_matrices[i] = IdentityMatrix();
    }
    m_world = m_view = m_projection = IdentityMatrix();
    // The viewport covers the whole target, with depth range 0..1.
    m_viewport = {0, 0, m_target->Width(), m_target->Height(), 0.0f, 1.0f};
}

bool Device::CreateGlObjects() {
    GlContext::Scope scope(*m_context);
    if (!scope.Ok())
        return false;
    glGenFramebuffers(1, &m_framebuffer);
    // Makes a 1x1 opaque white texture, which is bound on active stages that have no texture so
    // that D3DTA_TEXTURE there reads (1, 1, 1, 1).
    glGenTextures(1, &m_white_texture);
    glBindTexture(GL_TEXTURE_2D, m_white_texture);
    const std::uint32_t white = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    // GL's default minifying filter samples mipmaps, so without a non-mipmap filter this
    // single-level texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Fails when the target cannot form a complete framebuffer, or when any call above raised a GL
    // error.
    return BindFramebuffer() && glGetError() == GL_NO_ERROR;
}

// Attachments are remade only when the target's colour texture or depth renderbuffer name has
// changed since the last bind. A new target from SetRenderTarget, or a new depth buffer, therefore
// takes effect at the next Clear or Draw; a depth name of 0 detaches depth.
bool Device::BindFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    const GLuint colour = m_target->GlTexture();
    const GLuint depth = m_target->AttachedDepth() ? m_target->AttachedDepth()->GlRenderbuffer() : 0;
    if (colour != m_attached_colour) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        m_attached_colour = colour;
    }
    if (depth != m_attached_depth) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        m_attached_depth = depth;
    }
    // Clear and Draw return DDERR_GENERIC unless the attachments form a complete framebuffer.
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Hands out no interface, not even this device's own; *out is cleared when one is given.
HRESULT Device::QueryInterface(REFIID, void** out) {
    if (out)
        *out = nullptr;
    return E_NOINTERFACE;
}

ULONG Device::AddRef() {
    return ++m_refs;
}

ULONG Device::Release() {
    // The count is kept in a local because the object may already be gone when it is returned.
    const ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

// The description is the fixed profile, limited by the context's real maximum texture size and
// texture unit count.
HRESULT Device::GetCaps(D3DDEVICEDESC7* desc) {
    if (!desc)
        return DDERR_INVALIDPARAMS;
    *desc = DeviceProfile::Describe(m_context->MaxTextureSize(), m_context->TextureUnits());
    return D3D_OK;
}

HRESULT Device::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) {
    if (!callback)
        return DDERR_INVALIDPARAMS;
    // Reports two formats, without alpha first and then with alpha; the callback ends the list by
    // returning D3DENUMRET_CANCEL.
    for (bool alpha : {false, true}) {
        DDPIXELFORMAT format = Surface::ColourFormat(alpha);
        if (callback(&format, context) == D3DENUMRET_CANCEL)
            break;
    }
    return D3D_OK;
}

HRESULT Device::SetRenderTarget(IDirectDrawSurface7* target, DWORD) {
    auto* surface = dynamic_cast<Surface*>(target);
    // Takes only a render-target surface of this device's own GL context; the flags argument is
    // ignored.
    if (!surface || surface->SurfaceKind() != Surface::Kind::RenderTarget || surface->Context() != m_context.get())
        return DDERR_INVALIDPARAMS;
    if (surface != m_target) {
        // The new target gains its reference before the old one loses its own.
        surface->AddRef();
        m_target->Release();
        m_target = surface;
    }
    // Reset even when the same target is set again, so a viewport set earlier is dropped.
    m_viewport = {0, 0, m_target->Width(), m_target->Height(), 0.0f, 1.0f};
    return D3D_OK;
}

// Scenes don't nest: a second BeginScene before EndScene fails with D3DERR_SCENE_IN_SCENE.
HRESULT Device::BeginScene() {
    if (m_scene)
        return D3DERR_SCENE_IN_SCENE;
    return GuardEdge(FaultResult, [&]() -> HRESULT {
        auto scope = std::make_unique<GlContext::Scope>(*m_context);
        if (!scope->Ok())
            return DDERR_GENERIC;
        // Holding the scope keeps the context current until EndScene; the triangle count and the
        // hand-over mark start over for each scene.
        m_scene = std::move(scope);
        m_scene_triangles = 0;
        m_flushed_in_scene = false;
        return D3D_OK;
    });
}

// For example, draws of 400 and 700 triangles leave the count at 1100; a following draw of 1200
// triangles calls this with 1100 ≥ 1000, and the scene is flushed. Later big draws in the same
// scene skip the flush.
void Device::HandOverScene() {
    // Once a scene, as each hand-over costs the caller a wake-up of the renderer's threads.
    if (!m_scene || m_scene_triangles < kFlushTriangles || m_flushed_in_scene)
        return;
    glFlush();
    m_flushed_in_scene = true;
}

HRESULT Device::EndScene() {
    if (!m_scene)
        return D3DERR_SCENE_NOT_IN_SCENE;
    // The scene's context is current while m_scene lives.
    const bool ok = glGetError() == GL_NO_ERROR;
    // Tells the context whether this scene was handed over part way through.
    m_context->SetScenesInParts(m_flushed_in_scene);
    m_scene.reset();
    return ok ? D3D_OK : DDERR_GENERIC;
}

HRESULT Device::Clear(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD) {
    // A non-zero count must come with rects, and flags must hold TARGET, ZBUFFER or both, and
    // nothing else.
    if ((count && !rects) || !(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)) ||
        (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)))
        return DDERR_INVALIDPARAMS;
    if ((flags & D3DCLEAR_ZBUFFER) && !m_target->AttachedDepth())
        return DDERR_INVALIDPARAMS;
    GlContext::Scope scope(*m_context);
    if (!scope.Ok() || !BindFramebuffer())
        return DDERR_GENERIC;
    GLfloat colour[4];
    ColourFromArgb(color, colour);
    // On a target that holds alpha at one, the clear colour's alpha is ignored, since any alpha
    // below one would break that rule.
    glClearColor(colour[0], colour[1], colour[2], m_target->AlphaHeldAtOne() ? 1.0f : colour[3]);
    // A z outside 0..1 is clamped, not refused.
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    // A draw may have left colour or depth writes off (see ApplyRasterState), and glClear obeys
    // those masks.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    const GLbitfield bits =
        ((flags & D3DCLEAR_TARGET) ? GL_COLOR_BUFFER_BIT : 0) | ((flags & D3DCLEAR_ZBUFFER) ? GL_DEPTH_BUFFER_BIT : 0);
    // Direct3D clears only inside the viewport; GL's clear obeys only the scissor. With
    // the turned-over rendering, GL rows count from the top like Direct3D's.
    const LONG vx1 = static_cast<LONG>(m_viewport.dwX);
    const LONG vy1 = static_cast<LONG>(m_viewport.dwY);
    const LONG vx2 = vx1 + static_cast<LONG>(m_viewport.dwWidth);
    const LONG vy2 = vy1 + static_cast<LONG>(m_viewport.dwHeight);
    const D3DRECT whole{vx1, vy1, vx2, vy2};
    glEnable(GL_SCISSOR_TEST);
    // With a count of 0, the loop runs once over the whole viewport.
    for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
        const D3DRECT& r = count ? rects[i] : whole;
        const LONG x1 = std::max(r.x1, vx1);
        const LONG y1 = std::max(r.y1, vy1);
        const LONG x2 = std::min(r.x2, vx2);
        const LONG y2 = std::min(r.y2, vy2);
        // Each rectangle is clipped to the viewport. For example, with a viewport from (0, 0) to
        // (640, 480), the rect (600, -10, 700, 20) clears the 40 x 20 block starting at (600, 0);
        // a rect wholly outside is skipped.
        if (x2 <= x1 || y2 <= y1)
            continue;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(bits);
    }
    // Scissoring is turned off again; ApplyRasterState also switches it off before each draw.
    glDisable(GL_SCISSOR_TEST);
    return glGetError() == GL_NO_ERROR ? D3D_OK : DDERR_GENERIC;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
    if (!matrix)
        return DDERR_INVALIDPARAMS;
    // Matrices are only stored here; ApplyTransforms and the texture stage code read them at each
    // draw.
    switch (type) {
    case D3DTRANSFORMSTATE_WORLD: m_world = *matrix; return D3D_OK;
    case D3DTRANSFORMSTATE_VIEW: m_view = *matrix; return D3D_OK;
    case D3DTRANSFORMSTATE_PROJECTION: m_projection = *matrix; return D3D_OK;
    default:
        // The eight texture transforms are contiguous, indexed from TEXTURE0.
        if (type >= D3DTRANSFORMSTATE_TEXTURE0 && type <= D3DTRANSFORMSTATE_TEXTURE7) {
            m_texture_matrices[type - D3DTRANSFORMSTATE_TEXTURE0] = *matrix;
            return D3D_OK;
        }
        return DDERR_INVALIDPARAMS;
    }
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
    if (!matrix)
        return DDERR_INVALIDPARAMS;
    switch (type) {
    case D3DTRANSFORMSTATE_WORLD: *matrix = m_world; return D3D_OK;
    case D3DTRANSFORMSTATE_VIEW: *matrix = m_view; return D3D_OK;
    case D3DTRANSFORMSTATE_PROJECTION: *matrix = m_projection; return D3D_OK;
    default:
        if (type >= D3DTRANSFORMSTATE_TEXTURE0 && type <= D3DTRANSFORMSTATE_TEXTURE7) {
            *matrix = m_texture_matrices[type - D3DTRANSFORMSTATE_TEXTURE0];
            return D3D_OK;
        }
        return DDERR_INVALIDPARAMS;
    }
}

HRESULT Device::SetViewport(D3DVIEWPORT7* viewport) {
    // Width and height must be non-zero, the rectangle must lie within the target, and 0 ≤ MinZ ≤
    // MaxZ ≤ 1; the comparisons are written so that NaN fails. The sums are taken in 64 bits: dwX
    // = 0xFFFFFFF0 with a width of 0x20 would wrap to 0x10 in 32 bits and pass.
    if (!viewport || viewport->dwWidth == 0 || viewport->dwHeight == 0 ||
        static_cast<std::uint64_t>(viewport->dwX) + viewport->dwWidth > m_target->Width() ||
        static_cast<std::uint64_t>(viewport->dwY) + viewport->dwHeight > m_target->Height() ||
        !(viewport->dvMinZ >= 0.0f && viewport->dvMinZ <= viewport->dvMaxZ && viewport->dvMaxZ <= 1.0f))
        return DDERR_INVALIDPARAMS;
    m_viewport = *viewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT7* viewport) {
    if (!viewport)
        return DDERR_INVALIDPARAMS;
    *viewport = m_viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(D3DMATERIAL7* material) {
    if (!material)
        return DDERR_INVALIDPARAMS;
    m_material = *material;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, D3DLIGHT7* light) {
    // Takes light types from POINT to DIRECTIONAL only, and the index must be below the profile's
    // light count.
    if (!light || index >= DeviceProfile::kMaxLights || light->dltType < D3DLIGHT_POINT ||
        light->dltType > D3DLIGHT_DIRECTIONAL)
        return DDERR_INVALIDPARAMS;
    // Non-directional lights need a range ≥ 0; the comparison is written so that a NaN range fails
    // too.
    if (light->dltType != D3DLIGHT_DIRECTIONAL && !(light->dvRange >= 0.0f))
        return DDERR_INVALIDPARAMS;
    m_lights[index] = *light;
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable) {
    if (index >= DeviceProfile::kMaxLights)
        return DDERR_INVALIDPARAMS;
    // Direct3D enables a light that was never set as a white directional one.
    if (enable && m_lights[index].dltType == 0)
        m_lights[index] = DefaultLight();
    // A disabled light keeps its parameters; ApplyColours passes only enabled lights to the
    // lighting.
    m_light_enabled[index] = enable != FALSE;
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // The state indexes m_render_states, so any state at or past kD3DRenderStateCount is refused.
    if (state >= kD3DRenderStateCount)
        return DDERR_INVALIDPARAMS;
    bool valid = true;
    // Only states whose values the draw path maps are checked; every other state is stored as
    // given.
    switch (state) {
    case D3DRENDERSTATE_SRCBLEND:
    case D3DRENDERSTATE_DESTBLEND:
        valid = value == D3DBLEND_ZERO || value == D3DBLEND_ONE || value == D3DBLEND_SRCALPHA ||
                value == D3DBLEND_INVSRCALPHA;
        break;
    case D3DRENDERSTATE_CULLMODE: valid = value >= D3DCULL_NONE && value <= D3DCULL_CCW; break;
    case D3DRENDERSTATE_ZFUNC:
    case D3DRENDERSTATE_ALPHAFUNC: valid = value >= D3DCMP_NEVER && value <= D3DCMP_ALWAYS; break;
    case D3DRENDERSTATE_SHADEMODE: valid = value == D3DSHADE_FLAT || value == D3DSHADE_GOURAUD; break;
    case D3DRENDERSTATE_FOGTABLEMODE: valid = value == D3DFOG_NONE || value == D3DFOG_LINEAR; break;
    // Only NONE is taken, as the device offers no hardware antialiasing.
    case D3DRENDERSTATE_ANTIALIAS: valid = value == D3DANTIALIAS_NONE; break;
    default: break;
    }
    if (!valid)
        return DDERR_INVALIDPARAMS;
    m_render_states[state] = value;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (!value || state >= kD3DRenderStateCount)
        return DDERR_INVALIDPARAMS;
    *value = m_render_states[state];
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirectDrawSurface7* texture) {
    if (stage >= kD3DMaxTextureStages)
        return DDERR_INVALIDPARAMS;
    Surface* surface = nullptr;
    if (texture) {
        surface = dynamic_cast<Surface*>(texture);
        // Takes only surfaces that have a GL texture from the same context.
        if (!surface || !surface->GlTexture() || surface->Context() != m_context.get())
            return DDERR_INVALIDPARAMS;
        // The reference is taken before the old texture is released, so setting the texture that
        // is already bound never drops it to zero. A null texture clears the stage.
        surface->AddRef();
    }
    if (m_textures[stage])
        m_textures[stage]->Release();
    m_textures[stage] = surface;
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) {
    if (stage >= kD3DMaxTextureStages || state >= kD3DTextureStageStateCount)
        return DDERR_INVALIDPARAMS;
    bool valid = true;
    switch (state) {
    case D3DTSS_COLOROP:
    case D3DTSS_ALPHAOP: valid = IsTextureOp(value); break;
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG1:
    // Any value up to D3DTA_TFACTOR passes; CombineSource maps all but DIFFUSE, TEXTURE and
    // TFACTOR to the previous unit's result.
    case D3DTSS_ALPHAARG2: valid = value <= D3DTA_TFACTOR; break;
    // A set index past the draw's coordinate sets is allowed; the stage then samples at (0, 0).
    case D3DTSS_TEXCOORDINDEX: valid = value < kD3DMaxTextureStages; break;
    case D3DTSS_ADDRESS:
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV: valid = value >= D3DTADDRESS_WRAP && value <= D3DTADDRESS_CLAMP; break;
    case D3DTSS_MAGFILTER: valid = value == D3DTFG_POINT || value == D3DTFG_LINEAR; break;
    case D3DTSS_MINFILTER: valid = value == D3DTFN_POINT || value == D3DTFN_LINEAR; break;
    // Only NONE is taken, so no mipmaps are ever sampled.
    case D3DTSS_MIPFILTER: valid = value == D3DTFP_NONE; break;
    // COUNT2 turns on the stage's 2D texture matrix.
    case D3DTSS_TEXTURETRANSFORMFLAGS: valid = value == D3DTTFF_DISABLE || value == D3DTTFF_COUNT2; break;
    default: break;
    }
    if (!valid)
        return DDERR_INVALIDPARAMS;
    m_stage_states[stage][state] = value;
    // ADDRESS sets both U and V, the two modes that drawing reads.
    if (state == D3DTSS_ADDRESS)
        m_stage_states[stage][D3DTSS_ADDRESSU] = m_stage_states[stage][D3DTSS_ADDRESSV] = value;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) {
    if (!value || stage >= kD3DMaxTextureStages || state >= kD3DTextureStageStateCount)
        return DDERR_INVALIDPARAMS;
    *value = m_stage_states[stage][state];
    return D3D_OK;
}

HRESULT Device::ValidateDevice(DWORD* passes) {
    // Every state the device accepts can be drawn in one pass.
    if (passes)
        *passes = 1;
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD vertex_count, DWORD) {
    // Only triangle lists are drawn; the flags argument is ignored.
    if (type != D3DPT_TRIANGLELIST)
        return DDERR_INVALIDPARAMS;
    return Draw(fvf, vertices, vertex_count, nullptr, 0);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD vertex_count,
                                     WORD* indices, DWORD index_count, DWORD) {
    if (type != D3DPT_TRIANGLELIST || (index_count && !indices))
        return DDERR_INVALIDPARAMS;
    // Every index is checked against vertex_count here, so Draw can pass the range 0 ..
    // vertex_count - 1 to GL; for example, with 4 vertices an index of 4 is refused.
    for (DWORD i = 0; i < index_count; ++i)
        if (indices[i] >= vertex_count)
            return DDERR_INVALIDPARAMS;
    return Draw(fvf, vertices, vertex_count, indices, index_count);
}

// All raster state is sent to GL again on every draw, with no tracking of what changed, so
// whatever Clear or an earlier draw left behind is overwritten.
void Device::ApplyRasterState() {
    const DWORD* rs = m_render_states;
    glViewport(static_cast<GLint>(m_viewport.dwX), static_cast<GLint>(m_viewport.dwY),
               static_cast<GLsizei>(m_viewport.dwWidth), static_cast<GLsizei>(m_viewport.dwHeight));
    glDepthRange(m_viewport.dvMinZ, m_viewport.dvMaxZ);
    glDisable(GL_SCISSOR_TEST);
    // Alpha writes are off for a target that holds alpha at one, which keeps its alpha at 1.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, m_target->AlphaHeldAtOne() ? GL_FALSE : GL_TRUE);

    // Depth testing needs both ZENABLE and a depth buffer on the target.
    if (rs[D3DRENDERSTATE_ZENABLE] && m_target->AttachedDepth()) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunction(rs[D3DRENDERSTATE_ZFUNC]));
        glDepthMask(rs[D3DRENDERSTATE_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }

    // Direct3D's front faces are clockwise on screen; in the turned-over GL space they
    // are GL's counter-clockwise ones. CULL_CCW removes the others.
    glFrontFace(GL_CCW);
    if (rs[D3DRENDERSTATE_CULLMODE] == D3DCULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        // CULL_CCW culls GL's back faces, and CULL_CW culls its front faces.
        glCullFace(rs[D3DRENDERSTATE_CULLMODE] == D3DCULL_CCW ? GL_BACK : GL_FRONT);
    }

    glShadeModel(rs[D3DRENDERSTATE_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    if (rs[D3DRENDERSTATE_DITHERENABLE])
        glEnable(GL_DITHER);
    else
        glDisable(GL_DITHER);

    if (rs[D3DRENDERSTATE_ALPHATESTENABLE]) {
        glEnable(GL_ALPHA_TEST);
        // The reference value is ALPHAREF's low byte over 255; for example, 0x80 becomes about
        // 0.502.
        glAlphaFunc(CompareFunction(rs[D3DRENDERSTATE_ALPHAFUNC]),
                    static_cast<float>(rs[D3DRENDERSTATE_ALPHAREF] & 0xFF) / 255.0f);
    } else {
        glDisable(GL_ALPHA_TEST);
    }

    if (rs[D3DRENDERSTATE_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendFactor(rs[D3DRENDERSTATE_SRCBLEND]), BlendFactor(rs[D3DRENDERSTATE_DESTBLEND]));
    } else {
        glDisable(GL_BLEND);
    }

    // Fog applies only in linear table mode; FOGENABLE with a table mode of NONE draws without
    // fog.
    if (rs[D3DRENDERSTATE_FOGENABLE] && rs[D3DRENDERSTATE_FOGTABLEMODE] == D3DFOG_LINEAR) {
        GLfloat colour[4];
        ColourFromArgb(rs[D3DRENDERSTATE_FOGCOLOR], colour);
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        // The fog coordinate is the fragment's depth, worked out per pixel under the NICEST hint;
        // start and end are the float bit patterns stored in the render states.
        glFogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH);
        glHint(GL_FOG_HINT, GL_NICEST);
        glFogf(GL_FOG_START, std::bit_cast<float>(rs[D3DRENDERSTATE_FOGSTART]));
        glFogf(GL_FOG_END, std::bit_cast<float>(rs[D3DRENDERSTATE_FOGEND]));
        glFogfv(GL_FOG_COLOR, colour);
    } else {
        glDisable(GL_FOG);
    }
    // GL's lighting stays off, because ApplyColours lights the vertices on the CPU and hands GL
    // finished colours.
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
}

void Device::ApplyTransforms() {
    // The clip correction follows the projection, just as Direct3D's row vectors pass through
    // world, view and projection in that order.
    const D3DMATRIX projection =
        Multiply(m_projection, ClipCorrection(m_viewport.dwWidth, m_viewport.dwHeight));
    glMatrixMode(GL_PROJECTION);
    // A D3DMATRIX stores its rows where glLoadMatrixf expects columns, so the GL matrix applied to
    // column vectors reproduces Direct3D's row-vector product unchanged.
    glLoadMatrixf(&projection.m[0][0]);
    const D3DMATRIX model_view = Multiply(m_world, m_view);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&model_view.m[0][0]);
}

// Counts the leading stages whose colour op is not DISABLE, capped by the GL unit count; a
// disabled stage ends the chain, so MODULATE, MODULATE, DISABLE, ADD gives 2.
int Device::ActiveStages() const {
    const int units = std::min<int>(m_context->TextureUnits(), kD3DMaxTextureStages);
    int active = 0;
    while (active < units && m_stage_states[active][D3DTSS_COLOROP] != D3DTOP_DISABLE)
        ++active;
    return active;
}

void Device::RefreshSampledTextures(int active, DWORD texture_sets, const std::uint8_t* vertices, std::size_t stride,
                                    std::size_t texcoord_offset, std::size_t count) {
    for (int i = 0; i < active; ++i) {
        Surface* texture = m_textures[i];
        if (!texture)
            continue;
        const DWORD* ts = m_stage_states[i];
        // A stage without coordinates of its own reads at (0, 0).
        CoordinateBounds bounds{0, 0, 0, 0};
        const DWORD set = ts[D3DTSS_TEXCOORDINDEX];
        if (set < texture_sets) {
            // Bounds start inverted so that the first vertex sets them; every vertex of the draw
            // is counted, whether indexed or not.
            bounds = {INFINITY, INFINITY, -INFINITY, -INFINITY};
            bool finite = true;
            // Each coordinate set is two floats, 8 bytes, after the position and normal. For
            // example, XYZ with a normal and two sets has a stride of 40, and set 1 starts at byte
            // 32.
            const std::uint8_t* coordinates = vertices + texcoord_offset + 8 * set;
            for (std::size_t v = 0; v < count; ++v, coordinates += stride) {
                float uv[2];
                // Copied out because the vertex data need not be aligned for float.
                std::memcpy(uv, coordinates, sizeof(uv));
                finite = finite && std::isfinite(uv[0]) && std::isfinite(uv[1]);
                bounds.u_min = std::min(bounds.u_min, uv[0]);
                bounds.u_max = std::max(bounds.u_max, uv[0]);
                bounds.v_min = std::min(bounds.v_min, uv[1]);
                bounds.v_max = std::max(bounds.v_max, uv[1]);
            }
            // A non-finite coordinate anywhere marks the bounds with NaN minimums instead of
            // giving a range.
            if (!finite)
                bounds.u_min = bounds.v_min = NAN;
        }
        const bool transformed = ts[D3DTSS_TEXTURETRANSFORMFLAGS] == D3DTTFF_COUNT2;
        // Builds the footprint from the bounds, the stage's texture matrix when COUNT2 is on, its
        // address modes and the texture size, and passes it to the texture's Refresh before the
        // draw samples the texture.
        texture->Refresh(TexelFootprint(bounds, transformed ? &m_texture_matrices[i] : nullptr,
                                        ts[D3DTSS_ADDRESSU], ts[D3DTSS_ADDRESSV], texture->Width(),
                                        texture->Height()));
    }
}

void Device::ApplyTextureStages(int active, DWORD texture_sets, const std::uint8_t* vertices, std::size_t stride,
                                std::size_t texcoord_offset) {
    const int units = std::min<int>(m_context->TextureUnits(), kD3DMaxTextureStages);
    GLfloat factor[4];
    ColourFromArgb(m_render_states[D3DRENDERSTATE_TEXTUREFACTOR], factor);
    // Every GL unit is set, not just the active ones, so units an earlier draw enabled are
    // switched off and their matrices reset.
    for (int i = 0; i < units; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glClientActiveTexture(GL_TEXTURE0 + i);
        glMatrixMode(GL_TEXTURE);
        if (i >= active) {
            glDisable(GL_TEXTURE_2D);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glLoadIdentity();
            continue;
        }
        const DWORD* ts = m_stage_states[i];
        glEnable(GL_TEXTURE_2D);
        Surface* texture = m_textures[i];
        // A stage without a texture samples the white texture, so its TEXTURE arguments read as 1.
        glBindTexture(GL_TEXTURE_2D, texture ? texture->GlTexture() : m_white_texture);
        // Indexed by the address mode's offset from WRAP, in the order of the range
        // SetTextureStageState accepts.
        static constexpr GLint kWrap[] = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, kWrap[ts[D3DTSS_ADDRESSU] - D3DTADDRESS_WRAP]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, kWrap[ts[D3DTSS_ADDRESSV] - D3DTADDRESS_WRAP]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, ts[D3DTSS_MAGFILTER] == D3DTFG_LINEAR ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, ts[D3DTSS_MINFILTER] == D3DTFN_LINEAR ? GL_LINEAR : GL_NEAREST);

        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 1);
        glTexEnvi(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1);
        // GL_CONSTANT sources read this colour, which is the TEXTUREFACTOR render state.
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
        SetCombiner(false, ts[D3DTSS_COLOROP], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2]);
        SetCombiner(true, ts[D3DTSS_ALPHAOP], ts[D3DTSS_ALPHAARG1], ts[D3DTSS_ALPHAARG2]);

        // The matrix goes on this unit's texture stack, selected by glActiveTexture and
        // glMatrixMode above.
        if (ts[D3DTSS_TEXTURETRANSFORMFLAGS] == D3DTTFF_COUNT2) {
            const D3DMATRIX matrix = TextureMatrixFor2D(m_texture_matrices[i]);
            glLoadMatrixf(&matrix.m[0][0]);
        } else {
            glLoadIdentity();
        }

        const DWORD set = ts[D3DTSS_TEXCOORDINDEX];
        if (set < texture_sets) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(stride), vertices + texcoord_offset + 8 * set);
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            // With no array, GL uses the constant coordinate (0, 0), the same point
            // RefreshSampledTextures assumed.
            glMultiTexCoord4f(GL_TEXTURE0 + i, 0.0f, 0.0f, 0.0f, 1.0f);
        }
    }
    // Leaves unit 0 and the model-view stack selected for the GL calls that follow.
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
}

void Device::ApplyColours(DWORD fvf, const std::uint8_t* vertices, std::size_t stride, std::size_t count) {
    if (!m_render_states[D3DRENDERSTATE_LIGHTING]) {
        // Unlit vertices without colours are opaque white with no specular part.
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
        glDisable(GL_COLOR_SUM);
        // The vertex formats Draw accepts carry no colours, so every unlit draw uses this single
        // colour.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        return;
    }
    LightingSetup setup{};
    setup.world_view = Multiply(m_world, m_view);
    setup.view = m_view;
    setup.material = m_material;
    // Disabled lights are passed as null.
    for (int i = 0; i < 8; ++i)
        setup.lights[i] = m_light_enabled[i] ? &m_lights[i] : nullptr;
    setup.ambient = m_render_states[D3DRENDERSTATE_AMBIENT];
    setup.specular = m_render_states[D3DRENDERSTATE_SPECULARENABLE] != 0;
    setup.local_viewer = m_render_states[D3DRENDERSTATE_LOCALVIEWER] != 0;
    setup.normalize = m_render_states[D3DRENDERSTATE_NORMALIZENORMALS] != 0;
    setup.has_normals = (fvf & D3DFVF_NORMAL) != 0;
    // The arrays are members, so their storage is reused from draw to draw and stays alive until
    // the draw call reads it; each colour takes 4 bytes per vertex.
    m_diffuse.resize(count * 4);
    m_specular.resize(count * 4);
    // Without a specular part anywhere the sum would add zero: the renderer is spared the
    // secondary colour (one interpolated colour less in every triangle and pixel).
    const bool specular = LightVertices(setup, vertices, stride, count, m_diffuse.data(), m_specular.data());
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_diffuse.data());
    if (specular) {
        glEnable(GL_COLOR_SUM);
        glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
        // The specular buffer has 4 bytes per vertex but GL reads only 3, so the stride is given
        // as 4.
        glSecondaryColorPointer(3, GL_UNSIGNED_BYTE, 4, m_specular.data());
    } else {
        glDisable(GL_COLOR_SUM);
        glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    }
}

HRESULT Device::Draw(DWORD fvf, void* vertices, DWORD vertex_count, const WORD* indices, DWORD index_count) {
    // The TEXCOUNT bits give the number of 2D coordinate sets in each vertex.
    const DWORD texture_sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // Accepts only position (required), normal and a coordinate count no larger than the number of
    // texture stages. The format is checked before the scene, so a bad format is reported even
    // outside a scene.
    if ((fvf & ~(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEXCOUNT_MASK)) || !(fvf & D3DFVF_XYZ) ||
        texture_sets > kD3DMaxTextureStages)
        return D3DERR_INVALIDVERTEXFORMAT;
    if (!m_scene)
        return D3DERR_SCENE_NOT_IN_SCENE;
    // A draw of nothing succeeds inside a scene without touching GL; vertices are checked for null
    // only when something is drawn.
    if (vertex_count == 0 || (indices && index_count == 0))
        return D3D_OK;
    if (!vertices)
        return DDERR_INVALIDPARAMS;
    return GuardEdge(FaultResult, [&]() -> HRESULT {
        GlContext::Scope scope(*m_context);
        if (!scope.Ok() || !BindFramebuffer())
            return DDERR_GENERIC;
        const auto* data = static_cast<const std::uint8_t*>(vertices);
        const std::size_t normal_size = (fvf & D3DFVF_NORMAL) ? 12 : 0;
        // The position takes 12 bytes, the normal 12 and each coordinate set 8; for example, XYZ |
        // NORMAL with one set gives a stride of 32, with coordinates at byte 24.
        const std::size_t stride = 12 + normal_size + 8 * texture_sets;
        // Textures are refreshed before the stages bind them; all state and pointers are in place
        // before the draw call reads them.
        ApplyRasterState();
        ApplyTransforms();
        const int active = ActiveStages();
        RefreshSampledTextures(active, texture_sets, data, stride, 12 + normal_size, vertex_count);
        ApplyTextureStages(active, texture_sets, data, stride, 12 + normal_size);
        ApplyColours(fvf, data, stride, vertex_count);
        // Normals never reach GL: with GL lighting off, only the CPU lighting reads them.
        glDisableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(stride), data);
        // Taking in a big draw gives the renderer time to draw what it holds already.
        const std::size_t triangles = (indices ? index_count : vertex_count) / 3;
        // Indices or vertices beyond a multiple of 3 don't count, so 1001 indices make 333
        // triangles. The flush comes before this draw is issued, so the renderer works on the
        // queued triangles while this one is taken in; the count checked is the scene's total
        // before this draw.
        if (triangles >= kFlushTriangles)
            HandOverScene();
        // DrawIndexedPrimitive checked every index against the count: GL need not look.
        if (indices)
            glDrawRangeElements(GL_TRIANGLES, 0, vertex_count - 1, static_cast<GLsizei>(index_count),
                                GL_UNSIGNED_SHORT, indices);
        else
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertex_count));
        // Added after the draw, so only the next big draw sees it.
        m_scene_triangles += triangles;
        // Release builds leave the GL error check to EndScene.
        return kCheckEveryDraw && glGetError() != GL_NO_ERROR ? DDERR_GENERIC : D3D_OK;
    });
}

}  // namespace zn::d3d7
