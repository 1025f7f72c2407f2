/*
 * Gives each test its own registry, by pointing the ZANTROP_REGISTRY environment variable at a
 * temporary folder, and its own installation folder, recorded as DestDir. SetUp binds the fake
 * toolkit and clears what it has recorded, and TearDown drops the reader and unbinds. Tests choose
 * the common library through CommonDll before they create a TestClient.
 */
#pragma once

// A fresh registry and installation folder per test, a stand-in toolkit that records
// message boxes, and a client as an effect plug-in has one.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "fxcore/FxCommonClient.h"
#include "fxcore/KelToolkit.h"
#include "fxcore/tests/FakeKel.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"

class TestClient : public CFxCommonClient {
public:
    int GetAppName(char* buffer) override {
        // Returns 10, the length of the name plus its terminator.
        std::strcpy(buffer, "Universal");
        return 10;
    }
    int GetTitle(char* buffer, int size) override { return LoadText(100, buffer, size); }
};

class FxClientFixture : public ::testing::Test {
protected:
    // m_registry is declared before m_registry_env, so the folder exists before the variable
    // points at it, and the DestDir write below lands in the new registry.
    FxClientFixture() : m_registry_env("ZANTROP_REGISTRY", m_registry.Path().string()) {
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", m_dest.Path().string());
    }

    void SetUp() override {
        ASSERT_EQ(zn::kel::BindToolkit(LibPath("ZNTPGUI_0001000A").c_str()), 1);
        m_kel = std::make_unique<FakeKel>(zn::kel::BoundToolkit());
        ASSERT_TRUE(m_kel->Ok());
        // The toolkit keeps its records in globals that outlive a single test, so they are cleared
        // here.
        m_kel->Reset();
    }
    void TearDown() override {
        // The reader goes before the unbind because its pointers point into the toolkit.
        m_kel.reset();
        FxUnbindKel();
    }

    static std::string LibPath(const std::string& name) { return (zn::testing::BinaryDir() / FXCORE_TEST_LIBS / (name + ".so")).string(); }
    void UseCommon(const std::string& value) {
        zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "CommonDll", value);
    }
    // For example, "full" selects FakeCommon_full.so in the test library folder.
    void UseFakeCommon(const char* variant) { UseCommon(LibPath(std::string("FakeCommon_") + variant)); }
    const std::filesystem::path& Dest() const { return m_dest.Path(); }
    const FakeKel& Kel() const { return *m_kel; }

private:
    zn::testing::ScopedTempDir m_registry;
    zn::testing::ScopedEnv m_registry_env;
    zn::testing::ScopedTempDir m_dest;
    std::unique_ptr<FakeKel> m_kel;
};
