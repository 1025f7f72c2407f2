// A stand-in effect plug-in for the organizer's tests, built in several variants (see
// CMakeLists.txt): its effect object fills frames with the colour of its settings, knows
// a few built-in presets of its own, and fails where a variant asks it to.

#include <cstdint>
#include <cstring>
#include <new>

#include "fxcore/CFxEffect.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxUniversal.h"

namespace {

struct FakeParams {
    FxEffectParams header;
    std::uint32_t colour;  // 0xRRGGBB
    std::uint8_t filler[ZN_FAKE_PARAMS - 8];
};

struct PresetFakeModule {
    const char* name;
    std::uint32_t colour;
};
// ZN_FAKE_PRESETS is spliced in as the initialiser, so each variant's build defines its own
// factory list.
constexpr PresetFakeModule kFactory[] = {ZN_FAKE_PRESETS};
constexpr PresetFakeModule kCustom[] = {{"Mine", 0x00FF00}};

class FakeEffect final : public CFxEffect {
public:
    FakeEffect() : CFxEffect(nullptr) {}
    std::uint32_t GetVersion() override { return ZN_FAKE_VERSION; }
    int GetInfo(FxEffectInfo* info) override {
        std::memset(info, 0, sizeof(*info));
        std::strcpy(info->display_name, ZN_FAKE_DISPLAY);
        std::strcpy(info->internal_name, ZN_FAKE_NAME);
        std::strcpy(info->category, ZN_FAKE_CATEGORY);
        return 1;
    }
    std::uint32_t GetSettingsSize() override { return kFxSettingsHeaderSize + sizeof(FakeParams); }
    int InitSettings(FxSettingsBlock* block) override {
        // Zeroing the full size, header included, leaves the filler and every header field not set
        // below at zero.
        std::memset(block, 0, GetSettingsSize());
        block->header.size = GetSettingsSize();
        block->header.header_length = kFxSettingsHeaderUsed;
        block->header.params_offset = kFxSettingsHeaderSize;
        Params(block)->header.size = sizeof(FakeParams);
        Params(block)->header.used = 8;
        Params(block)->colour = 0x336699;
        return 1;
    }
    int LoadPreset(int index, char* name, FxSettingsBlock* block, FxPresetKind kind) override {
        // The kind pointer is read as a plain number: 0 selects kFactory, 1 selects kCustom, and
        // any larger value is turned away below before either list is read.
        const auto list = reinterpret_cast<std::uintptr_t>(kind);
        const PresetFakeModule* presets = list == 0 ? kFactory : kCustom;
        // The factory count is one less than the array, so the last entry of kFactory is never
        // returned; the custom count comes from the build rather than from kCustom.
        const int count = list == 0 ? static_cast<int>(sizeof(kFactory) / sizeof(PresetFakeModule)) - 1 : (ZN_FAKE_CUSTOM);
        if (index < 0 || index >= count || list > 1)
            return 0;
        std::strcpy(name, presets[index].name);
        // A null block asks for the name only; otherwise InitSettings resets the whole block
        // first, so only the colour differs from the defaults.
        if (block) {
            InitSettings(block);
            Params(block)->colour = presets[index].colour;
        }
        return 1;
    }
    int Configure(const FxDialogRequest*, FxSettingsBlock* block) override {
        Params(block)->colour = 0xABCDEF;
        return ZN_FAKE_CONFIGURE;
    }
    std::uint32_t Prepare(const FxVideoFormat* format, FxSettingsBlock*) override {
        // Fails only in the variant that asks for it, and then only for formats 64 pixels wide.
        return ZN_FAKE_PREPARE_FAILS && format->width == 64 ? FX_ERR_FAILED : 0;
    }
    std::uint32_t RenderFrame(const FxRenderRequest* request, FxFrameSet* frames) override {
        const std::uint32_t colour = Params(request->block)->colour;
        FxFrameDesc& out = frames->out;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                std::memcpy(out.pixels + y * out.stride + 4 * x, &colour, 4);
        return 0;
    }
    int Unprepare() override { return 0; }
    void Destroy(std::uint32_t flags) override {
        // Only bit 0 frees the object, and FxUniversal's release path passes 1.
        if (flags & 1)
            delete this;
    }

private:
    static FakeParams* Params(FxSettingsBlock* block) { return reinterpret_cast<FakeParams*>(block->Params()); }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    switch (op) {
    case FX_UNIVERSAL_VERSION:
        return ZN_FAKE_VERSION;
    case FX_UNIVERSAL_INFO:
        // A temporary effect fills the caller's info, so no created instance is needed.
        return FakeEffect().GetInfo(reinterpret_cast<FxEffectInfo*>(arg));
    case FX_UNIVERSAL_CREATE:
        // The nothrow form yields null when allocation fails, which the caller sees as 0, the same
        // as the failing variant.
        return ZN_FAKE_CREATE_FAILS ? 0 : reinterpret_cast<std::intptr_t>(new (std::nothrow) FakeEffect);
    case FX_UNIVERSAL_RELEASE:
        if (arg)
            reinterpret_cast<CFxEffect*>(arg)->Destroy(1);
        return 1;
    default:
        return 0;
    }
}
