#pragma once

// The process's EGL display for OpenGL. Two peers, chosen in ChoosePlatform(): a GPU
// through an EGL device when one is present, else Mesa's surfaceless platform (llvmpipe
// on machines without GPU or display). One display serves every context of the process.

#include <EGL/egl.h>

#include <memory>

#include "platform/base/Result.h"

namespace zn::d3d7 {

enum class EglPlatform { Surfaceless, Device };

class EglDisplay {
public:
    static Result<std::shared_ptr<EglDisplay>> Acquire();
    EglDisplay(const EglDisplay&) = delete;
    EglDisplay& operator=(const EglDisplay&) = delete;

    EGLDisplay Handle() const { return m_display; }
    EGLConfig Config() const { return m_config; }
    EglPlatform Platform() const { return m_platform; }

    struct Token {};
    EglDisplay(Token, EGLDisplay display, EGLConfig config, EglPlatform platform)
        : m_display(display), m_config(config), m_platform(platform) {}

private:
    EGLDisplay m_display;
    EGLConfig m_config;
    EglPlatform m_platform;
};

}  // namespace zn::d3d7
