// Cost of the DirectDraw 7 / Direct3D 7 layer: one frame of the render stage's kind of
// work (two 720 x 576 texture uploads, a 32 x 32-cell lit grid with two texture stages,
// read-back of the frame), through the layer and written directly in OpenGL, in the
// same run. Compare the two frames-per-second counters, and the CPU time per frame
// (less sensitive to a loaded machine). Both paths copy each source picture once into
// memory the texture is filled from (the stage's row converters write into the locked
// texture) and store colours in the same layout; the direct path knows it wrote only
// the 720 x 576 part and reads straight into the output frame, so the layer's finding
// of the changed part of a whole-surface lock and its read-back copy count against it.

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/d3d7/D3D7.h"
#include "platform/d3d7/GlContext.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 576;
constexpr int kTexture = 1024;
constexpr int kCells = 32;

struct GridVertex {
    float x, y, z, nx, ny, nz, u0, v0, u1, v1;
};

struct Grid {
    std::vector<GridVertex> vertices;
    std::vector<WORD> indices;
    Grid() {
        for (int j = 0; j <= kCells; ++j)
            for (int i = 0; i <= kCells; ++i) {
                const float s = static_cast<float>(i) / kCells;
                const float t = static_cast<float>(j) / kCells;
                const float u = s * (kWidth - 0.5f) / kTexture;
                const float v = t * (kHeight - 0.5f) / kTexture;
                vertices.push_back({-300.0f + 600.0f * s, 240.0f - 480.0f * t, 40.0f * s * t, 0, 0, -1, u, v, u, v});
            }
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i) {
                const WORD a = static_cast<WORD>(j * (kCells + 1) + i);
                const WORD b = static_cast<WORD>(a + 1);
                const WORD c = static_cast<WORD>(a + kCells + 1);
                const WORD d = static_cast<WORD>(c + 1);
                indices.insert(indices.end(), {a, b, c, c, b, d});
            }
    }
};

std::vector<std::uint32_t> Picture(std::uint32_t seed) {
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i)
        pixels[i] = (static_cast<std::uint32_t>(i) * 2654435761u) ^ seed;
    return pixels;
}

D3DMATRIX Projection() {
    D3DMATRIX m{};
    const float d = 1500.0f, n = 100.0f, f = 10000.0f;
    m.m[0][0] = 2 * d / 600.0f;
    m.m[1][1] = 2 * d / 480.0f;
    m.m[2][2] = f / (f - n);
    m.m[2][3] = 1.0f;
    m.m[3][2] = -n * f / (f - n);
    return m;
}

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

void Upload(IDirectDrawSurface7* texture, const std::vector<std::uint32_t>& picture) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    texture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch, &picture[y * kWidth], kWidth * 4);
    texture->Unlock(nullptr);
}

void BM_D3D7Frame(benchmark::State& state) {
    void* object = nullptr;
    if (DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr) != DD_OK) {
        state.SkipWithError("no DirectDraw");
        return;
    }
    auto* ddraw = static_cast<IDirectDraw7*>(object);
    ddraw->QueryInterface(IID_IDirect3D7, &object);
    auto* d3d = static_cast<IDirect3D7*>(object);
    IDirectDrawSurface7* target = CreateSurface(ddraw, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, kWidth, kHeight);
    IDirectDrawSurface7* depth = CreateSurface(ddraw, DDSCAPS_ZBUFFER, kWidth, kHeight);
    target->AddAttachedSurface(depth);
    IDirect3DDevice7* device = nullptr;
    d3d->CreateDevice(IID_IDirect3DTnLHalDevice, target, &device);
    IDirectDrawSurface7* textures[2] = {CreateSurface(ddraw, DDSCAPS_TEXTURE, kTexture, kTexture),
                                        CreateSurface(ddraw, DDSCAPS_TEXTURE, kTexture, kTexture)};
    const auto a = Picture(0x1234);
    const auto b = Picture(0xABCD00);
    const Grid grid;
    std::vector<std::uint32_t> out(kWidth * kHeight);
    D3DMATRIX projection = Projection();
    D3DMATRIX view = View();
    D3DMATERIAL7 material{};
    material.diffuse = {1, 1, 1, 1};
    material.ambient = {1, 1, 1, 1};
    D3DLIGHT7 light{};
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvDiffuse = {0.8f, 0.8f, 0.8f, 1};
    light.dvDirection = {0.3f, -0.2f, 1.0f};

    bool odd = false;
    for (auto _ : state) {
        // The pictures change every frame, as video does.
        odd = !odd;
        device->BeginScene();
        Upload(textures[0], odd ? a : b);
        Upload(textures[1], odd ? b : a);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
        device->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);
        device->SetRenderState(D3DRENDERSTATE_AMBIENT, 0xFF202020u);
        device->SetRenderState(D3DRENDERSTATE_TEXTUREFACTOR, 0x80FFFFFFu);
        device->SetMaterial(&material);
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
        device->SetTexture(0, textures[0]);
        device->SetTexture(1, textures[1]);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA);
        device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        device->SetTextureStageState(1, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
        device->SetTextureStageState(1, D3DTSS_MINFILTER, D3DTFN_LINEAR);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2,
                                     const_cast<GridVertex*>(grid.vertices.data()),
                                     static_cast<DWORD>(grid.vertices.size()), const_cast<WORD*>(grid.indices.data()),
                                     static_cast<DWORD>(grid.indices.size()), 0);
        device->EndScene();
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof(desc);
        target->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&out[y * kWidth], static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch, kWidth * 4);
        target->Unlock(nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    for (IDirectDrawSurface7* t : textures)
        t->Release();
    device->Release();
    depth->Release();
    target->Release();
    d3d->Release();
    ddraw->Release();
}

// The same frame in plain OpenGL fixed function: FBO, two textures, GL lighting, two
// combiner units, read-back.
void BM_DirectGLFrame(benchmark::State& state) {
    auto context = zn::d3d7::GlContext::Create();
    if (!context) {
        state.SkipWithError("no GL context");
        return;
    }
    GLuint framebuffer = 0, colour = 0, depth = 0, textures[2] = {};
    {
        zn::d3d7::GlContext::Scope scope(*context.Value());
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // Colour storage in BGRA byte order (unsized RGBA given BGRA data), as a careful
        // GL program on Mesa would choose: transfers are then plain copies.
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        glGenTextures(2, textures);
        for (GLuint t : textures) {
            glBindTexture(GL_TEXTURE_2D, t);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTexture, kTexture, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }
    const auto a = Picture(0x1234);
    const auto b = Picture(0xABCD00);
    const Grid grid;
    std::vector<std::uint32_t> staging(kWidth * kHeight);
    std::vector<std::uint32_t> out(kWidth * kHeight);
    const D3DMATRIX projection = Projection();
    const D3DMATRIX view = View();

    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        zn::d3d7::GlContext::Scope scope(*context.Value());
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, kWidth, kHeight);
        for (int i = 0; i < 2; ++i) {
            std::memcpy(staging.data(), ((i == 0) == odd ? a : b).data(), staging.size() * 4);
            glBindTexture(GL_TEXTURE_2D, textures[i]);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, staging.data());
        }
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&projection.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&view.m[0][0]);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat ambient[4] = {0.125f, 0.125f, 0.125f, 1};
        const GLfloat white[4] = {1, 1, 1, 1};
        const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
        const GLfloat direction[4] = {-0.3f, 0.2f, -1.0f, 0};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white);
        const GLfloat factor[4] = {1, 1, 1, 0.5f};
        for (int i = 0; i < 2; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glClientActiveTexture(GL_TEXTURE0 + i);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, textures[i]);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, i ? GL_INTERPOLATE : GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, i ? GL_PREVIOUS : GL_PRIMARY_COLOR);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_CONSTANT);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, sizeof(GridVertex), &grid.vertices[0].u0 + 2 * i);
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(GridVertex), &grid.vertices[0].x);
        glNormalPointer(GL_FLOAT, sizeof(GridVertex), &grid.vertices[0].nx);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(grid.indices.size()), GL_UNSIGNED_SHORT, grid.indices.data());
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    zn::d3d7::GlContext::Scope scope(*context.Value());
    glDeleteTextures(2, textures);
    glDeleteTextures(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &framebuffer);
}

BENCHMARK(BM_DirectGLFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_D3D7Frame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
