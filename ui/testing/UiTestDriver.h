#pragma once

// The drivers of the configuration framework's test effect: two pages of its own
// (templates 101 and 102 of UiTestPages.rc), each with one check box. UiTestDriver has no
// scene and mixes A and B on the processor; tests that build dialogs in their own process
// use it as the effect's driver. The plug-in draws through the stage
// (UiTestSceneDriver.h).

#include <cmath>
#include <cstring>
#include <vector>

#include "fxcore/CFxEffectDriver.h"
#include "fxcore/FxCommonClient.h"
#include "runtime/CFxMixer.h"
#include "ui/CFxCheckBox.h"
#include "ui/CFxMainDialog.h"
#include "ui/testing/UiTestEffect.h"

// What both drivers share: info, parameters and pages.
template <class Base>
class UiTestDriverOn : public Base {
public:
    // Info flags: Trails, Reverse, Antialias, Overscan and presets, unless changed.
    int GetInfo(FxEffectInfo* info) override {
        std::memset(info, 0, sizeof(*info));
        CFxCommonClient* client = CFxCommonClient::Global();
        client->LoadText(200, info->display_name, sizeof(info->display_name));
        std::strncpy(info->internal_name, m_internal_name, sizeof(info->internal_name) - 1);
        client->LoadText(202, info->category, sizeof(info->category));
        info->version_major = 1;
        info->version_minor = 2;
        info->flags = m_info_flags;
        return 1;
    }
    std::uint32_t GetParamSize() override { return sizeof(FxUiTestParams); }
    void InitParams(FxEffectParams* params, std::uint32_t*) override {
        auto* p = reinterpret_cast<FxUiTestParams*>(params);
        p->head.size = sizeof(FxUiTestParams);
        p->head.used = sizeof(FxUiTestParams);
        p->flag_b = 1;
        p->amount = 0.5f;
    }
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override {
        if (!dialog)
            return 0;
        const UINT preset_mode = (view->flags & FX_VIEW_PRESET_MODE) ? 1 : 0;
        const struct {
            UINT page;
            UINT title;
            WORD check;
            const char* key;
            std::uint32_t offset;
        } pages[] = {{kUiTestPage1, 1001, kUiTestCheckA, "FlagA", kUiTestFlagAOffset},
                     {kUiTestPage2, 1002, kUiTestCheckB, "FlagB", kUiTestFlagBOffset}};
        for (const auto& p : pages) {
            auto* page = new CFxPage(p.page, p.title, view);
            page->SetPresetMode(preset_mode);
            auto* check = new CFxCheckBox(p.key, dialog, p.check, p.offset);
            check->Init(1, 0);
            page->AddControl(check);
            dialog->AddPage(page);
        }
        return 2;
    }

    const char* m_internal_name = kUiTestEffectName;
    std::uint32_t m_info_flags = FX_INFO_TRAILS | FX_INFO_REVERSE | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS;
};

class UiTestDriver : public UiTestDriverOn<CFxEffectDriver> {
public:
    int Reserved3() override { return 0; }
    int Open(const FxVideoFormat*) override { return 1; }
    int Close() override { return 1; }
    int BuildScene(const FxVideoFormat*, const FxEffectParams*) override { return 1; }
    int Prepare(const FxVideoFormat*, const FxEffectParams*) override {
        ++m_prepares;
        return m_fail_prepare ? 0 : 1;
    }
    // A mixed with B by t through the runtime's mixer: A at t = 0, B at t = 1.
    int RenderFrame(const FxFrameRecord* record, FxFrameSet* frames) override {
        ++m_renders;
        if (m_fail_renders > 0) {
            --m_fail_renders;
            return 0;
        }
        return MixByTime(frames, record->t);
    }
    // A constant zero matte makes the mixer's weight its offset (255: all A).
    static int MixByTime(FxFrameSet* frames, float t) {
        const int width = frames->out.width;
        const int height = frames->out.height;
        if (!frames->a.pixels || !frames->b.pixels || !frames->out.pixels || width <= 0 || height <= 0)
            return 0;
        std::vector<std::uint8_t> zeros(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
        FxFrameDesc matte{FX_PIXFMT_RGB32, width, height, width * 4, 32, zeros.data()};
        CFxMixer* mixer = FxFindMixer(frames, &matte, nullptr);
        const int weight = static_cast<int>(std::lround(255.0f * (1.0f - t)));
        mixer->MatteMixRgb32(frames, zeros.data(), width * 4, weight, 0);
        return 1;
    }
    int Release() override { return 1; }

    // Faults for the preview's tests: renders that fail, a prepare that fails.
    int m_fail_renders = 0;
    int m_fail_prepare = 0;
    int m_renders = 0;
    int m_prepares = 0;
};

