#include "platform/d3d7/Surface.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "platform/d3d7/DeviceProfile.h"
#include "platform/gdi/Gdi.h"
#include "platform/d3d7/FaultResult.h"

namespace zn::d3d7 {

namespace {

constexpr DWORD kDepthMask = 0xFFFFFF00u;

bool IsColourFormat(const DDPIXELFORMAT& format, bool* alpha) {
    if (!(format.dwFlags & DDPF_RGB) || format.dwRGBBitCount != 32 || format.dwRBitMask != 0xFF0000u ||
        format.dwGBitMask != 0xFF00u || format.dwBBitMask != 0xFFu)
        return false;
    *alpha = (format.dwFlags & DDPF_ALPHAPIXELS) != 0;
    return !*alpha || format.dwRGBAlphaBitMask == 0xFF000000u;
}

bool IsDepthFormat(const DDPIXELFORMAT& format) {
    return format.dwFlags == DDPF_ZBUFFER && format.dwZBufferBitDepth == 32 && format.dwZBitMask == kDepthMask;
}

// Clears the bits below the depth in `count` words, four at a time.
void KeepDepthBits(std::uint8_t* words, std::size_t count) {
    const __m128i mask = _mm_set1_epi32(static_cast<int>(kDepthMask));
    std::size_t x = 0;
    for (; x + 4 <= count; x += 4) {
        auto* four = reinterpret_cast<__m128i*>(words + 4 * x);
        _mm_storeu_si128(four, _mm_and_si128(_mm_loadu_si128(four), mask));
    }
    for (; x < count; ++x) {
        std::uint32_t word;
        std::memcpy(&word, words + 4 * x, sizeof(word));
        word &= kDepthMask;
        std::memcpy(words + 4 * x, &word, sizeof(word));
    }
}

// Whether the bound texture's level 0 has 8 bits in each of R, G, B and A.
bool HasEightBitChannels() {
    for (GLenum channel : {GL_TEXTURE_RED_SIZE, GL_TEXTURE_GREEN_SIZE, GL_TEXTURE_BLUE_SIZE, GL_TEXTURE_ALPHA_SIZE}) {
        GLint bits = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, channel, &bits);
        if (bits != 8)
            return false;
    }
    return true;
}

// A texture's rows are a cache line longer than its texels: with a pitch that is a
// multiple of 4 KiB, like that of the GL copy of a power-of-two texture, every load of an
// upload would alias a store at the same 4 KiB offset and stall.
DWORD PitchFor(bool texture, DWORD width) {
    return width * 4 + (texture ? 64 : 0);
}

// Copies `height` rows of `bytes` bytes between buffers of different pitches.
void CopyRows(std::uint8_t* to, std::size_t to_pitch, const std::uint8_t* from, std::size_t from_pitch,
              std::size_t bytes, std::size_t height) {
    for (std::size_t y = 0; y < height; ++y)
        std::memcpy(to + y * to_pitch, from + y * from_pitch, bytes);
}

// Enough for a draw's stages and a few meshes that each show part of a texture.
constexpr std::size_t kMaxParts = 8;

// Adds `part` to a short list of texel rectangles, dropping those it covers, and the
// oldest when the list is full.
void AddPart(std::vector<TexelRect>& parts, const TexelRect& part) {
    if (std::any_of(parts.begin(), parts.end(), [&](const TexelRect& p) { return p.Contains(part); }))
        return;
    std::erase_if(parts, [&](const TexelRect& p) { return part.Contains(p); });
    if (parts.size() == kMaxParts)
        parts.erase(parts.begin());
    parts.push_back(part);
}

// The bounds of both; an empty one adds nothing.
TexelRect Union(const TexelRect& a, const TexelRect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool Overlap(const TexelRect& a, const TexelRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::size_t Area(const TexelRect& r) {
    return r.Empty() ? 0 : (r.right - r.left) * (r.bottom - r.top);
}

// Adds `part` to the parts draws sampled. A full list takes it into the part whose area
// grows least, and that part takes in every part it then overlaps: however many pieces
// the draws of a frame sample (a mesh of many tiles), the next write sends all of them,
// none twice, and leaves no transfer for the draws, where a transfer into a texture that
// earlier draws of the frame read makes the renderer finish those draws first.
void AddSampledPart(std::vector<TexelRect>& parts, const TexelRect& part) {
    if (parts.size() < kMaxParts || std::any_of(parts.begin(), parts.end(), [&](const TexelRect& p) {
            return p.Contains(part) || part.Contains(p);
        })) {
        AddPart(parts, part);
        return;
    }
    const auto growth = [&](const TexelRect& p) { return Area(Union(p, part)) - Area(p); };
    auto nearest = std::min_element(parts.begin(), parts.end(),
                                    [&](const TexelRect& a, const TexelRect& b) { return growth(a) < growth(b); });
    TexelRect merged = Union(*nearest, part);
    parts.erase(nearest);
    for (auto p = parts.begin(); p != parts.end();) {
        if (Overlap(*p, merged)) {
            merged = Union(merged, *p);
            parts.erase(p);
            p = parts.begin();
        } else {
            ++p;
        }
    }
    parts.push_back(merged);
}

}  // namespace

DDPIXELFORMAT Surface::ColourFormat(bool alpha) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(format);
    format.dwFlags = DDPF_RGB | (alpha ? DDPF_ALPHAPIXELS : 0);
    format.dwRGBBitCount = 32;
    format.dwRBitMask = 0xFF0000u;
    format.dwGBitMask = 0xFF00u;
    format.dwBBitMask = 0xFFu;
    format.dwRGBAlphaBitMask = alpha ? 0xFF000000u : 0;
    return format;
}

DDPIXELFORMAT Surface::DepthFormat() {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(format);
    format.dwFlags = DDPF_ZBUFFER;
    format.dwZBufferBitDepth = 32;
    format.dwZBitMask = kDepthMask;
    return format;
}

HRESULT Surface::Create(std::shared_ptr<GlContext> context, const DDSURFACEDESC2& desc, Surface** out) {
    *out = nullptr;
    const DWORD required = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    if ((desc.dwFlags & required) != required || desc.dwWidth == 0 || desc.dwHeight == 0)
        return DDERR_INVALIDPARAMS;
    const DWORD caps = desc.ddsCaps.dwCaps;
    if (caps & (DDSCAPS_PRIMARYSURFACE | DDSCAPS_MIPMAP))
        return DDERR_UNSUPPORTED;

    Kind kind;
    bool alpha = false;
    if (caps & DDSCAPS_ZBUFFER) {
        kind = Kind::Depth;
        if ((desc.dwFlags & DDSD_PIXELFORMAT) && !IsDepthFormat(desc.ddpfPixelFormat))
            return DDERR_INVALIDPIXELFORMAT;
    } else {
        if ((desc.dwFlags & DDSD_PIXELFORMAT) && !IsColourFormat(desc.ddpfPixelFormat, &alpha))
            return DDERR_INVALIDPIXELFORMAT;
        if (caps & DDSCAPS_3DDEVICE)
            kind = Kind::RenderTarget;
        else if ((caps & DDSCAPS_TEXTURE) && !(caps & DDSCAPS_SYSTEMMEMORY))
            kind = Kind::Texture;
        else
            kind = Kind::SystemMemory;
    }
    if (kind != Kind::SystemMemory) {
        DWORD limit = static_cast<DWORD>(context->MaxTextureSize());
        if (kind == Kind::Texture && limit > DeviceProfile::kMaxTextureSize)
            limit = DeviceProfile::kMaxTextureSize;
        if (desc.dwWidth > limit || desc.dwHeight > limit)
            return DDERR_INVALIDPARAMS;
    } else if (desc.dwWidth > 16384 || desc.dwHeight > 16384) {
        return DDERR_INVALIDPARAMS;
    }

    return GuardEdge(FaultResult, [&]() -> HRESULT {
        Surface* surface = new Surface(std::move(context), kind, desc, alpha);
        if (!surface->CreateGlObjects()) {
            surface->Release();
            return DDERR_GENERIC;
        }
        *out = surface;
        return DD_OK;
    });
}

Surface::Surface(std::shared_ptr<GlContext> context, Kind kind, const DDSURFACEDESC2& desc, bool alpha)
    : m_context(std::move(context)),
      m_kind(kind),
      m_width(desc.dwWidth),
      m_height(desc.dwHeight),
      m_caps(desc.ddsCaps),
      m_has_alpha(alpha),
      m_pitch(PitchFor(kind == Kind::Texture, desc.dwWidth)),
      m_pixels(static_cast<size_t>(m_pitch) * desc.dwHeight) {
    // Memory and GL both start all zero.
    if (kind == Kind::Texture)
        m_fresh.push_back({0, 0, m_width, m_height});
    if (kind == Kind::SystemMemory)
        m_caps.dwCaps = (m_caps.dwCaps & ~DDSCAPS_VIDEOMEMORY) | DDSCAPS_SYSTEMMEMORY;
    else
        m_caps.dwCaps = (m_caps.dwCaps & ~DDSCAPS_SYSTEMMEMORY) | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
}

Surface::~Surface() {
    if (m_dc)
        ReleaseDC(m_dc);
    if (m_depth)
        m_depth->Release();
    if (!m_texture && !m_renderbuffer && !m_read_framebuffer)
        return;
    // Without the context (held by another thread) the objects go with the context.
    GlContext::Scope scope(*m_context);
    if (!scope.Ok())
        return;
    glDeleteTextures(1, &m_texture);
    glDeleteTextures(2, m_spares);
    glDeleteRenderbuffers(1, &m_renderbuffer);
    glDeleteFramebuffers(1, &m_read_framebuffer);
}

bool Surface::CreateGlObjects() {
    if (m_kind == Kind::SystemMemory)
        return true;
    GlContext::Scope scope(*m_context);
    if (!scope.Ok())
        return false;
    const GLsizei width = static_cast<GLsizei>(m_width);
    const GLsizei height = static_cast<GLsizei>(m_height);
    glGenFramebuffers(1, &m_read_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_read_framebuffer);
    if (m_kind == Kind::Depth) {
        glGenRenderbuffers(1, &m_renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_renderbuffer);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    } else {
        // Colour storage keeps the bytes in the surface's own order (B, G, R, A), so that
        // uploads and read-backs are plain copies: Mesa picks that layout for the unsized
        // RGBA format when given BGRA data, while RGBA8 or RGB8 storage makes every
        // transfer convert each texel (several times slower). A driver that gives the
        // unsized format fewer than 8 bits a channel gets RGBA8.
        // A texture without alpha must sample with alpha 1 whatever the fourth byte of its
        // texels holds: alpha swizzled to one, or RGB storage where swizzles are missing.
        // A render target without alpha keeps alpha 1 in its storage (the device never
        // writes alpha into it and clears it to 1), so its X byte reads as 0xFF.
        m_texture = NewColourTexture();
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && m_kind != Kind::Depth) {
        // Fresh video memory reads as black, like a cleared surface (and a texture's
        // texels are all zero, as Upload relies on).
        glClearColor(0, 0, 0, AlphaHeldAtOne() ? 1.0f : 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete && glGetError() == GL_NO_ERROR;
}

GlName Surface::NewColourTexture() {
    const auto width = static_cast<GLsizei>(m_width);
    const auto height = static_cast<GLsizei>(m_height);
    const bool rgb_only = !m_has_alpha && m_kind == Kind::Texture && !m_context->HasTextureSwizzle();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (!m_has_alpha && m_kind == Kind::Texture && !rgb_only)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    glTexImage2D(GL_TEXTURE_2D, 0, rgb_only ? GL_RGB8 : GL_RGBA, width, height, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    if (!rgb_only && !HasEightBitChannels())
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    return texture;
}

HRESULT Surface::QueryInterface(REFIID, void** out) {
    if (out)
        *out = nullptr;
    return E_NOINTERFACE;
}

ULONG Surface::AddRef() {
    return ++m_refs;
}

ULONG Surface::Release() {
    const ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT Surface::GetSurfaceDesc(DDSURFACEDESC2* desc) {
    if (!desc)
        return DDERR_INVALIDPARAMS;
    std::memset(desc, 0, sizeof(*desc));
    desc->dwSize = sizeof(*desc);
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = m_width;
    desc->dwHeight = m_height;
    desc->lPitch = static_cast<LONG>(m_pitch);
    desc->ddpfPixelFormat = m_kind == Kind::Depth ? DepthFormat() : ColourFormat(m_has_alpha);
    desc->ddsCaps = m_caps;
    return DD_OK;
}

void Surface::ReadBack() { ReadBack({0, 0, static_cast<LONG>(m_width), static_cast<LONG>(m_height)}); }

void Surface::ReadBack(const RECT& area) {
    ReadPixels(area,
               m_pixels.data() + static_cast<std::size_t>(area.top) * m_pitch + 4 * static_cast<std::size_t>(area.left),
               m_pitch);
}

void Surface::ReadPixels(const RECT& area, std::uint8_t* first, std::size_t pitch) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_read_framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / 4));
    const GLsizei width = static_cast<GLsizei>(area.right - area.left);
    const GLsizei height = static_cast<GLsizei>(area.bottom - area.top);
    if (m_kind == Kind::Depth) {
        glReadPixels(area.left, area.top, width, height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, first);
        // GL widens 24 bits to 32 by repeating the top bits; the surface holds them in
        // the top 24 bits of each word and zero below.
        for (GLsizei y = 0; y < height; ++y)
            KeepDepthBits(first + static_cast<std::size_t>(y) * pitch, static_cast<std::size_t>(width));
    } else {
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(area.left, area.top, width, height, GL_BGRA, GL_UNSIGNED_BYTE, first);
    }
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

HRESULT Surface::ReadInto(const RECT& area, std::uint8_t* to, std::size_t pitch) {
    if (!to || m_kind != Kind::RenderTarget || pitch % 4 != 0 || area.left < 0 || area.top < 0 ||
        area.left >= area.right || area.top >= area.bottom || area.right > static_cast<LONG>(m_width) ||
        area.bottom > static_cast<LONG>(m_height) || pitch < 4 * static_cast<std::size_t>(area.right - area.left))
        return DDERR_INVALIDPARAMS;
    if (m_locked || m_dc)
        return DDERR_SURFACEBUSY;
    GlContext::Scope scope(*m_context);
    if (!scope.Ok())
        return DDERR_GENERIC;
    ReadPixels(area, to, pitch);
    return glGetError() == GL_NO_ERROR ? DD_OK : DDERR_GENERIC;
}

void Surface::Upload(const TexelRect& texels) {
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(m_pixels.data());
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(m_pitch / 4));
    glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(texels.left), static_cast<GLint>(texels.top),
                    static_cast<GLsizei>(texels.right - texels.left), static_cast<GLsizei>(texels.bottom - texels.top),
                    GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels + texels.top * (m_pitch / 4) + texels.left);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Surface::Refresh(const TexelRects& texels) {
    if (m_kind != Kind::Texture)
        return;
    // Draws since the last write sampled the GL texture, and the renderer may not have
    // drawn them yet: writing into it would wait for all it was given so far. What such a
    // draw needs goes to a spare instead.
    const bool in_use = !m_sampled.empty();
    TexelRect missing;  // what this draw samples that is not fresh, while in use
    for (int i = 0; i < texels.count; ++i) {
        const TexelRect& r = texels.rects[i];
        const TexelRect wanted{r.left, r.top, std::min<size_t>(r.right, m_width), std::min<size_t>(r.bottom, m_height)};
        if (wanted.Empty())
            continue;
        AddSampledPart(m_sampled, wanted);
        if (std::any_of(m_fresh.begin(), m_fresh.end(), [&](const TexelRect& fresh) { return fresh.Contains(wanted); }))
            continue;
        if (in_use) {
            missing = Union(missing, wanted);
            continue;
        }
        Upload(wanted);
        AddPart(m_fresh, wanted);
    }
    if (!missing.Empty())
        RefreshIntoSpare(missing);
}

void Surface::RefreshIntoSpare(const TexelRect& missing) {
    // The spare takes every texel ever written and the margin a draw's footprint adds
    // around them, so that the frame's later draws, whatever they sample of the picture,
    // need no further transfer (parts each sampled a little further on every frame would
    // otherwise wait for the renderer once a draw).
    TakeSpare();
    const TexelRect all = Union(FootprintAround(m_written, m_width, m_height), missing);
    Upload(all);
    m_fresh.assign(1, all);
}

void Surface::TakeSpare() {
    // The renderer keeps what its last scenes sampled until it reuses them, even drawn: of
    // three GL textures in turn, the one taken was left two changes ago.
    if (!m_spares[0]) {
        m_spares[0] = NewColourTexture();
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    const GlName taken = m_spares[0];
    m_spares[0] = m_spares[1];
    m_spares[1] = m_texture;
    m_texture = taken;
}

void Surface::NoteWritten(const TexelRect& area) {
    m_written = Union(m_written, area);
}

HRESULT Surface::Written() {
    if (m_kind == Kind::Texture) {
        // What draws sampled since the last write is sent now, as video changes in the
        // same place every frame: sent at the draw, after the frame's Clear, it can make
        // the renderer finish the Clear on its own first.
        m_fresh.clear();
        if (m_sampled.empty())
            return DD_OK;
        std::vector<TexelRect> sampled;
        sampled.swap(m_sampled);
        GlContext::Scope scope(*m_context);
        if (!scope.Ok())
            return DD_OK;  // the draws send them
        // What the spare holds is older than the memory everywhere: only the parts sent
        // below are fresh in it.
        if (m_context->ScenesInParts())
            TakeSpare();
        for (const TexelRect& part : sampled) {
            Upload(part);
            m_fresh.push_back(part);
        }
        if (glGetError() != GL_NO_ERROR)
            m_fresh.clear();
        return DD_OK;
    }
    if (!m_texture)
        return DD_OK;
    GlContext::Scope scope(*m_context);
    if (!scope.Ok())
        return DDERR_GENERIC;
    if (AlphaHeldAtOne()) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(m_pixels.data());
        for (size_t i = 0, n = m_pixels.size() / 4; i < n; ++i)
            pixels[i] |= 0xFF000000u;
    }
    Upload({0, 0, m_width, m_height});
    return glGetError() == GL_NO_ERROR ? DD_OK : DDERR_GENERIC;
}

HRESULT Surface::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE) {
    if (!desc)
        return DDERR_INVALIDPARAMS;
    const RECT area = rect ? *rect : RECT{0, 0, static_cast<LONG>(m_width), static_cast<LONG>(m_height)};
    if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom ||
        area.right > static_cast<LONG>(m_width) || area.bottom > static_cast<LONG>(m_height))
        return DDERR_INVALIDPARAMS;
    if (m_locked || m_dc)
        return DDERR_SURFACEBUSY;
    if (m_kind == Kind::Depth && !(flags & DDLOCK_READONLY))
        return DDERR_UNSUPPORTED;
    const bool needs_read = (m_kind == Kind::RenderTarget || m_kind == Kind::Depth) && !(flags & DDLOCK_WRITEONLY);
    if (needs_read) {
        GlContext::Scope scope(*m_context);
        if (!scope.Ok())
            return DDERR_GENERIC;
        ReadBack(area);
        if (glGetError() != GL_NO_ERROR)
            return DDERR_GENERIC;
    }
    if (!(flags & DDLOCK_READONLY))
        NoteWritten({static_cast<std::size_t>(area.left), static_cast<std::size_t>(area.top),
                     static_cast<std::size_t>(area.right), static_cast<std::size_t>(area.bottom)});
    GetSurfaceDesc(desc);
    desc->dwFlags |= DDSD_LPSURFACE;
    desc->lpSurface = m_pixels.data() + static_cast<std::size_t>(area.top) * m_pitch + 4 * static_cast<std::size_t>(area.left);
    m_locked = true;
    m_lock_flags = flags;
    return DD_OK;
}

HRESULT Surface::Unlock(RECT*) {
    if (!m_locked)
        return DDERR_NOTLOCKED;
    m_locked = false;
    return (m_lock_flags & DDLOCK_READONLY) ? DD_OK : Written();
}

HRESULT Surface::Blt(RECT* dest_rect, IDirectDrawSurface7* source, RECT* source_rect, DWORD flags, DDBLTFX* fx) {
    if (flags & DDBLT_COLORFILL)
        return Fill(dest_rect, source, fx);
    auto* from = dynamic_cast<Surface*>(source);
    if (!from || from == this)
        return DDERR_INVALIDPARAMS;
    if (dest_rect || source_rect || from->m_width != m_width || from->m_height != m_height)
        return DDERR_UNSUPPORTED;
    if (m_kind == Kind::Depth || from->m_kind == Kind::Depth || m_context != from->m_context)
        return DDERR_INVALIDPARAMS;
    if (m_locked || from->m_locked || m_dc || from->m_dc)
        return DDERR_SURFACEBUSY;
    if (from->m_kind == Kind::RenderTarget) {
        GlContext::Scope scope(*m_context);
        if (!scope.Ok())
            return DDERR_GENERIC;
        from->ReadBack();
        if (glGetError() != GL_NO_ERROR)
            return DDERR_GENERIC;
    }
    CopyRows(m_pixels.data(), m_pitch, from->m_pixels.data(), from->m_pitch, m_width * 4, m_height);
    NoteWritten({0, 0, m_width, m_height});
    return Written();
}

HRESULT Surface::Fill(const RECT* dest_rect, const IDirectDrawSurface7* source, const DDBLTFX* fx) {
    if (!fx || source || m_kind == Kind::Depth)
        return DDERR_INVALIDPARAMS;
    if (dest_rect)
        return DDERR_UNSUPPORTED;
    if (m_locked || m_dc)
        return DDERR_SURFACEBUSY;
    const std::uint32_t colour = fx->dwFillColor;
    for (DWORD y = 0; y < m_height; ++y)
        std::fill_n(reinterpret_cast<std::uint32_t*>(m_pixels.data() + static_cast<std::size_t>(y) * m_pitch), m_width,
                    colour);
    // Memory all zero again is as the surface was made.
    m_written = colour == 0 ? TexelRect{} : TexelRect{0, 0, m_width, m_height};
    return Written();
}

HRESULT Surface::AddAttachedSurface(IDirectDrawSurface7* depth) {
    auto* surface = dynamic_cast<Surface*>(depth);
    if (!surface || surface->m_kind != Kind::Depth || m_kind != Kind::RenderTarget || m_context != surface->m_context)
        return DDERR_INVALIDPARAMS;
    if (m_depth)
        return DDERR_SURFACEALREADYATTACHED;
    if (surface->m_width < m_width || surface->m_height < m_height)
        return DDERR_INVALIDPARAMS;
    surface->AddRef();
    m_depth = surface;
    return DD_OK;
}

HRESULT Surface::DeleteAttachedSurface(DWORD, IDirectDrawSurface7* depth) {
    if (!m_depth || (depth && depth != static_cast<IDirectDrawSurface7*>(m_depth)))
        return DDERR_SURFACENOTATTACHED;
    m_depth->Release();
    m_depth = nullptr;
    return DD_OK;
}

// GDI draws into a 32-bit top-down DIB section that holds a copy of the surface;
// ReleaseDC copies it back (and uploads it when the surface has a GL texture).
HRESULT Surface::GetDC(HDC* dc) {
    if (!dc)
        return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    if (m_kind == Kind::Depth)
        return DDERR_CANTCREATEDC;
    if (m_locked || m_dc)
        return DDERR_SURFACEBUSY;
    if (m_kind == Kind::RenderTarget) {
        GlContext::Scope scope(*m_context);
        if (!scope.Ok())
            return DDERR_GENERIC;
        ReadBack();
    }
    void* bits = nullptr;
    HBITMAP bitmap = zn::gdi::CreateTopDownDib32(static_cast<int>(m_width), static_cast<int>(m_height), &bits);
    if (!bitmap || !bits)
        return DDERR_CANTCREATEDC;
    HDC memory_dc = CreateCompatibleDC(nullptr);
    if (!memory_dc) {
        DeleteObject(bitmap);
        return DDERR_CANTCREATEDC;
    }
    CopyRows(static_cast<std::uint8_t*>(bits), m_width * 4, m_pixels.data(), m_pitch, m_width * 4, m_height);
    m_dc_previous = SelectObject(memory_dc, bitmap);
    m_dc = memory_dc;
    m_dc_bitmap = bitmap;
    m_dc_bits = bits;
    *dc = memory_dc;
    return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC dc) {
    if (!m_dc || dc != m_dc)
        return DDERR_INVALIDPARAMS;
    CopyRows(m_pixels.data(), m_pitch, static_cast<const std::uint8_t*>(m_dc_bits), m_width * 4, m_width * 4,
             m_height);
    NoteWritten({0, 0, m_width, m_height});
    SelectObject(m_dc, m_dc_previous);
    DeleteDC(m_dc);
    DeleteObject(m_dc_bitmap);
    m_dc = nullptr;
    m_dc_bitmap = nullptr;
    m_dc_bits = nullptr;
    return Written();
}

}  // namespace zn::d3d7
