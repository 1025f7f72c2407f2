// The settings block of every installed plug-in (the installation folder's Modules/), as
// it comes from a preset or an editor: its parameters changed by the input, the checksum
// renewed so that the block is taken, then prepared and one frame rendered. Input: byte 0
// picks the plug-in, byte 1 the time (0..255 for 0..1), the rest is laid over the
// parameters with exclusive or (nothing more: the plug-in's defaults).

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/testing/FxFrameFormat.h"
#include "fuzz/FuzzSupport.h"
#include "fxcore/CFxEffect.h"
#include "fxcore/FxCommonClient.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "runtime/Zrl.h"

namespace {

namespace fs = std::filesystem;

using Universal = std::intptr_t (*)(int, std::intptr_t);

// The installed plug-ins, loaded once, in name order.
const std::vector<Universal>& Plugins() {
    static const std::vector<Universal> plugins = [] {
        zn::fuzz::WorkDir();  // the registry of this process
        const fs::path dist = zn::testing::DistDir();
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", dist.c_str());
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "CommonDll", (dist / "Orvanta.so").c_str());
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dist / "Modules"))
            if (entry.path().extension() == ".so")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::vector<Universal> loaded;
        for (const fs::path& file : files) {
            void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
            zn::fuzz::Check(library != nullptr, "an installed plug-in loads");
            loaded.push_back(reinterpret_cast<Universal>(dlsym(library, "FxUniversal")));
            zn::fuzz::Check(loaded.back() != nullptr, "an installed plug-in has its entry point");
        }
        zn::fuzz::Check(!loaded.empty(), "plug-ins are installed");
        return loaded;
    }();
    return plugins;
}

struct Picture {
    explicit Picture(std::uint8_t shade) {
        zn::fuzz::Check(ZrlCreateImage(&desc, 64, 48, FX_PIXFMT_RGB32) == ZRL_OK, "a frame is made");
        for (int y = 0; y < desc.height; ++y)
            std::fill_n(desc.pixels + static_cast<std::ptrdiff_t>(y) * desc.stride, 4 * desc.width, shade);
    }
    ~Picture() { ZrlFreeImage(&desc); }
    FxFrameDesc desc{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::vector<Universal>& plugins = Plugins();
    const Universal universal = plugins[data[0] % plugins.size()];
    const float t = static_cast<float>(data[1]) / 255.0f;
    auto* effect = reinterpret_cast<CFxEffect*>(universal(2, 0));
    zn::fuzz::Check(effect != nullptr, "a plug-in makes its effect");
    std::vector<std::uint8_t> settings(effect->GetSettingsSize());
    auto* block = reinterpret_cast<FxSettingsBlock*>(settings.data());
    effect->InitSettings(block);
    for (std::size_t i = 2; i < size && kFxSettingsHeaderSize + i - 2 < settings.size(); ++i)
        settings[kFxSettingsHeaderSize + i - 2] ^= data[i];
    block->header.checksum = 0;
    CFxCommonClient::StoreChecksum(block, block->header.size, &block->header.checksum);

    FxVideoFormat format = zn::effects::testing::FxFrameFormat(64, 48, 4.0f / 3.0f);
    format.duration = 1.0f;
    if (effect->Prepare(&format, block) == 0) {
        Picture a(0x30), b(0xC0), out(0);
        FxFrameSet frames{a.desc, b.desc, out.desc};
        FxRenderRequest request{t, 0, block};
        effect->RenderFrame(&request, &frames);
        effect->Unprepare();
    }
    universal(3, reinterpret_cast<std::intptr_t>(effect));
    return 0;
}
