/*
 * Sets up each dialog test's environment. The constructor points the registry at a per-test
 * temporary folder through an environment variable, records the temporary installation folder and
 * the real common library under the product key, and creates the Presets folder. It then installs
 * a test client and fills the settings block with the controller's defaults. The destructor drops
 * queued dialog scripts before releasing the client. Context wraps the block in a view whose
 * parameters start after the header.
 */
#include "platform/testing/UserTest.h"
#include "ui/tests/UiPageFixture.h"

#include <cstdlib>
#include <cstring>

#include "platform/registry/Registry.h"

namespace {

class TestClient : public CFxCommonClient {
public:
    int GetAppName(char* buffer) override {
        std::strcpy(buffer, "Universal");
        return 10;
    }
    int GetTitle(char* buffer, int size) override { return LoadText(100, buffer, size); }
};

}  // namespace

// m_registry is declared before m_registry_env, so its Path() already exists when the environment
// variable is set here.
UiPageFixture::UiPageFixture() : m_registry_env("ZANTROP_REGISTRY", m_registry.Path().string()) {
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", Dest().string());
    const std::filesystem::path common = std::filesystem::path(std::getenv("ZN_DIST_DIR")) / "Orvanta.so";
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "CommonDll", common.string());
    std::filesystem::create_directories(Presets());
    m_client = std::make_unique<TestClient>();
    // The block has to be sized before InitSettings writes the defaults into it.
    m_block.resize(m_controller.GetSettingsSize());
    m_controller.InitSettings(BlockPtr());
}

UiPageFixture::~UiPageFixture() {
    zn::user::ClearDialogScripts();
    m_client.reset();
}

std::filesystem::path UiPageFixture::Screens() {
    return std::filesystem::path(std::getenv("ZN_BINARY_DIR")) / "screens";
}

void UiPageFixture::SavePng(HWND window, const char* name) {
    std::filesystem::create_directories(Screens());
    EXPECT_TRUE(zn::user::SaveWindowPng(window, Screens() / name)) << name;
}

FxDialogContext UiPageFixture::Context(std::uint32_t view_flags, CFxPresetPage** out) {
    FxDialogContext context;
    context.block_view.base = m_block.data();
    context.block_view.flags = view_flags;
    context.block_view.params_offset = kFxSettingsHeaderSize;
    context.preset_page_out = out;
    return context;
}
