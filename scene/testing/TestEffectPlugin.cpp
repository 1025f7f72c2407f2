// The test effect plug-in: the framework with a trivial driver.

#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "fxcore/CFxStage.h"
#include "fxcore/FxUniversal.h"
#include "fxcore/testing/FxTestEffect.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxRenderDriver.h"

namespace {

// Shared record the tests read through TestEffectLastFrame; nodes and builds add to its counters,
// and nothing in this file resets them.
FxTestEffectFrame g_frame{};

class TestProjection : public CFxProjectionElement {
public:
    int Apply(CFxStage* stage, float) override {
        float m[16] = {};
        // Identity projection, unlike the frame-fitting one of the A/B scene.
        m[0] = m[5] = m[10] = m[15] = 1.0f;
        return stage->SetProjectionMatrix(m);
    }
};

// One node with one device texture and the sources uploaded in pass 1.
class TestNode : public CFxTransformNode {
public:
    explicit TestNode(const FxTestEffectParams& params)
        : CFxTransformNode(nullptr, nullptr, nullptr, nullptr), m_params(params) {}

    int Notify(std::uint32_t event, void* argument) override {
        switch (event) {
        case FX_EVENT_STAGE_READY: {
            // A refused stage returns 0 before the base Notify runs.
            if (m_params.refuse_stage)
                return 0;
            auto* args = static_cast<FxStageReadyArgs*>(argument);
            m_driver = args->driver;
            // The texture is made only once; later ready events only refresh m_driver, and ready
            // counts only the events that made a texture.
            if (!m_texture) {
                std::uint16_t size[2] = {args->format->width, args->format->height};
                args->stage->CreateTexture(size, 32, 0, nullptr, 0, &m_texture, nullptr);
                m_stage = args->stage;
                ++g_frame.ready;
            }
            break;
        }
        case FX_EVENT_STAGE_LOST:
            // Losses count only while a texture exists, so repeated lost events count once until
            // the next ready.
            if (m_texture) {
                static_cast<CFxStage*>(argument)->DeleteTexture(&m_texture, nullptr);
                ++g_frame.lost;
            }
            break;
        // Each frame event records t, the source pixel pointers and the eye distance, and
        // increments frames.
        case FX_EVENT_FRAME: {
            auto* context = static_cast<FxDrawContext*>(argument);
            g_frame.t = context->t;
            g_frame.source_a = context->frames->a.pixels;
            g_frame.source_b = context->frames->b.pixels;
            g_frame.eye_distance = context->eye_distance;
            ++g_frame.frames;
            break;
        }
        default:
            break;
        }
        // Every event except a refused stage-ready also reaches the base class.
        return CFxTransformNode::Notify(event, argument);
    }

    void Draw(const FxDrawContext& context, const FxMatrix& parent, float) override {
        context.stage->SetWorldMatrix(parent.m);
        // The frame flags as drawing sees them (FX_RENDER_NO_AA_FRAME is set after the
        // frame event).
        g_frame.flags = context.frame_flags;
        // The test throws happen only in the opaque pass, before the pass requests are merged or
        // any upload runs.
        if (context.pass == FX_PASS_OPAQUE && m_params.throw_in == FX_TEST_THROW_DRAW)
            throw std::runtime_error("test effect: drawing failed");
        if (context.pass == FX_PASS_OPAQUE && m_params.throw_in == FX_TEST_THROW_DRAW_OOM)
            throw std::bad_alloc();
        if (context.pass == FX_PASS_OPAQUE) {
            *context.pass_requests |= m_params.pass_requests;
            if (m_driver && m_texture) {
                // Both sources go into the same texture, so B's upload replaces A's.
                static_cast<CFxRenderDriver*>(m_driver)->UploadSource(context, 0, m_texture);
                static_cast<CFxRenderDriver*>(m_driver)->UploadSource(context, 1, m_texture);
            }
        }
    }

private:
    FxTestEffectParams m_params;
    CFxRenderDriver* m_driver = nullptr;
    CFxStage* m_stage = nullptr;
    FxStageTexture* m_texture = nullptr;
};

class TestDriver : public CFxRenderDriver {
public:
    int GetInfo(FxEffectInfo* info) override {
        // Zeroes info first, then fills the display name and category from client texts 200 and
        // 202.
        std::memset(info, 0, sizeof(*info));
        CFxCommonClient* client = CFxCommonClient::Global();
        client->LoadText(200, info->display_name, sizeof(info->display_name));
        std::strcpy(info->internal_name, kTestEffectName);
        client->LoadText(202, info->category, sizeof(info->category));
        info->version_major = 1;
        info->version_minor = 2;
        info->flags = FX_INFO_TRAILS | FX_INFO_REVERSE | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN | FX_INFO_PRESETS;
        return 1;
    }
    std::uint32_t GetParamSize() override { return sizeof(FxTestEffectParams); }
    void InitParams(FxEffectParams* params, std::uint32_t*) override {
        auto* p = reinterpret_cast<FxTestEffectParams*>(params);
        p->head.size = sizeof(FxTestEffectParams);
        // used counts the bytes before reserved.
        p->head.used = offsetof(FxTestEffectParams, reserved);
        p->value = 5;
    }
    int DeclareParams(CFxMainDialog*, FxSettingsView*) override { return 1; }
    int BuildScene(const FxVideoFormat*, const FxEffectParams* params) override {
        ++g_frame.builds;
        FxTestEffectParams p;
        // Copies the full size of FxTestEffectParams, so params must hold at least that many
        // bytes.
        std::memcpy(&p, params, sizeof(p));
        // builds has already been incremented, so failed and throwing builds are also counted.
        if (p.fail_build)
            return 0;
        if (p.throw_in == FX_TEST_THROW_BUILD)
            throw std::runtime_error("test effect: building failed");
        // Same camera as the A/B scene, 1500 units along -z looking at the origin.
        SetView(new CFxCameraNode(new CFxConstVec3(0.0f, 0.0f, -1500.0f), new CFxConstVec3(0.0f, 0.0f, 0.0f)));
        SetScene(new TestNode(p));
        SetAmbient(new CFxConstColor(1.0f, 1.0f, 1.0f, 1.0f));
        SetProjection(new TestProjection());
        return 1;
    }
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    // Plug-in entry point; every operation goes through FxUniversalFor with TestDriver.
    return FxUniversalFor<TestDriver>(op, arg, nullptr);
}

__attribute__((visibility("default"))) FxTestEffectFrame* TestEffectLastFrame() { return &g_frame; }

__attribute__((visibility("default"))) void TestEffectSetStageWait(CFxEffect* effect, std::uint32_t wait_ms) {
    // effect must have been created for TestDriver, or this cast is invalid.
    static_cast<CFxEffectOf<TestDriver>*>(effect)->GetDriver().SetExclusiveWait(wait_ms);
}

// Reports the error last recorded by the common client.
__attribute__((visibility("default"))) DWORD TestEffectRecordedError() { return CFxCommonClient::Global()->GetError(); }

}  // extern "C"
