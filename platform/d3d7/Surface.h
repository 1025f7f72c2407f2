#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d7/GlContext.h"
#include "platform/d3d7/Interfaces.h"
#include "platform/d3d7/TexelFootprint.h"

namespace zn::d3d7 {

// A GL object name (GLuint), kept out of the headers.
using GlName = unsigned int;

// One DirectDraw surface. Colour surfaces keep their pixels in memory (32 bits, row 0
// at the top); those the device uses (textures in video memory, 3D render targets) also
// have a GL texture. A texture's memory is the truth: what is written into it reaches GL
// only where draws sample it (Refresh). Rendering is done upside down in GL (see
// Device), so GL row 0 is the top row too and no transfer flips rows. A depth buffer is
// a GL renderbuffer of 24 bits that reads back as 32-bit words with the depth in the
// top 24 bits.
class Surface final : public IDirectDrawSurface7 {
public:
    enum class Kind { SystemMemory, Texture, RenderTarget, Depth };

    static HRESULT Create(std::shared_ptr<GlContext> context, const DDSURFACEDESC2& desc, Surface** out);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override;
    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) override;
    HRESULT Unlock(RECT* rect) override;
    HRESULT IsLost() override { return DD_OK; }
    HRESULT Restore() override { return DD_OK; }
    HRESULT Blt(RECT* dest_rect, IDirectDrawSurface7* source, RECT* source_rect, DWORD flags, DDBLTFX* fx) override;
    HRESULT AddAttachedSurface(IDirectDrawSurface7* depth) override;
    HRESULT DeleteAttachedSurface(DWORD flags, IDirectDrawSurface7* depth) override;
    HRESULT GetDC(HDC* dc) override;
    HRESULT ReleaseDC(HDC dc) override;

    Kind SurfaceKind() const { return m_kind; }
    DWORD Width() const { return m_width; }
    DWORD Height() const { return m_height; }
    bool HasAlpha() const { return m_has_alpha; }
    // A render target without alpha stores alpha 1: the device writes no alpha into it.
    bool AlphaHeldAtOne() const { return m_kind == Kind::RenderTarget && !m_has_alpha; }
    const GlContext* Context() const { return m_context.get(); }
    // The GL texture of a texture or render target (0 for system memory and depth).
    GlName GlTexture() const { return m_texture; }
    GlName GlRenderbuffer() const { return m_renderbuffer; }
    Surface* AttachedDepth() const { return m_depth; }
    // Brings the GL copy of a texture up to date over `texels` before a draw samples
    // them. Runs with the context current.
    void Refresh(const TexelRects& texels);
    // Reads `area` of a render target straight into `to`, rows `pitch` bytes apart (a
    // multiple of 4, top row first), in the bytes a lock would show; the surface's own
    // memory is left as it was.
    HRESULT ReadInto(const RECT& area, std::uint8_t* to, std::size_t pitch);

    // The 32-bit X8R8G8B8 and A8R8G8B8 formats of every colour surface, and the depth format.
    static DDPIXELFORMAT ColourFormat(bool alpha);
    static DDPIXELFORMAT DepthFormat();

private:
    Surface(std::shared_ptr<GlContext> context, Kind kind, const DDSURFACEDESC2& desc, bool alpha);
    ~Surface();
    bool CreateGlObjects();
    // A colour texture of the surface's size and format, bound to GL_TEXTURE_2D.
    GlName NewColourTexture();
    // These run with the context current. ReadBack without an area reads the whole surface.
    void ReadBack();
    void ReadBack(const RECT& area);
    // Reads `area` into `first`, rows `pitch` bytes apart.
    void ReadPixels(const RECT& area, std::uint8_t* first, std::size_t pitch);
    void Upload(const TexelRect& texels);
    // After the memory changed: a render target sends it at once (the device draws into
    // the GL copy), a texture what draws sampled lately, and the rest when sampled.
    HRESULT Written();
    // Blt's colour fill of the whole surface.
    HRESULT Fill(const RECT* dest_rect, const IDirectDrawSurface7* source, const DDBLTFX* fx);
    void NoteWritten(const TexelRect& area);
    // Sends `missing` (the bounds of what a draw needs) to a texture the renderer may still
    // be drawing from: into the spare, which then takes its place.
    void RefreshIntoSpare(const TexelRect& missing);
    // The oldest spare GL texture (made on first use) takes the texture's place.
    void TakeSpare();

    std::atomic<ULONG> m_refs{1};
    std::shared_ptr<GlContext> m_context;
    Kind m_kind;
    DWORD m_width;
    DWORD m_height;
    DDSCAPS2 m_caps;
    bool m_has_alpha;
    DWORD m_pitch;  // bytes from one row of m_pixels to the next
    std::vector<std::uint8_t> m_pixels;
    // Parts of a texture whose GL copy matches the memory, and parts draws sampled since
    // the last write; most recent last.
    std::vector<TexelRect> m_fresh;
    std::vector<TexelRect> m_sampled;
    // The bounds of every texel written in memory since the surface was made (a fill
    // with zero makes it new again).
    TexelRect m_written;
    GlName m_texture = 0;
    // A texture written again after draws sampled it, while the device hands scenes to
    // the renderer in parts, or sampled where it is not fresh after draws sampled it,
    // takes its new texels into a spare GL texture, which takes its place: the renderer
    // may still be drawing from it, and writing into a texture it reads would wait for it
    // to finish. The spares in the order they were left, the oldest first (0: not made).
    GlName m_spares[2] = {};
    GlName m_renderbuffer = 0;
    GlName m_read_framebuffer = 0;
    bool m_locked = false;
    DWORD m_lock_flags = 0;
    Surface* m_depth = nullptr;
    // The device context between GetDC and ReleaseDC.
    HDC m_dc = nullptr;
    HBITMAP m_dc_bitmap = nullptr;
    HGDIOBJ m_dc_previous = nullptr;
    void* m_dc_bits = nullptr;
};

}  // namespace zn::d3d7
