#pragma once

// A still picture as a texture: loaded from a bitmap resource (the plug-in's, then the
// common library's) or from a file, kept as a 32-bit DIB section (or the loaded bitmap)
// for the texture's lifetime, and copied into a device texture whenever the stage is
// ready. Pictures larger than 1024 x 1024 are scaled down when loaded.

#include "platform/base/WinTypes.h"
#include "scene/CFxTexture.h"

inline constexpr int kFxMaxImageSide = 1024;

class CFxImageTexture : public CFxTexture {
public:
    CFxImageTexture();
    ~CFxImageTexture() override;

    // source: a resource id (MAKEINTRESOURCE) or a file path (".\" or "./": inside the
    // installation folder). flags non-zero: a 32-bit picture's alpha is used. 1, or 0
    // with FX_ERR_BITMAP_LOAD recorded.
    virtual int Load(const char* source, std::uint32_t flags);
    // The picture repeats su times across and sv times down; 0 = as often as the frame
    // is larger than the texture.
    virtual void SetTiling(float u_scale, float v_scale);
    virtual void SetTilingToFrame();
    // The loaded (and size-limited) bitmap, or null. Reads the size, depth and aspect.
    virtual HBITMAP LoadBitmap(const char* source);
    // The bitmap the texture is made from; the plain picture is used as it is.
    virtual HBITMAP ConvertBitmap(HBITMAP bitmap);
    // At most 1024 x 1024: the same bitmap. Larger: a 32-bit scaled copy (the original is
    // deleted), or null with FX_ERR_IMAGE_TOO_BIG recorded when a side would fall
    // below 17 pixels.
    virtual HBITMAP LimitSize(HBITMAP bitmap);

    std::uint32_t GetFlags() override;
    // Puts the picture back when the stage lost the surface's contents.
    int Select(FxTexCoordRect* out, const FxDrawContext& context, std::uint32_t texture_stage) override;
    int CreateResources(const FxStageReadyArgs& ready) override;

    // Width / height of the picture; after the stage is ready, times the pixel aspect.
    float GetAspect() const { return m_aspect; }
    HBITMAP GetBitmap() const { return m_bitmap; }
    bool IsTiled() const { return m_tiled != 0; }

protected:
    // Takes size and depth of the bitmap; aspect = width / height.
    void ReadBitmapSize(HBITMAP bitmap);

    float m_picture_aspect = 1.0f;  // width / height as loaded
    float m_aspect = 1.0f;
    HBITMAP m_bitmap = nullptr;
    std::uint32_t m_converted = 0;
    std::uint32_t m_load_flags = 0;
    std::uint32_t m_tiled = 0;
    float m_u_scale = 1.0f;
    float m_v_scale = 1.0f;
};
