#pragma once

// The test effect plug-in loaded by the host harness, with a fresh recording stage
// handed out by the fake common library, and helpers for settings blocks and frames.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fxcore/CFxEffect.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxUniversal.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "fxcore/testing/FxHostHarness.h"
#include "fxcore/testing/FxTestEffect.h"
#include "platform/user/User.h"
#include "platform/testing/UserTest.h"
#include "runtime/Zrl.h"

class EffectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_host.Load());
        m_host.SetStage(&m_stage);
        m_last = reinterpret_cast<TestEffectLastFrameFunc>(m_host.Symbol(kTestEffectLastFrameName));
        m_error = reinterpret_cast<TestEffectRecordedErrorFunc>(m_host.Symbol(kTestEffectRecordedErrorName));
        ASSERT_NE(m_last, nullptr);
        ASSERT_NE(m_error, nullptr);
    }

    void TearDown() override {
        for (CFxEffect* effect : m_effects)
            m_host.Release(effect);
        m_effects.clear();
        zn::user::ClearDialogScripts();
    }

    CFxEffect* Create() {
        CFxEffect* effect = m_host.Create();
        if (effect)
            m_effects.push_back(effect);
        return effect;
    }
    void Release(CFxEffect* effect) {
        std::erase(m_effects, effect);
        m_host.Release(effect);
    }

    static FxSettingsBlock* Block(std::vector<std::uint8_t>& bytes) {
        return reinterpret_cast<FxSettingsBlock*>(bytes.data());
    }
    static FxTestEffectParams* Params(std::vector<std::uint8_t>& bytes) {
        return reinterpret_cast<FxTestEffectParams*>(bytes.data() + kFxSettingsHeaderSize);
    }
    // The 32-bit little-endian word sum of the block (its length a multiple of 4 here).
    static std::uint32_t Sum(const std::vector<std::uint8_t>& bytes) {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            std::uint32_t word;
            std::memcpy(&word, bytes.data() + i, 4);
            sum += word;
        }
        return sum;
    }
    // Makes the block's checksum right again after an edit.
    static void Reseal(std::vector<std::uint8_t>& bytes) {
        FxSettingsBlock* block = Block(bytes);
        block->header.checksum = 0;
        block->header.checksum = 0u - Sum(bytes);
    }

    // Settings of a fresh object with edits applied.
    std::vector<std::uint8_t> Settings(CFxEffect* effect, std::uint32_t flags_on = 0, std::uint32_t pass_requests = 0) {
        std::vector<std::uint8_t> bytes = zn::testing::FxHostHarness::DefaultSettings(effect);
        Block(bytes)->header.flags |= flags_on;
        Params(bytes)->pass_requests = pass_requests;
        Reseal(bytes);
        return bytes;
    }

    // Answers the next message box with OK, keeping its caption.
    void ExpectMessageBox() {
        zn::user::SetDialogScript([this](HWND dialog) {
            char caption[256] = {};
            GetWindowText(dialog, caption, sizeof(caption));
            m_box_captions.emplace_back(caption);
            zn::user::ClickDlgItem(dialog, IDOK);
        });
    }

    FxTestEffectFrame& Last() { return *m_last(); }
    std::uint32_t RecordedError() { return m_error(); }

    std::uint32_t Render(CFxEffect* effect, std::vector<std::uint8_t>& settings, FxFrameSet* frames, float t,
                         std::uint32_t flags = 0) {
        FxRenderRequest request{t, flags, Block(settings)};
        return effect->RenderFrame(&request, frames);
    }

    CFxRecordingStage m_stage;
    zn::testing::FxHostHarness m_host;
    std::vector<CFxEffect*> m_effects;
    std::vector<std::string> m_box_captions;
    TestEffectLastFrameFunc m_last = nullptr;
    TestEffectRecordedErrorFunc m_error = nullptr;
};

// Source frames A and B (told apart by their fill) and an output, in one pixel format.
struct TestFrames {
    TestFrames(int width, int height, int format, bool bottom_up = false)
        : a(width, height, FX_PIXFMT_RGB32), b(width, height, FX_PIXFMT_RGB32), out(width, height, format, bottom_up) {
        a.Fill(0x40);
        b.Fill(0xC0);
        set = FxFrameSet{a.Desc(), b.Desc(), out.Desc()};
    }
    zn::testing::OwnedFrame a;
    zn::testing::OwnedFrame b;
    zn::testing::OwnedFrame out;
    FxFrameSet set;
};
