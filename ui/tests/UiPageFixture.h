#pragma once

// Dialogs in the test's own process: a fresh registry and installation folder (with a
// Presets folder) per test, the real common library, and a client as a plug-in has one.
// The test program's resources stand in for the plug-in's (pages 101 and 102 of the
// framework's test effect, the test templates).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fxcore/CFxEffectController.h"
#include "fxcore/FxCommonClient.h"
#include "platform/testing/TestEnv.h"
#include "platform/user/User.h"
#include "ui/CFxConfigDialogs.h"
#include "ui/CFxMainDialog.h"
#include "ui/testing/FindControl.h"
#include "ui/testing/UiTestDriver.h"

class SpyController;

// The framework's dialogs as the spy controller wants them built.
class SpyDialogs : public CFxConfigDialogs {
public:
    explicit SpyDialogs(SpyController& spy) : m_spy(spy) {}
    CFxMainDialog* CreateMainDialog(CFxEffectController& controller, FxDialogContext* context) override;
    void AddExtraPages(CFxEffectController& controller, CFxMainDialog* dialog, FxDialogContext* context,
                       std::uint32_t allowed) override;

private:
    SpyController& m_spy;
};

// The controller of the test effect's driver that records what the dialog tells it.
class SpyController : public CFxEffectController {
public:
    SpyController() : CFxEffectController(nullptr, &m_dialogs) { SetRenderDriver(&m_driver); }
    int OnDialogEvent(int code) override {
        m_events.push_back(code);
        return 1;
    }
    CFxMainDialog* BuildConfigDialog(FxDialogContext* context) { return m_dialogs.BuildConfigDialog(*this, context); }

    UiTestDriver m_driver;
    std::vector<int> m_events;
    // The dialog is built without preview, as a host-side controller's.
    bool m_no_preview = false;
    std::function<void(CFxMainDialog*, FxDialogContext*)> m_extra_pages;

private:
    SpyDialogs m_dialogs{*this};
};

inline CFxMainDialog* SpyDialogs::CreateMainDialog(CFxEffectController& controller, FxDialogContext* context) {
    if (!m_spy.m_no_preview)
        return CFxConfigDialogs::CreateMainDialog(controller, context);
    auto* dialog = new CFxMainDialog(&context->block_view);
    dialog->Build(&controller, FX_DLG_NO_PREVIEW, 1, "");
    return dialog;
}

inline void SpyDialogs::AddExtraPages(CFxEffectController&, CFxMainDialog* dialog, FxDialogContext* context,
                                      std::uint32_t) {
    if (m_spy.m_extra_pages)
        m_spy.m_extra_pages(dialog, context);
}

class UiPageFixture : public ::testing::Test {
protected:
    UiPageFixture();
    ~UiPageFixture() override;

    static std::filesystem::path Screens();
    // Saves the window as build/screens/<name>.
    static void SavePng(HWND window, const char* name);
    const std::filesystem::path& Dest() const { return m_dest.Path(); }
    std::filesystem::path Presets() const { return Dest() / "Presets"; }

    // A settings block of the test effect with its defaults.
    std::vector<std::uint8_t>& Block() { return m_block; }
    FxSettingsBlock* BlockPtr() { return reinterpret_cast<FxSettingsBlock*>(m_block.data()); }
    FxUiTestParams& Params() { return *reinterpret_cast<FxUiTestParams*>(m_block.data() + kFxSettingsHeaderSize); }
    // A context over Block() with the given view flags (no help, no parent).
    FxDialogContext Context(std::uint32_t view_flags, CFxPresetPage** out = nullptr);

    SpyController m_controller;

private:
    zn::testing::ScopedTempDir m_registry;
    zn::testing::ScopedEnv m_registry_env;
    zn::testing::ScopedTempDir m_dest;
    std::unique_ptr<CFxCommonClient> m_client;
    std::vector<std::uint8_t> m_block;
};
