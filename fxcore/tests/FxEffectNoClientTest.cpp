// The effect object in a process without a common-library client (a deliverable that is
// being unloaded): every host operation fails with a code instead of touching a client.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fxcore/CFxEffect.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"

namespace {

// A driver that succeeds at everything and draws nothing.
class QuietDriver final : public CFxEffectDriver {
public:
    // The driver reports success (1) from GetInfo, Open, Close, BuildScene, Prepare, RenderFrame
    // and Release, and 0 from Reserved3 and DeclareParams. InitParams only stamps the size, so any
    // failure the test sees comes from the missing client.
    int GetInfo(FxEffectInfo*) override { return 1; }
    int Reserved3() override { return 0; }
    int Open(const FxVideoFormat*) override { return 1; }
    int Close() override { return 1; }
    std::uint32_t GetParamSize() override { return sizeof(FxEffectParams); }
    void InitParams(FxEffectParams* params, std::uint32_t*) override { params->size = sizeof(FxEffectParams); }
    int DeclareParams(CFxMainDialog*, FxSettingsView*) override { return 0; }
    int BuildScene(const FxVideoFormat*, const FxEffectParams*) override { return 1; }
    int Prepare(const FxVideoFormat*, const FxEffectParams*) override { return 1; }
    int RenderFrame(const FxFrameRecord*, FxFrameSet*) override { return 1; }
    int Release() override { return 1; }
};

// Needs no global client to exist, so the object is built with a null argument. The settings block
// must still initialize and seal, giving a 32-bit word sum of 0.
TEST(EffectWithoutClient, HostOperationsFailWithCodes) {
    ASSERT_EQ(CFxCommonClient::Global(), nullptr);
    auto* effect = new CFxEffectOf<QuietDriver>(nullptr);
    std::vector<std::uint8_t> bytes(effect->GetSettingsSize());
    auto* block = reinterpret_cast<FxSettingsBlock*>(bytes.data());
    ASSERT_EQ(effect->InitSettings(block), 1);
    EXPECT_EQ(FxSumDwords(bytes.data(), static_cast<DWORD>(bytes.size())), 0u);

    // A null format fails. A valid 16x8 RGB32 format returns 0, yet RenderFrame still fails
    // afterwards, so a 0 from Prepare here does not make the object renderable.
    EXPECT_EQ(effect->Prepare(nullptr, block), FX_ERR_FAILED);
    FxVideoFormat format{};
    format.width = 16;
    format.height = 8;
    format.pixel_format = FX_PIXFMT_RGB32;
    EXPECT_EQ(effect->Prepare(&format, block), 0u);
    FxRenderRequest request{0.5f, 0, block};
    FxFrameSet frames{};
    EXPECT_EQ(effect->RenderFrame(&request, &frames), FX_ERR_FAILED);
    const FxDialogRequest dialog{};
    EXPECT_EQ(effect->Configure(&dialog, block), 0);
    EXPECT_EQ(effect->Unprepare(), 0);
    effect->Destroy(1);
}

}  // namespace
