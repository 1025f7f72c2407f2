// A stand-in effect library: drives a stage only through CFxStage, as the render driver
// and the scene nodes of an effect plug-in do, and reports each operation's outcome as
// one line "<operation> <result>". A stage whose operations sat in another order would
// answer with other results (or not at all).

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fxcore/CFxStage.h"
#include "fxcore/FxEffectRecords.h"
#include "platform/gdi/Gdi.h"
#include "runtime/FxFrameDesc.h"

namespace {

// Collects the outcome lines in call order into one string, so the order of the Add calls is the
// order in which the caller reads them.
class Report {
public:
    // Every result is widened to long long and printed in decimal, so a bool check reads 1 or 0
    // and a negative status keeps its sign.
    void Add(const char* operation, long long result) { m_text += std::string(operation) + " " + std::to_string(result) + "\n"; }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// Compares the sixteen floats bit for bit, so 0.0 against -0.0, or a value that went through
// rounding, reads as different, while a matrix handed back untouched reads as the same.
bool SameMatrix(const float* a, const float* b) { return std::memcmp(a, b, 16 * sizeof(float)) == 0; }

}  // namespace

extern "C" __attribute__((visibility("default"))) int StubEffectRun(CFxStage* stage, char* out, int out_size) {
    Report r;
    FxVideoFormat format{};
    format.width = 320;
    format.height = 240;
    format.stage_mode = 1;
    format.pixel_format = 1;

    // Init and BeginFrame both receive the same 320 x 240 format, which is filled once above.
    r.Add("Init", stage->Init(&format));
    r.Add("TestDevice", stage->TestDevice());
    r.Add("GetCaps", stage->GetCaps());
    r.Add("Activate", stage->Activate());
    r.Add("SetState", stage->SetState(2, 7));
    r.Add("GetState", stage->GetState(2));
    r.Add("SetState", stage->SetState(5, 3));
    r.Add("GetState", stage->GetState(5));
    r.Add("BeginFrame", stage->BeginFrame(&format));
    r.Add("SetAntialiasing", stage->SetAntialiasing(0, 0));

    const float world[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 500, 1};
    const float projection[16] = {1, 0, 0, 0, 0, 1.33f, 0, 0, 0, 0, 1, 1, 0, 0, -1, 0};
    r.Add("SetWorldMatrix", stage->SetWorldMatrix(world));
    r.Add("SetViewMatrix", stage->SetViewMatrix(view));
    r.Add("SetProjectionMatrix", stage->SetProjectionMatrix(projection));
    float matrix[16] = {};
    // Only this GetMatrix reports its own status. The comparison that follows reads 1 only when
    // index 3 hands back exactly the floats given to SetWorldMatrix.
    r.Add("GetMatrix", stage->GetMatrix(3, matrix));
    r.Add("GetMatrix=world", SameMatrix(matrix, world));
    // The status of this call is dropped; only the comparison with the view matrix is reported.
    stage->GetMatrix(2, matrix);
    r.Add("GetMatrix=view", SameMatrix(matrix, view));
    r.Add("SetMirror", stage->SetMirror(-1, 1));
    r.Add("Clear", stage->Clear(0.0f, 0.0f, 1.0f, 1.0f));
    r.Add("ClearDepth", stage->ClearDepth());
    r.Add("SetAmbientColor", stage->SetAmbientColor(0.2f, 0.2f, 0.2f, 1.0f));
    r.Add("SetPass", stage->SetPass(0));
    r.Add("SetTextureStageCount", stage->SetTextureStageCount(1));

    std::uint16_t size[2] = {300, 200};
    std::int32_t mip_levels = 2;
    FxStageTexture* texture = nullptr;
    FxTexCoordRect* no_rect = nullptr;
    // size, mip_levels and texture are passed by address, so the stage can change them; the next
    // line reports the size as it stands afterwards.
    r.Add("CreateTexture", stage->CreateTexture(size, 32, 0, &mip_levels, 1, &texture, no_rect));
    // Packs both sides into one number: 300 x 200 reads 3000200, and a size array rewritten to 512
    // x 256 would read 5120256.
    r.Add("CreateTexture.size", size[0] * 10000 + size[1]);
    // Every byte is 0x80 and pixels are packed at 4 bytes each, so the stride of 1200 below
    // carries no padding.
    std::vector<std::uint8_t> pixels(300 * 200 * 4, 0x80);
    FxFrameDesc frame;
    frame.format = FX_PIXFMT_RGB32;
    frame.width = 300;
    frame.height = 200;
    frame.stride = 300 * 4;
    frame.bpp = 32;
    frame.pixels = pixels.data();
    r.Add("UploadTexture", stage->UploadTexture(texture, &frame));
    r.Add("PrefetchTexture", stage->PrefetchTexture(texture, &frame));
    r.Add("SetTextureFilter", stage->SetTextureFilter(0, 0, 1, 0));
    r.Add("SetTexture", stage->SetTexture(0, texture));
    r.Add("SetFieldTexture", stage->SetFieldTexture(0, texture, 0.01f));
    r.Add("SetTextureBlend", stage->SetTextureBlend(0, 2, 1.0f, 1));
    r.Add("SetOpacity", stage->SetOpacity(1.0f));

    CFxD3D7Material* material = nullptr;
    r.Add("CreateMaterial", stage->CreateMaterial(&material));
    material->SetDiffuse(1, 1, 1, 1);
    r.Add("Material.Apply", material->Apply(stage));
    CFxD3D7Light* light = nullptr;
    r.Add("CreateLight", stage->CreateLight(&light));
    light->SetType(3);
    light->SetDirection(0, 0, 1);
    light->SetColor(1, 1, 1, 1);
    CFxD3D7LightSlot* slot = nullptr;
    r.Add("AllocLightSlot", stage->AllocLightSlot(&slot));
    r.Add("LightSlot.Apply", slot->Apply(stage, light));
    r.Add("SetFog", stage->SetFog(0, 0, 0, 1, 100.0f, 1000.0f));

    // Three vertices of eight floats each; the indexed draws reuse them through indices 0, 1 and
    // 2.
    const float vertices[3 * 8] = {-1, -1, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0, 0, -1, 0.5f, 0, 1, -1, 0, 0, 0, -1, 1, 1};
    const std::uint16_t indices[3] = {0, 1, 2};
    r.Add("DrawTriangles", stage->DrawTriangles(1, 3, vertices));
    r.Add("DrawIndexedTriangles", stage->DrawIndexedTriangles(1, 3, vertices, 3, indices));
    // The same draw with an index count of zero, to record how an empty index list is answered.
    r.Add("DrawIndexedTriangles.none", stage->DrawIndexedTriangles(1, 3, vertices, 0, indices));
    r.Add("CaptureOutline", stage->CaptureOutline(1, 0, vertices, 3, indices, 0));
    r.Add("EndFrame", stage->EndFrame());
    // A second EndFrame with no frame begun in between, and then a Download into a null target,
    // record how the stage answers calls that have nothing to act on.
    r.Add("EndFrame.again", stage->EndFrame());
    r.Add("Download.null", stage->Download(nullptr));

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // A 4 x 4, 32-bit DIB made without a device context; it is deleted only after both textures
    // made from it are deleted.
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::uint16_t bitmap_size[2] = {4, 4};
    FxStageTexture* copy = nullptr;
    FxStageTexture* picture = nullptr;
    r.Add("CreateTextureFromBitmap",
          stage->CreateTextureFromBitmap(bitmap_size, 32, 0, bitmap, &copy, &picture, no_rect));
    r.Add("CopyTexture", stage->CopyTexture(copy, picture));
    r.Add("CopyTexture.null", stage->CopyTexture(nullptr, picture));
    r.Add("RestoreTexture", stage->RestoreTexture(picture));
    r.Add("ResetTextures", stage->ResetTextures(0));
    r.Add("DeleteTexture", stage->DeleteTexture(&copy, &picture));
    // Reports whether DeleteTexture set both of the caller's pointers to null.
    r.Add("DeleteTexture.cleared", copy == nullptr && picture == nullptr);
    // Its status is not reported; the first texture is released with no second pointer.
    stage->DeleteTexture(&texture, nullptr);
    DeleteObject(bitmap);

    // Teardown runs in the reverse order of creation: the light slot goes before the light it was
    // applied with, and the material goes last.
    r.Add("FreeLightSlot", stage->FreeLightSlot(slot));
    r.Add("DeleteLight", stage->DeleteLight(light));
    r.Add("DeleteMaterial", stage->DeleteMaterial(material));
    // The DC is checked only for being non-null and is then handed straight back.
    HDC dc = stage->GetDC();
    r.Add("GetDC", dc != nullptr);
    r.Add("ReleaseDC", stage->ReleaseDC(dc));
    r.Add("Deactivate", stage->Deactivate());
    r.Add("Close", stage->Close());
    // TestDevice is called once more after Close, to record how a closed stage answers.
    r.Add("TestDevice.closed", stage->TestDevice());

    // snprintf cuts the text to out_size - 1 bytes and ends it with a NUL, while the return value
    // is the full length. A caller therefore sees truncation when the returned size is at least
    // out_size.
    std::snprintf(out, static_cast<std::size_t>(out_size), "%s", r.Text().c_str());
    return static_cast<int>(r.Text().size());
}
