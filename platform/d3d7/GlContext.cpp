/*
 * Creates an OpenGL 2.1 compatibility context on the process's shared EGL display, checks what it
 * can do, and makes it current for scoped work. Create acquires the display and makes the context,
 * then ReadLimits runs under a Scope to record the renderer, texture size, texture units and
 * swizzle support. Scopes on one thread share the thread_local t_held: the outermost one that
 * switches records the thread's previous EGL context and surfaces and restores them, while nested
 * ones only report Ok.
 */
#include "platform/d3d7/GlContext.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstring>

#include "platform/d3d7/EglDisplay.h"

namespace zn::d3d7 {

namespace {

// The context that a scope of this thread holds current, if any.
thread_local const GlContext* t_held = nullptr;

}  // namespace

Result<std::shared_ptr<GlContext>> GlContext::Create() {
    auto display = EglDisplay::Acquire();
    if (!display)
        return display.Err();
    // The current API is per thread and decides the kind of context eglCreateContext makes, so
    // OpenGL is bound before creating it.
    eglBindAPI(EGL_OPENGL_API);
    // 2.1 without a profile bit gives a compatibility context (fixed function).
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1, EGL_NONE};
    EGLContext context = eglCreateContext(display.Value()->Handle(), display.Value()->Config(), EGL_NO_CONTEXT,
                                          attributes);
    if (context == EGL_NO_CONTEXT)
        return Error{0, "eglCreateContext failed for OpenGL 2.1"};
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<GlContext> result(new GlContext(display.Value(), context));
    if (!result->ReadLimits())
        return Error{0, "the OpenGL context lacks framebuffer objects or texture combiners"};
    return result;
}

GlContext::GlContext(std::shared_ptr<EglDisplay> display, EGLContext context)
    : m_display(std::move(display)), m_context(context) {}

GlContext::~GlContext() {
    // A context still current on some thread is destroyed by EGL once that thread lets go.
    eglDestroyContext(m_display->Handle(), m_context);
}

const char* GlContext::PlatformName() const {
    return m_display->Platform() == EglPlatform::Device ? "device" : "surfaceless";
}

bool GlContext::ReadLimits() {
    Scope scope(*this);
    if (!scope.Ok())
        return false;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    m_renderer = renderer ? renderer : "";
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_max_texture_size);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &m_texture_units);
    auto has = [&](const char* name) { return extensions && std::strstr(extensions, name); };
    int major = 0;
    int minor = 0;
    // A string like "4.5 Mesa" gives 4 and 5; one that does not parse leaves 0.0, so only the
    // extension list counts.
    if (version)
        std::sscanf(version, "%d.%d", &major, &minor);
    const bool fbo = major >= 3 || has("GL_ARB_framebuffer_object");
    m_texture_swizzle =
        major > 3 || (major == 3 && minor >= 3) || has("GL_ARB_texture_swizzle") || has("GL_EXT_texture_swizzle");
    // glGetError also catches failures of the queries above; fewer than two units rules out
    // texture combiners.
    return fbo && m_texture_units >= 2 && glGetError() == GL_NO_ERROR;
}

GlContext::Scope::Scope(GlContext& context) : m_context(context) {
    // Nested scope: nothing is queried, and since m_marked and m_switched stay false, the
    // destructor changes nothing.
    if (t_held == &context) {
        m_ok = true;
        return;
    }
    m_prev_held = t_held;
    m_prev_context = eglGetCurrentContext();
    // Already current without a scope: no switch, but the context is still marked as held.
    if (m_prev_context != context.m_context) {
        // Without a previous context there is nothing else to give back (and each question
        // to EGL is a system call).
        if (m_prev_context != EGL_NO_CONTEXT) {
            m_prev_display = eglGetCurrentDisplay();
            m_prev_draw = eglGetCurrentSurface(EGL_DRAW);
            m_prev_read = eglGetCurrentSurface(EGL_READ);
        }
        eglBindAPI(EGL_OPENGL_API);
        // eglMakeCurrent fails while another thread has the context current, leaving Ok() false
        // and nothing to restore.
        m_switched = eglMakeCurrent(context.m_display->Handle(), EGL_NO_SURFACE, EGL_NO_SURFACE, context.m_context);
        if (!m_switched)
            return;
    }
    m_ok = true;
    m_marked = true;
    t_held = &context;
}

GlContext::Scope::~Scope() {
    if (m_marked)
        t_held = m_prev_held;
    if (!m_switched)
        return;
    // Gives the thread back its previous context and surfaces, or leaves it with none.
    if (m_prev_context != EGL_NO_CONTEXT)
        eglMakeCurrent(m_prev_display, m_prev_draw, m_prev_read, m_prev_context);
    else
        eglMakeCurrent(m_context.m_display->Handle(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace zn::d3d7
