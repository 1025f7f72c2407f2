#pragma once

// The framework's test plug-in loaded by the host harness with the installation's
// common library (which finds the real stage through the installation folder), one
// effect object and a settings block of its defaults.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fxcore/FxSettingsBlock.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/registry/Registry.h"
#include "platform/testing/UserTest.h"
#include "ui/testing/UiTestEffect.h"

class UiEffectFixture : public ::testing::Test {
protected:
    static std::filesystem::path DistDir() { return std::filesystem::path(std::getenv("ZN_DIST_DIR")); }
    static std::filesystem::path TestLibDir() {
        return std::filesystem::path(std::getenv("ZN_BINARY_DIR")) / "testlibs";
    }

    UiEffectFixture() : m_harness(DistDir() / "Orvanta.so") {}

    void SetUp() override {
        std::filesystem::create_directories(m_harness.DestDir() / "Presets");
        // The dialog previews through the installation's stage.
        std::filesystem::create_directory_symlink(DistDir() / "Stages", m_harness.DestDir() / "Stages");
        ASSERT_TRUE(m_harness.Load(TestLibDir() / "UiTestEffect.so"));
        m_effect = m_harness.Create();
        ASSERT_NE(m_effect, nullptr);
        m_block = zn::testing::FxHostHarness::DefaultSettings(m_effect);
        zn::registry::WriteDword(HKEY_CURRENT_USER, std::string(kFxProductKey) + "\\ZNTP", "PresetMode", 0);
    }
    void TearDown() override {
        zn::user::ClearDialogScripts();
        if (m_effect)
            m_harness.Release(m_effect);
    }

    // The request lives as long as the effect object, as a host keeps it.
    int Configure(FxFrameCallback callback = nullptr) {
        m_request = FxDialogRequest{};
        m_request.preview_rate = 30;
        m_request.preview_duration = 1.0f;
        m_request.frame_callback = callback;
        return m_effect->Configure(&m_request, reinterpret_cast<FxSettingsBlock*>(m_block.data()));
    }

    zn::testing::FxHostHarness m_harness;
    CFxEffect* m_effect = nullptr;
    FxDialogRequest m_request{};
    std::vector<std::uint8_t> m_block;
};
