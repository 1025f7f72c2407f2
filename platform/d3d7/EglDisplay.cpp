#include "platform/d3d7/EglDisplay.h"

#include <EGL/eglext.h>
#include <malloc.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace zn::d3d7 {

namespace {

bool HasExtension(const char* list, const char* name) {
    if (!list)
        return false;
    const size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == '\0' || p[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

struct PlatformChoice {
    EglPlatform platform;
    EGLenum egl_platform;
    void* native;
};

// A GPU exposed as an EGL device (it has a DRM render node and is not Mesa's software
// device) wins; otherwise the surfaceless platform renders with llvmpipe.
PlatformChoice ChoosePlatform() {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (HasExtension(client, "EGL_EXT_platform_device") && HasExtension(client, "EGL_EXT_device_enumeration")) {
        auto query_devices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        auto query_string =
            reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
        EGLint count = 0;
        if (query_devices && query_string && query_devices(0, nullptr, &count) && count > 0) {
            std::vector<EGLDeviceEXT> devices(static_cast<size_t>(count));
            query_devices(count, devices.data(), &count);
            for (EGLint i = 0; i < count; ++i) {
                const char* extensions = query_string(devices[i], EGL_EXTENSIONS);
                if (HasExtension(extensions, "EGL_MESA_device_software"))
                    continue;
                if (!HasExtension(extensions, "EGL_EXT_device_drm_render_node"))
                    continue;
                return {EglPlatform::Device, EGL_PLATFORM_DEVICE_EXT, devices[i]};
            }
        }
    }
    return {EglPlatform::Surfaceless, EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY};
}

Result<std::shared_ptr<EglDisplay>> Open(const PlatformChoice& choice) {
    EGLDisplay display = eglGetPlatformDisplay(choice.egl_platform, choice.native, nullptr);
    if (display == EGL_NO_DISPLAY)
        return Error{0, "eglGetPlatformDisplay failed"};
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor))
        return Error{0, "eglInitialize failed"};
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!HasExtension(extensions, "EGL_KHR_surfaceless_context") || !eglBindAPI(EGL_OPENGL_API)) {
        eglTerminate(display);
        return Error{0, "EGL display cannot make surfaceless OpenGL contexts"};
    }
    // No surface type is asked for: contexts are only ever used with framebuffer objects.
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &found) || found < 1) {
        eglTerminate(display);
        return Error{0, "no EGL configuration for OpenGL"};
    }
    return std::make_shared<EglDisplay>(EglDisplay::Token{}, display, config, choice.platform);
}

// The software renderer allocates the blocks of its binned scene for every frame,
// several megabytes, and frees them at its end. With the C library's default
// policy every free at the top of the heap hands those pages back to the system and
// the next frame faults them in again, zero-filled: a frame of many triangles then
// spends more time in page faults than in rendering. Freed memory up to the limit
// below stays in the process for the next frame instead, and blocks below the mmap
// limit come from that heap (the default threshold moves with the sizes freed).
void KeepSoftwareRendererHeap() {
    constexpr int kTrimThreshold = 64 << 20;
    constexpr int kMmapThreshold = 32 << 20;
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
}

}  // namespace

Result<std::shared_ptr<EglDisplay>> EglDisplay::Acquire() {
    // Opened once and never terminated: terminating a display that another thread is
    // about to initialise again would pull it from under that thread, and EGL tears
    // displays down at exit itself. Only our record goes when the library unloads.
    static std::mutex mutex;
    static std::shared_ptr<EglDisplay> display;
    std::lock_guard lock(mutex);
    if (display)
        return display;
    const PlatformChoice choice = ChoosePlatform();
    auto opened = Open(choice);
    if (!opened && choice.platform == EglPlatform::Device)
        opened = Open({EglPlatform::Surfaceless, EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY});
    if (!opened)
        return opened.Err();
    display = opened.Value();
    if (display->Platform() == EglPlatform::Surfaceless)
        KeepSoftwareRendererHeap();
    return display;
}

}  // namespace zn::d3d7
