#pragma once

// The OpenGL back end: one compatibility context per DirectDraw object, on an EGL
// display shared by the process. There is never a window: everything renders into
// framebuffer objects.

#include <EGL/egl.h>

#include <memory>
#include <string>

#include "platform/base/Result.h"

namespace zn::d3d7 {

class EglDisplay;

class GlContext {
public:
    // A context of OpenGL 2.1 or later with the compatibility profile and framebuffer objects.
    static Result<std::shared_ptr<GlContext>> Create();
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    const std::string& Renderer() const { return m_renderer; }
    int MaxTextureSize() const { return m_max_texture_size; }
    int TextureUnits() const { return m_texture_units; }
    // Texture swizzles (GL 3.3 or ARB/EXT_texture_swizzle).
    bool HasTextureSwizzle() const { return m_texture_swizzle; }
    // "surfaceless" or "device".
    const char* PlatformName() const;

    // Whether the device handed its last scene to the renderer in parts (glFlush before
    // the scene ended): then a write into a texture may meet a draw still in progress.
    bool ScenesInParts() const { return m_scenes_in_parts; }
    void SetScenesInParts(bool in_parts) { m_scenes_in_parts = in_parts; }

    // Makes the context current on this thread for the scope's lifetime and gives the
    // thread back its previous context after. Nested scopes cost nothing (not even a
    // question to EGL, which makes a system call of each). Fails (Ok() false) when
    // another thread holds the context.
    class Scope {
    public:
        explicit Scope(GlContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        bool Ok() const { return m_ok; }

    private:
        GlContext& m_context;
        bool m_ok = false;
        bool m_switched = false;
        bool m_marked = false;
        const GlContext* m_prev_held = nullptr;
        EGLDisplay m_prev_display = EGL_NO_DISPLAY;
        EGLSurface m_prev_draw = EGL_NO_SURFACE;
        EGLSurface m_prev_read = EGL_NO_SURFACE;
        EGLContext m_prev_context = EGL_NO_CONTEXT;
    };

private:
    GlContext(std::shared_ptr<EglDisplay> display, EGLContext context);
    bool ReadLimits();

    std::shared_ptr<EglDisplay> m_display;
    EGLContext m_context = EGL_NO_CONTEXT;
    std::string m_renderer;
    int m_max_texture_size = 0;
    int m_texture_units = 0;
    bool m_texture_swizzle = false;
    bool m_scenes_in_parts = false;
};

}  // namespace zn::d3d7
