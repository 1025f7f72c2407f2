// Cost of the DirectDraw 7 / Direct3D 7 layer: one frame of the render stage's kind of
// work (two 720 x 576 texture uploads, a 32 x 32-cell lit grid with two texture stages,
// read-back of the frame), through the layer and written directly in OpenGL, in the
// same run. BM_D3D7LayerCost runs the frames in turn and reports their frame rates from
// the median frame times and the layer's cost (layer time / direct time - 1), which a
// loaded machine disturbs far less than separate runs; BM_DirectGLFrame and
// BM_D3D7Frame run each alone.
// Both paths do the stage's own CPU work on each side of the GPU: one pass that writes
// each source picture into memory the texture is filled from (the stage's row
// converters write into the locked texture) and one pass that reads the rendered frame
// into the output (the stage's converters read the locked target). Colours are stored
// in the same layout. The direct path knows it wrote only the 720 x 576 part, so the
// layer's finding of what a draw samples counts against it. layer_cost_vs_straight_pct
// compares with a direct path that reads straight into the output instead, which only a
// host taking GL's own 32-bit layout could do.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/d3d7/D3D7.h"
#include "platform/d3d7/GlContext.h"
#include "platform/d3d7/Matrix.h"
#include "platform/d3d7/VertexLighting.h"

namespace {

// Frame size of the stage's pictures; each is written into the top-left 720 x 576 corner of a
// larger texture.
constexpr int kWidth = 720;
constexpr int kHeight = 576;
// Side of both square textures. With 1024, a 720-texel row locks with a pitch of at least 4096
// bytes, so uploads and read-backs copy row by row.
constexpr int kTexture = 1024;
// Cells per side: 33 x 33 = 1089 vertices and 32 x 32 x 2 = 2048 triangles (6144 indices). The
// largest index is 1088, so 16-bit WORD indices are enough.
constexpr int kCells = 32;

// Position, normal and two texture-coordinate pairs, in the order D3DFVF_XYZ | D3DFVF_NORMAL |
// D3DFVF_TEX2 expects. The same 40-byte stride serves as the GL array stride.
struct GridVertex {
    float x, y, z, nx, ny, nz, u0, v0, u1, v1;
};

struct Grid {
    std::vector<GridVertex> vertices;
    std::vector<WORD> indices;
    Grid() {
        // Vertices go row by row, kCells + 1 per row, so vertex (i, j) sits at index j * 33 + i.
        for (int j = 0; j <= kCells; ++j)
            for (int i = 0; i <= kCells; ++i) {
                const float s = static_cast<float>(i) / kCells;
                const float t = static_cast<float>(j) / kCells;
                // u runs to 719.5 / 1024 at s = 1, the centre of the last written texel. Linear
                // filtering at the right edge therefore never blends in the unwritten texels
                // beyond 720; v does the same with 575.5 / 1024.
                const float u = s * (kWidth - 0.5f) / kTexture;
                const float v = t * (kHeight - 0.5f) / kTexture;
                // x spans -300..300 and y spans 240..-240, top row first. z rises to 40 at the
                // bottom-right corner so the grid is not flat. The normal faces the viewer, and
                // both stages get the same coordinates.
                vertices.push_back({-300.0f + 600.0f * s, 240.0f - 480.0f * t, 40.0f * s * t, 0, 0, -1, u, v, u, v});
            }
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i) {
                // a is the cell's top-left vertex, b the one to its right, c the one below a, and
                // d the one below b. For j = 0, i = 0 that gives a = 0, b = 1, c = 33, d = 34, and
                // the triangles (a, b, c) and (c, b, d).
                const WORD a = static_cast<WORD>(j * (kCells + 1) + i);
                const WORD b = static_cast<WORD>(a + 1);
                const WORD c = static_cast<WORD>(a + kCells + 1);
                const WORD d = static_cast<WORD>(c + 1);
                indices.insert(indices.end(), {a, b, c, c, b, d});
            }
    }
};

// Each pixel is its index times a fixed multiplier, wrapped to 32 bits and XORed with the seed.
// Neighbouring pixels differ, and the two seeds give two different pictures.
std::vector<std::uint32_t> Picture(std::uint32_t seed) {
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i)
        pixels[i] = (static_cast<std::uint32_t>(i) * 2654435761u) ^ seed;
    return pixels;
}

// A D3D-style row-vector perspective matrix. m[2][3] = 1 puts view z into w, and the z terms map z
// = 100 to depth 0 and z = 10000 to depth 1.
D3DMATRIX Projection() {
    D3DMATRIX m{};
    const float d = 1500.0f, n = 100.0f, f = 10000.0f;
    // 2 * 1500 / 600 = 5. After View moves the grid to z = 1500, x = 300 maps to 5 * 300 / 1500 =
    // 1, the viewport edge; y gives 6.25 * 240 / 1500 = 1 likewise.
    m.m[0][0] = 2 * d / 600.0f;
    m.m[1][1] = 2 * d / 480.0f;
    m.m[2][2] = f / (f - n);
    m.m[2][3] = 1.0f;
    m.m[3][2] = -n * f / (f - n);
    return m;
}

// Identity plus a translation of 1500 along z in the row-vector convention, placing the grid at z
// = 1500..1540, between the near and far planes.
D3DMATRIX View() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    m.m[3][2] = 1500.0f;
    return m;
}

IDirectDrawSurface7* CreateSurface(IDirectDraw7* ddraw, DWORD caps, DWORD width, DWORD height) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = caps;
    // Only the depth surface gets an explicit format: 32 bits a pixel with a 24-bit depth mask in
    // the top bits. The other surfaces take the layer's default format.
    if (caps & DDSCAPS_ZBUFFER) {
        desc.dwFlags |= DDSD_PIXELFORMAT;
        desc.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
        desc.ddpfPixelFormat.dwZBufferBitDepth = 32;
        desc.ddpfPixelFormat.dwZBitMask = 0xFFFFFF00u;
    }
    IDirectDrawSurface7* surface = nullptr;
    ddraw->CreateSurface(&desc, &surface, nullptr);
    return surface;
}

// Fills the top-left 720 x 576 texels of a texture through a whole-surface lock.
void Upload(IDirectDrawSurface7* texture, const std::vector<std::uint32_t>& picture) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    // A null rectangle locks the whole surface. Rows are addressed by lPitch because the pitch
    // follows the 1024-texel width, not the 720 pixels copied.
    texture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch, &picture[y * kWidth], kWidth * 4);
    texture->Unlock(nullptr);
}

// The pictures change every frame, as video does.
struct Pictures {
    std::vector<std::uint32_t> a = Picture(0x1234);
    std::vector<std::uint32_t> b = Picture(0xABCD00);
    bool odd = false;
    const std::vector<std::uint32_t>& First() const { return odd ? a : b; }
    const std::vector<std::uint32_t>& Second() const { return odd ? b : a; }
};

// The frame through the layer.
class LayerFrame {
public:
    LayerFrame(const LayerFrame&) = delete;
    LayerFrame& operator=(const LayerFrame&) = delete;
    // Fills members in creation order. If DirectDrawCreateEx fails, everything stays null and Ok()
    // reports false.
    LayerFrame() {
        void* object = nullptr;
        if (DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr) != DD_OK)
            return;
        m_ddraw = static_cast<IDirectDraw7*>(object);
        m_ddraw->QueryInterface(IID_IDirect3D7, &object);
        m_d3d = static_cast<IDirect3D7*>(object);
        m_target = CreateSurface(m_ddraw, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, kWidth, kHeight);
        m_depth = CreateSurface(m_ddraw, DDSCAPS_ZBUFFER, kWidth, kHeight);
        // The depth surface is attached to the target before CreateDevice, so the device is
        // created with its z-buffer in place.
        m_target->AddAttachedSurface(m_depth);
        m_d3d->CreateDevice(IID_IDirect3DTnLHalDevice, m_target, &m_device);
        for (IDirectDrawSurface7*& texture : m_textures)
            texture = CreateSurface(m_ddraw, DDSCAPS_TEXTURE, kTexture, kTexture);
        m_material.diffuse = {1, 1, 1, 1};
        m_material.ambient = {1, 1, 1, 1};
        // The layer's direction is the way light travels. The direct path gives GL the opposite
        // vector (-0.3, 0.2, -1) as a directional position with w = 0.
        m_light.dltType = D3DLIGHT_DIRECTIONAL;
        m_light.dcvDiffuse = {0.8f, 0.8f, 0.8f, 1};
        m_light.dvDirection = {0.3f, -0.2f, 1.0f};
    }
    ~LayerFrame() {
        // Releases run in reverse of creation: textures, then device, depth, target, Direct3D and
        // DirectDraw, with null members skipped.
        for (IDirectDrawSurface7* texture : m_textures)
            if (texture)
                texture->Release();
        for (IUnknown* object : std::initializer_list<IUnknown*>{m_device, m_depth, m_target, m_d3d, m_ddraw})
            if (object)
                object->Release();
    }
    bool Ok() const { return m_device && m_textures[0] && m_textures[1]; }

    // Uploads happen inside BeginScene/EndScene. The whole state is set again every frame, so the
    // layer's per-call cost is counted each time.
    void Run() {
        m_pictures.odd = !m_pictures.odd;
        IDirect3DDevice7* device = m_device;
        device->BeginScene();
        Upload(m_textures[0], m_pictures.First());
        Upload(m_textures[1], m_pictures.Second());
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &m_projection);
        device->SetTransform(D3DTRANSFORMSTATE_VIEW, &m_view);
        // Ambient 0x20 in each channel, which the direct path gives as 0.125.
        device->SetRenderState(D3DRENDERSTATE_AMBIENT, 0xFF202020u);
        // Alpha 0x80 of the texture factor is the blend weight stage 1 uses, about one half,
        // matching the GL constant colour's alpha of 0.5.
        device->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, 0x80FFFFFFu);
        device->SetMaterial(&m_material);
        device->SetLight(0, &m_light);
        device->LightEnable(0, TRUE);
        device->SetTexture(0, m_textures[0]);
        device->SetTexture(1, m_textures[1]);
        // Stage 0 multiplies texture 0 by the lit vertex colour.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
        // Stage 1 mixes texture 1 with stage 0's result by the factor's alpha, with the stage's
        // default arguments. Its alpha passes through the current value, and it reads the vertex's
        // second coordinate pair.
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA);
        device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        device->SetTextureStageState(1, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
        device->SetTextureStageState(1, D3DTSS_MINFILTER, D3DTFN_LINEAR);
        // Clamped, as the stage draws video and as the direct path samples.
        device->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
        device->SetTextureStageState(1, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
        // The vertex format matches GridVertex field for field. The call passes 1089 vertices and
        // 6144 indices.
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2,
                                     const_cast<GridVertex*>(m_grid.vertices.data()),
                                     static_cast<DWORD>(m_grid.vertices.size()),
                                     const_cast<WORD*>(m_grid.indices.data()),
                                     static_cast<DWORD>(m_grid.indices.size()), 0);
        device->EndScene();
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof(desc);
        // Reading the target back through a read-only lock is the CPU pass that fetches the
        // rendered frame. Rows again follow lPitch.
        m_target->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&m_out[y * kWidth], static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch, kWidth * 4);
        m_target->Unlock(nullptr);
        // Keeps the read-back copy from being treated as dead stores.
        benchmark::DoNotOptimize(m_out.data());
    }

private:
    IDirectDraw7* m_ddraw = nullptr;
    IDirect3D7* m_d3d = nullptr;
    IDirectDrawSurface7* m_target = nullptr;
    IDirectDrawSurface7* m_depth = nullptr;
    IDirect3DDevice7* m_device = nullptr;
    IDirectDrawSurface7* m_textures[2] = {};
    Pictures m_pictures;
    // The grid is built once per frame object, outside the timed runs.
    const Grid m_grid;
    std::vector<std::uint32_t> m_out = std::vector<std::uint32_t>(kWidth * kHeight);
    D3DMATRIX m_projection = Projection();
    D3DMATRIX m_view = View();
    D3DMATERIAL7 m_material{};
    D3DLIGHT7 m_light{};
};

// The same frame in plain OpenGL fixed function: FBO, two textures, GL lighting, two
// combiner units, read-back.
class DirectFrame {
public:
    // ThroughBuffer reads into m_read and then copies rows into m_out, as the layer's lock copy
    // does. IntoOutput reads straight into m_out and measures the cheaper host case.
    enum class ReadBack { ThroughBuffer, IntoOutput };

    DirectFrame(const DirectFrame&) = delete;
    DirectFrame& operator=(const DirectFrame&) = delete;
    // If no GL context is created, m_context stays null, Ok() is false and the destructor skips
    // every GL delete. Scope makes the context current for the calls in its block.
    explicit DirectFrame(ReadBack read_back = ReadBack::ThroughBuffer) : m_read_back(read_back) {
        auto context = zn::d3d7::GlContext::Create();
        if (!context)
            return;
        m_context = context.Value();
        zn::d3d7::GlContext::Scope scope(*m_context);
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        // Colour storage in BGRA byte order (unsized RGBA given BGRA data), as a careful
        // GL program on Mesa would choose: transfers are then plain copies.
        glGenTextures(1, &m_colour);
        glBindTexture(GL_TEXTURE_2D, m_colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colour, 0);
        glGenRenderbuffers(1, &m_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
        // A 24-bit depth buffer, the same depth precision as the layer's 24-bit mask.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
        glGenTextures(2, m_textures);
        for (GLuint t : m_textures) {
            glBindTexture(GL_TEXTURE_2D, t);
            // Storage only, with no data: each frame's glTexSubImage2D fills the 720 x 576 corner,
            // as the layer's upload does.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTexture, kTexture, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // Edge clamping matches D3DTADDRESS_CLAMP on the layer side.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }
    ~DirectFrame() {
        if (!m_context)
            return;
        zn::d3d7::GlContext::Scope scope(*m_context);
        glDeleteTextures(2, m_textures);
        glDeleteTextures(1, &m_colour);
        glDeleteRenderbuffers(1, &m_depth);
        glDeleteFramebuffers(1, &m_framebuffer);
    }
    bool Ok() const { return m_context != nullptr; }

    void Run() {
        m_pictures.odd = !m_pictures.odd;
        zn::d3d7::GlContext::Scope scope(*m_context);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glViewport(0, 0, kWidth, kHeight);
        for (int i = 0; i < 2; ++i) {
            // The copy into staging stands in for the stage's row converters, which write each
            // picture into the locked texture.
            std::memcpy(m_staging.data(), (i == 0 ? m_pictures.First() : m_pictures.Second()).data(),
                        m_staging.size() * 4);
            glBindTexture(GL_TEXTURE_2D, m_textures[i]);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                            m_staging.data());
        }
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        // LEQUAL matches Direct3D 7's default depth comparison.
        glDepthFunc(GL_LEQUAL);
        glMatrixMode(GL_PROJECTION);
        // A D3D row-vector matrix stored row by row has the same memory layout as the GL
        // column-vector matrix GL reads column by column, so both matrices load unchanged.
        glLoadMatrixf(&m_projection.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&m_view.m[0][0]);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat ambient[4] = {0.125f, 0.125f, 0.125f, 1};
        const GLfloat white[4] = {1, 1, 1, 1};
        const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
        // w = 0 makes GL light 0 directional. GL's vector points toward the light, so it is the
        // layer's direction negated.
        const GLfloat direction[4] = {-0.3f, 0.2f, -1.0f, 0};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white);
        // Only the alpha of 0.5 is used, as the interpolation weight of unit 1.
        const GLfloat factor[4] = {1, 1, 1, 0.5f};
        const GridVertex* vertices = m_grid.vertices.data();
        for (int i = 0; i < 2; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glClientActiveTexture(GL_TEXTURE0 + i);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, m_textures[i]);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
            // Unit 0 computes texture times lit colour. Unit 1 computes texture * 0.5 + previous *
            // 0.5. For example, texel 200 and previous 100 give 150, the same mix as the layer's
            // BLENDFACTORALPHA.
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, i ? GL_INTERPOLATE : GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, i ? GL_PREVIOUS : GL_PRIMARY_COLOR);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_CONSTANT);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            // &u0 + 2 * i gives unit 0 the u0/v0 pair and unit 1 the u1/v1 pair, two floats
            // further on, both with the 40-byte vertex stride.
            glTexCoordPointer(2, GL_FLOAT, sizeof(GridVertex), &vertices[0].u0 + 2 * i);
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(GridVertex), &vertices[0].x);
        glNormalPointer(GL_FLOAT, sizeof(GridVertex), &vertices[0].nx);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_grid.indices.size()), GL_UNSIGNED_SHORT,
                       m_grid.indices.data());
        if (m_read_back == ReadBack::IntoOutput) {
            glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, m_out.data());
        } else {
            // Reads into a separate buffer and then copies rows, like the layer's lock copy. The
            // copy is the extra CPU pass that the straight variant leaves out.
            glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, m_read.data());
            for (int y = 0; y < kHeight; ++y)
                std::memcpy(&m_out[y * kWidth], &m_read[y * kWidth], kWidth * 4);
        }
        benchmark::DoNotOptimize(m_out.data());
    }

private:
    ReadBack m_read_back;
    std::shared_ptr<zn::d3d7::GlContext> m_context;
    GLuint m_framebuffer = 0, m_colour = 0, m_depth = 0, m_textures[2] = {};
    Pictures m_pictures;
    const Grid m_grid;
    std::vector<std::uint32_t> m_staging = std::vector<std::uint32_t>(kWidth * kHeight);
    std::vector<std::uint32_t> m_read = std::vector<std::uint32_t>(kWidth * kHeight);
    std::vector<std::uint32_t> m_out = std::vector<std::uint32_t>(kWidth * kHeight);
    const D3DMATRIX m_projection = Projection();
    const D3DMATRIX m_view = View();
};

template <class Frame>
void BM_Frame(benchmark::State& state) {
    Frame frame;
    if (!frame.Ok()) {
        state.SkipWithError("no DirectDraw or GL context");
        return;
    }
    for (auto _ : state)
        frame.Run();
    // kIsRate divides iterations by elapsed time, and wall-clock time under UseRealTime, giving
    // frames per second.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DirectGLFrame(benchmark::State& state) {
    BM_Frame<DirectFrame>(state);
}

void BM_D3D7Frame(benchmark::State& state) {
    BM_Frame<LayerFrame>(state);
}

// Takes the vector by value because nth_element reorders it. With an even count it picks the upper
// middle: four values give index 2, the third smallest.
double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Each iteration runs one frame of each kind, in a rotating order, so that all see the
// same machine.
void BM_D3D7LayerCost(benchmark::State& state) {
    // All three frame objects live for the whole benchmark, so each kind keeps its own device or
    // context while the others run.
    LayerFrame layer;
    DirectFrame direct;
    DirectFrame straight(DirectFrame::ReadBack::IntoOutput);
    if (!layer.Ok() || !direct.Ok() || !straight.Ok()) {
        state.SkipWithError("no DirectDraw or GL context");
        return;
    }
    std::vector<double> seconds[3];
    auto run = [&](int which) {
        const auto start = std::chrono::steady_clock::now();
        if (which == 0)
            layer.Run();
        else if (which == 1)
            direct.Run();
        else
            straight.Run();
        // Each frame's time covers only its own Run, so the three series can be compared directly.
        seconds[which].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    };
    int first = 0;
    // The order rotates: 0 1 2, then 1 2 0, then 2 0 1. Over every three iterations each kind runs
    // once in each position, so no kind always follows the same other kind.
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i)
            run((first + i) % 3);
        first = (first + 1) % 3;
    }
    const double layer_median = Median(seconds[0]);
    const double direct_median = Median(seconds[1]);
    state.counters["layer_fps"] = 1.0 / layer_median;
    state.counters["direct_fps"] = 1.0 / direct_median;
    // For example, a layer median of 12 ms against a direct median of 10 ms gives 20. A negative
    // value means the layer was faster.
    state.counters["layer_cost_pct"] = 100.0 * (layer_median / direct_median - 1.0);
    // The same cost measured against the straight read-back.
    state.counters["layer_cost_vs_straight_pct"] = 100.0 * (layer_median / Median(seconds[2]) - 1.0);
}

// The device's per-vertex lighting alone (CPU, no GL): the stage's usual case of one
// directional light on normalised normals, without a specular part (items: vertices).
void BM_VertexLighting(benchmark::State& state) {
    using namespace zn::d3d7;
    constexpr int kVertices = 20000;
    constexpr std::size_t kStride = sizeof(GridVertex);
    std::vector<GridVertex> vertices(kVertices);
    for (int i = 0; i < kVertices; ++i) {
        const float a = static_cast<float>(i) * 0.001f;
        // The normals are not unit length; for example, i = 0 gives (-0.5, 0.3, 1). This makes the
        // normalise step real work.
        vertices[static_cast<std::size_t>(i)] = {a, 1.0f - a, 0.5f * a, a - 0.5f, 0.3f, 1.0f, 0, 0, 0, 0};
    }
    D3DLIGHT7 light{};
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvDiffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.dvDirection = {0.2f, -0.3f, 1.0f};
    LightingSetup setup{};
    setup.world_view = IdentityMatrix();
    // A shear in world_view keeps the transform from being the identity.
    setup.world_view.m[0][1] = 0.3f;
    setup.view = IdentityMatrix();
    setup.material.diffuse = {0.9f, 0.8f, 0.7f, 1.0f};
    setup.material.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    setup.lights[0] = &light;
    setup.ambient = 0x00404040;
    setup.specular = true;
    setup.local_viewer = true;
    setup.normalize = true;
    setup.has_normals = true;
    // Four output bytes a vertex for each of the diffuse and specular colours.
    std::vector<std::uint8_t> diffuse(kVertices * 4), specular(kVertices * 4);
    for (auto _ : state) {
        LightVertices(setup, reinterpret_cast<const std::uint8_t*>(vertices.data()), kStride, kVertices,
                      diffuse.data(), specular.data());
        benchmark::DoNotOptimize(diffuse.data());
    }
    // Items are vertices: iterations times 20000, reported as vertices per second.
    state.SetItemsProcessed(state.iterations() * kVertices);
}

BENCHMARK(BM_VertexLighting)->Unit(benchmark::kMicrosecond);
// Wall-clock time counts waiting on the GPU or on other threads, which the calling thread's CPU
// time would leave out.
BENCHMARK(BM_DirectGLFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_D3D7Frame)->Unit(benchmark::kMillisecond)->UseRealTime();
// Five runs of fresh devices and contexts; read the median: llvmpipe now and then gives
// one context of a run slower draws throughout (either path), which one run alone would
// report as the layer's cost or gain.
BENCHMARK(BM_D3D7LayerCost)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
