// The drawing state on the real device: the combiner rows rendered against a model of
// Direct3D's texture stages, blend states, culling, caches, texture stages and lights.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "stages/d3d7/FxStageCombiner.h"
#include "stages/d3d7/tests/StageFixture.h"
#include "stages/d3d7/tests/StageRenderKit.h"

namespace zn::stage::testing {
namespace {

constexpr int kWStageDrawingTest = 64, kHStageDrawingTest = 48;

struct Rgba {
    float r, g, b, a;
};

// Scales each 8-bit channel to 0..1 by dividing by 255, so 255 maps to 1.0 and 0 to 0.0.
Rgba FromBgra(Bgra c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

// Direct3D's texture-stage arithmetic for one blend code, with the factor the stage
// puts in TEXTUREFACTOR, then the frame-buffer blend.
Rgba ModelStageDrawingTest(std::uint32_t code, int stages, Rgba diffuse, const Rgba texture[2], float factor, Rgba background) {
    // The row for this code drives every stage below; the cells it reads are the same ones
    // BlendCode selects on the device, so model and device agree only while this table does.
    const FxCombinerRow& row = FxStageCombinerTable()[code];
    // tf stays 0 until a stage uses the factor, so an argument of 3 reads alpha 0 before then.
    float tf = 0.0f;
    Rgba current = diffuse;
    bool blending = false;
    // Argument codes: 0 is the diffuse colour, 1 the previous stage's result, 2 this stage's
    // texture, and anything else a colour whose only non-zero channel is alpha, set to tf; with
    // alpha set, every channel takes the argument's alpha.
    auto arg = [&](int a, int stage, bool alpha) {
        const Rgba v = a == 0 ? diffuse : a == 1 ? current : a == 2 ? texture[stage] : Rgba{0, 0, 0, tf};
        return alpha ? Rgba{v.a, v.a, v.a, v.a} : v;
    };
    // Each case mirrors one clamped per-channel formula, e.g. op 7 adds but caps at 1 and op 10
    // subtracts but floors at 0; an op outside these yields -1 so a mismatch shows up as a wrong
    // colour.
    auto apply = [&](int op, float a1, float a2) {
        switch (op) {
        case 2: return a1;
        case 3: return a2;
        case 4: return a1 * a2;
        case 7: return std::min(a1 + a2, 1.0f);
        case 10: return std::max(a1 - a2, 0.0f);
        case 14: return a1 * tf + a2 * (1.0f - tf);
        default: return -1.0f;
        }
    };
    for (int i = 0; i < stages; ++i) {
        const FxCombinerCell& c = row.Colour(i);
        const FxCombinerCell& a = row.Alpha(i);
        if (c.op == 14) {
            // The factor is quantised to a byte as the device stores it: 0.25 becomes floor(63.75)
            // = 63, so tf = 63/255.
            tf = std::floor(factor * 255.0f) / 255.0f;
            blending = true;
        }
        // A copy, because op 253 swaps in a real op without touching the table row.
        int alpha_op = a.op;
        // An op of 255 leaves that half of the stage untouched, and only a used alpha op (or a
        // factor blend) turns on frame-buffer blending.
        if (a.op != 255) {
            blending = true;
            if (a.arg1 == 3 || a.arg2 == 3)
                tf = std::floor(factor * 255.0f) / 255.0f;
            if (a.op == 253) {
                // Threshold row: factor 0.25 gives 1 - 0.5 = 0.5, 0.75 gives 1.5 - 1 = 0.5; both
                // quantise to 127/255, and the side of 0.5 picks subtract (10) or add (7), as the
                // second test expects.
                tf = std::floor((factor >= 0.5f ? 2 * factor - 1 : 1 - 2 * factor) * 255.0f) / 255.0f;
                alpha_op = factor >= 0.5f ? 10 : 7;
            }
        }
        // Starting from the previous result keeps the half of the colour whose op is 255
        // unchanged.
        Rgba next = current;
        if (c.op != 255) {
            const Rgba x = arg(c.arg1, i, false), y = arg(c.arg2, i, false);
            next.r = apply(c.op, x.r, y.r);
            next.g = apply(c.op, x.g, y.g);
            next.b = apply(c.op, x.b, y.b);
        }
        if (a.op != 255)
            next.a = apply(alpha_op, arg(a.arg1, i, true).a, arg(a.arg2, i, true).a);
        current = next;
    }
    // With no alpha op and no factor blend the pixel replaces the background, matching blending
    // off with ONE / ZERO.
    if (!blending)
        return current;
    // Source-alpha over inverse-source-alpha; alpha is returned as 0 because the test never
    // compares it.
    const float s = current.a;
    return {current.r * s + background.r * (1 - s), current.g * s + background.g * (1 - s),
            current.b * s + background.b * (1 - s), 0};
}

class StageDrawingTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // Init must succeed before textures and materials can be created on m_stage.
        ASSERT_EQ(Init(kWStageDrawingTest, kHStageDrawingTest, FX_STAGE_MODE_PLAIN), 0);
        // These colours are repeated in the expected textures of the first test and the layer-0
        // check; changing one means changing both.
        m_textures[0] = UniformTexture(*m_stage, {40, 200, 120, 160});
        m_textures[1] = UniformTexture(*m_stage, {220, 60, 90, 100});
        ASSERT_TRUE(m_textures[0] && m_textures[1]);
        ASSERT_EQ(m_stage->CreateMaterial(&m_material), 0);
        // With a black diffuse and a white scene ambient (set in Begin), the lit colour is this
        // ambient, which equals diffuse_opaque in the first test.
        m_material->SetAmbient(0.8f, 0.6f, 0.4f, 1.0f);
        m_material->SetDiffuse(0.0f, 0.0f, 0.0f, 1.0f);
    }
    void TearDown() override {
        // Objects made on the stage are released before the fixture's own teardown.
        m_stage->DeleteMaterial(m_material);
        m_stage->DeleteTexture(&m_textures[0], &m_textures[1]);
        StageTest::TearDown();
    }

    void Begin() {
        ASSERT_EQ(m_stage->BeginFrame(nullptr), 0);
        m_stage->SetPass(0);
        m_stage->SetPass(1);
        PlainTransforms(*m_stage);
        // The clear colour is the background the model blends against.
        m_stage->Clear(kBackground.r, kBackground.g, kBackground.b, 1.0f);
        m_stage->SetAmbientColor(1, 1, 1, 1);
    }
    OwnedDesc End() {
        EXPECT_EQ(m_stage->EndFrame(), 0);
        // Read back as RGB32 after the frame ends, so At returns the finished pixels.
        OwnedDesc out(FX_PIXFMT_RGB32, kWStageDrawingTest, kHStageDrawingTest);
        EXPECT_EQ(m_stage->Download(&out.desc), 0);
        return out;
    }
    // Stage code of one texture stage through the blend modes the scene uses.
    void SetCode(std::uint32_t texture_stage, std::uint32_t code) {
        // Every code starts from this call; the later calls override it, so code 0 changes the
        // last argument, codes 2 and 3 the mode.
        m_stage->SetTextureBlend(texture_stage, 4, 0, 1);  // code 1
        if (code == 0)
            m_stage->SetTextureBlend(texture_stage, 4, 0, 0);
        if (code >= 2)
            m_stage->SetTextureBlend(texture_stage, 0, 0, 1);
        if (code == 3)
            m_stage->SetTextureBlend(texture_stage, 2, 0, 1);
    }
    void Draw(int layers) {
        // A quad over the whole -1..1 square, six vertices, so every sampled pixel is covered.
        const std::vector<float> quad = Quad(layers, -1, -1, 1, 1, 0.5f);
        ASSERT_EQ(m_stage->DrawTriangles(layers, 6, quad.data()), 0);
    }

    static constexpr Rgba kBackground{0.1f, 0.3f, 0.9f, 1.0f};
    FxStageTexture* m_textures[2] = {};
    CFxD3D7Material* m_material = nullptr;
};

TEST_F(StageDrawingTest, EveryDefinedCombinerRowRendersAsDirect3DCombinesIt) {
    const float factor = 0.25f, opacity = 0.5f;
    const Rgba diffuse_opaque{0.8f, 0.6f, 0.4f, 1.0f};
    std::vector<std::uint32_t> codes;
    for (std::uint32_t code = 0; code < 64; ++code)
        if (FxStageCombinerTable()[code].colour0.op != kFxCombineUndefined)
            codes.push_back(code);
    // Exactly 35 of the 64 codes have a defined first colour cell; a change to the table shows up
    // here before any pixel check.
    ASSERT_EQ(codes.size(), 35u);
    for (std::uint32_t code : codes) {
        SCOPED_TRACE(code);
        // Code bits 3 and 4 carry the second texture stage's code, so either one set means two
        // stages.
        const int n = (code & 0x18) ? 2 : 1;
        Begin();
        // Setting the other count first makes the following call a change of count, whatever the
        // previous code used.
        m_stage->SetTextureStageCount(n == 1 ? 2 : 1);
        m_stage->SetTextureStageCount(n);
        // Texture stage s is device stage n - 1 - s.
        SetCode(n - 1, code & 3);
        if (n == 2)
            SetCode(0, (code >> 3) & 3);
        if (code & kFxBlendFactorBit)
            m_stage->SetTextureBlend(0, 8, factor, 1);
        m_stage->SetOpacity((code & kFxBlendOpacityBit) ? opacity : 1.0f);
        // The device must derive the same code from these calls, or the model would be checking a
        // different row.
        EXPECT_EQ(m_stage->BlendCode(), code);
        for (int s = 0; s < n; ++s)
            m_stage->SetTexture(s, m_textures[n - 1 - s]);
        m_material->Apply(m_stage.get());
        Draw(n);
        const OwnedDesc out = End();

        Rgba diffuse = diffuse_opaque;
        diffuse.a = (code & kFxBlendOpacityBit) ? opacity : 1.0f;
        const Rgba textures[2] = {FromBgra({40, 200, 120, 160}), FromBgra({220, 60, 90, 100})};
        // Without the factor bit the model gets 1, so a stray factor read has no effect.
        const float f = (code & kFxBlendFactorBit) ? factor : 1.0f;
        const Rgba expected = ModelStageDrawingTest(code, n, diffuse, textures, f, kBackground);
        // Corner, centre and opposite corner; a uniform quad must give the same colour at all
        // three.
        for (auto [x, y] : {std::pair{0, 0}, {kWStageDrawingTest / 2, kHStageDrawingTest / 2}, {kWStageDrawingTest - 1, kHStageDrawingTest - 1}}) {
            const Bgra got = out.At(x, y);
            // Three levels out of 255 allow for the device's rounding against the float model.
            EXPECT_NEAR(got.r, expected.r * 255.0f, 3.0f) << x << "," << y;
            EXPECT_NEAR(got.g, expected.g * 255.0f, 3.0f) << x << "," << y;
            EXPECT_NEAR(got.b, expected.b * 255.0f, 3.0f) << x << "," << y;
        }
    }
}

TEST_F(StageDrawingTest, BlendStatesAndTextureFactorFollowTheCode) {
    IDirect3DDevice7* device = m_stage->Device();
    auto state = [&](D3DRENDERSTATETYPE s) {
        DWORD v = 0;
        device->GetRenderState(s, &v);
        return v;
    };
    auto stage_state = [&](DWORD stage, D3DTEXTURESTAGESTATETYPE s) {
        DWORD v = 0;
        device->GetTextureStageState(stage, s, &v);
        return v;
    };
    // Stage code 2 with opacity 0.5: row 34, colour texture x diffuse, alpha the diffuse.
    m_stage->SetTextureStageCount(1);
    m_stage->SetTextureBlend(0, 0, 0, 1);
    m_stage->SetOpacity(0.5f);
    // Stage code 2 plus the opacity bit forms code 34.
    EXPECT_EQ(m_stage->BlendCode(), 34u);
    ASSERT_EQ(m_material->Apply(m_stage.get()), 0);
    EXPECT_EQ(stage_state(0, D3DTSS_COLOROP), DWORD{D3DTOP_MODULATE});
    EXPECT_EQ(stage_state(0, D3DTSS_COLORARG2), D3DTA_DIFFUSE);
    EXPECT_EQ(stage_state(0, D3DTSS_ALPHAOP), DWORD{D3DTOP_SELECTARG2});
    EXPECT_EQ(stage_state(0, D3DTSS_ALPHAARG2), D3DTA_DIFFUSE);
    EXPECT_EQ(state(D3DRENDERSTATE_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(state(D3DRENDERSTATE_SRCBLEND), DWORD{D3DBLEND_SRCALPHA});
    EXPECT_EQ(state(D3DRENDERSTATE_DESTBLEND), DWORD{D3DBLEND_INVSRCALPHA});

    // Row 21 (threshold): factor 0.25 gives 127 and ADD, 0.75 gives 127 and SUBTRACT.
    struct Case {
        float factor;
        DWORD op;
    };
    for (const Case& c : {Case{0.25f, D3DTOP_ADD}, Case{0.75f, D3DTOP_SUBTRACT}}) {
        m_stage->SetTextureStageCount(2);
        SetCode(1, 1);
        SetCode(0, 2);
        m_stage->SetTextureBlend(0, 8, c.factor, 1);
        m_stage->SetOpacity(1.0f);
        ASSERT_EQ(m_stage->BlendCode(), 21u);
        m_material->Apply(m_stage.get());
        // The quantised factor sits in the top byte: 127 shifted left by 24.
        EXPECT_EQ(state(D3DRENDERSTATE_TEXTUREFACTOR), 127u << 24) << c.factor;
        EXPECT_EQ(stage_state(0, D3DTSS_ALPHAOP), c.op) << c.factor;
        // Back to one stage, so the next case's count of 2 is a change again.
        m_stage->SetTextureStageCount(1);
    }

    // The address words: mode 0x20 wraps, anything else clamps.
    m_stage->SetTextureStageCount(1);
    m_stage->SetTextureBlend(0, 0x20, 0, 1);
    m_material->Apply(m_stage.get());
    EXPECT_EQ(stage_state(0, D3DTSS_ADDRESSU), DWORD{D3DTADDRESS_WRAP});
    m_stage->SetTextureBlend(0, 0x10, 0, 1);
    m_material->Apply(m_stage.get());
    EXPECT_EQ(stage_state(0, D3DTSS_ADDRESSU), DWORD{D3DTADDRESS_CLAMP});

    // No alpha operation in use: blending off with ONE / ZERO.
    m_stage->SetTextureStageCount(2);
    SetCode(1, 0);
    SetCode(0, 2);
    m_stage->SetOpacity(1.0f);
    // Codes 0 and 2 in the two stages give 2 << 3 = 16.
    ASSERT_EQ(m_stage->BlendCode(), 16u);
    m_material->Apply(m_stage.get());
    EXPECT_EQ(state(D3DRENDERSTATE_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(state(D3DRENDERSTATE_SRCBLEND), DWORD{D3DBLEND_ONE});
    EXPECT_EQ(state(D3DRENDERSTATE_DESTBLEND), DWORD{D3DBLEND_ZERO});
}

// With two layers, device stage 1 holds layer 0. Turning it off on every
// SetTextureStageCount (as the call reads literally) loses layer 0 for every later
// mesh of the same material, since the combiner is then not dirty; the stage ends the
// chain after the last stage in use instead.
TEST_F(StageDrawingTest, TwoLayerMaterialKeepsLayerZeroForLaterMeshes) {
    auto draw_mesh = [&](bool literal) {
        m_stage->SetTextureStageCount(2);
        if (literal) {
            // Disabling device stage 1 directly, after the count is set, stands in for a count
            // call that turns the stage off each time.
            m_stage->Device()->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
            m_stage->Device()->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        }
        // As a material sets its layers: mode 0 on each texture stage.
        m_stage->SetTextureBlend(0, 0, 0, 1);
        m_stage->SetTextureBlend(1, 0, 0, 1);
        m_stage->SetOpacity(1.0f);
        m_stage->SetTexture(0, m_textures[0]);
        m_stage->SetTexture(1, m_textures[1]);
        m_material->Apply(m_stage.get());
        Draw(2);
    };
    // Row 18 with factor 1 shows layer 0's texture.
    for (bool literal : {false, true}) {
        SCOPED_TRACE(literal ? "literal" : "stage");
        Begin();
        // A count of 0 first, so the first mesh's count of 2 is a change.
        m_stage->SetTextureStageCount(0);
        draw_mesh(literal);
        // The second mesh reuses the same combiner state; only it shows whether layer 0 survived.
        draw_mesh(literal);
        const Bgra got = End().At(kWStageDrawingTest / 2, kHStageDrawingTest / 2);
        if (!literal) {
            // Texture 0's third value, 120, is its red, so red 120, green 200, blue 40 is layer 0
            // unchanged.
            EXPECT_NEAR(got.r, 120, 2);
            EXPECT_NEAR(got.g, 200, 2);
            EXPECT_NEAR(got.b, 40, 2);
        } else {
            EXPECT_FALSE(std::abs(got.r - 120) <= 2 && std::abs(got.g - 200) <= 2);
        }
    }
}

TEST_F(StageDrawingTest, TextureStagesMapInReverseAndFieldTexturesMoveByAQuarterOffset) {
    IDirect3DDevice7* device = m_stage->Device();
    auto stage_state = [&](DWORD stage, D3DTEXTURESTAGESTATETYPE s) {
        DWORD v = 0;
        device->GetTextureStageState(stage, s, &v);
        return v;
    };
    m_stage->SetTextureStageCount(2);
    // Device stage 1 reads coordinate set 0 and device stage 0 set 1: texture stage s is device
    // stage 1 - s.
    EXPECT_EQ(stage_state(1, D3DTSS_TEXCOORDINDEX), 0u);
    EXPECT_EQ(stage_state(0, D3DTSS_TEXCOORDINDEX), 1u);
    // The stage after the last one in use is disabled, ending the chain.
    EXPECT_EQ(stage_state(2, D3DTSS_COLOROP), DWORD{D3DTOP_DISABLE});

    // Field rendering (second field): v = -offset / 4 in texture stage d's matrix.
    const FxVideoFormat field = Format(kWStageDrawingTest, kHStageDrawingTest, FX_STAGE_MODE_PLAIN, 0x20000);
    ASSERT_EQ(m_stage->BeginFrame(&field), 0);
    ASSERT_TRUE(m_stage->FieldRendering());
    // Offset 0.02 becomes -0.02 / 4 = -0.005 in the v translation of device stage 1, which holds
    // texture stage 0.
    ASSERT_EQ(m_stage->SetFieldTexture(0, m_textures[0], 0.02f), 0);
    D3DMATRIX matrix{};
    device->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTRANSFORMSTATE_TEXTURE0 + 1), &matrix);
    EXPECT_FLOAT_EQ(matrix.m[2][1], -0.005f);
    EXPECT_FLOAT_EQ(matrix.m[0][0], 1.0f);
    EXPECT_EQ(stage_state(1, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD{D3DTTFF_COUNT2});
    ASSERT_EQ(m_stage->SetTexture(0, m_textures[0]), 0);
    // A plain SetTexture on the same stage turns the texture transform off again.
    EXPECT_EQ(stage_state(1, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD{D3DTTFF_DISABLE});
    m_stage->EndFrame();
}

TEST_F(StageDrawingTest, MirrorCullingAmbientCacheAndMatrixCache) {
    IDirect3DDevice7* device = m_stage->Device();
    auto state = [&](D3DRENDERSTATETYPE s) {
        DWORD v = 0;
        device->GetRenderState(s, &v);
        return v;
    };
    EXPECT_EQ(m_stage->SetMirror(-1, 1), 0);
    // One mirrored axis reverses the winding, so clockwise faces are culled; two mirrored axes
    // restore it.
    EXPECT_EQ(state(D3DRENDERSTATE_CULLMODE), DWORD{D3DCULL_CW});
    EXPECT_EQ(m_stage->SetMirror(-1, -1), 0);
    EXPECT_EQ(state(D3DRENDERSTATE_CULLMODE), DWORD{D3DCULL_CCW});
    // Unmirrored again, so later checks see the default culling.
    m_stage->SetMirror(1, 1);

    // The same colour again is not sent: a value put on the device behind the stage stays.
    m_stage->SetAmbientColor(0.5f, 0.5f, 0.5f, 1.0f);
    device->SetRenderState(D3DRENDERSTATE_AMBIENT, 0x12345678);
    m_stage->SetAmbientColor(0.5f, 0.5f, 0.5f, 1.0f);
    // The stage skips an unchanged colour, so the value written directly stays.
    EXPECT_EQ(state(D3DRENDERSTATE_AMBIENT), 0x12345678u);
    m_stage->SetAmbientColor(0.25f, 0.5f, 0.5f, 1.0f);
    EXPECT_NE(state(D3DRENDERSTATE_AMBIENT), 0x12345678u);

    // World x view x projection, cached until one of them changes through the stage.
    const float world[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    const float view[16] = {1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 7, 0, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_stage->SetProjectionMatrix(identity);
    m_stage->SetViewMatrix(view);
    m_stage->SetWorldMatrix(world);
    float m[16];
    // Matrix 0 is world x view x projection: world scales x by 2 and moves it by 5, view scales y
    // by 3 and moves it by 7, giving 2, 3, 5 and 7 here.
    m_stage->GetMatrix(0, m);
    EXPECT_FLOAT_EQ(m[0], 2.0f);
    EXPECT_FLOAT_EQ(m[5], 3.0f);
    EXPECT_FLOAT_EQ(m[12], 5.0f);
    EXPECT_FLOAT_EQ(m[13], 7.0f);
    D3DMATRIX behind{};
    std::memcpy(behind.m, identity, sizeof(identity));
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &behind);
    m_stage->GetMatrix(0, m);
    // Changing the world matrix on the device alone does not invalidate the cached product.
    EXPECT_FLOAT_EQ(m[0], 2.0f) << "cached";
    m_stage->SetWorldMatrix(identity);
    m_stage->GetMatrix(0, m);
    EXPECT_FLOAT_EQ(m[0], 1.0f);
    // Only the world part changed: x scale back to 1, the view's y translation still 7.
    EXPECT_FLOAT_EQ(m[13], 7.0f);
}

// A light the scene does not place in a frame stays off through the translucent pass.
TEST_F(StageDrawingTest, LightsNotPlacedInAFrameStayOff) {
    CFxD3D7LightSlot* slot = nullptr;
    CFxD3D7Light* light = nullptr;
    ASSERT_EQ(m_stage->AllocLightSlot(&slot), 0);
    ASSERT_EQ(m_stage->CreateLight(&light), 0);
    light->SetType(D3DLIGHT_DIRECTIONAL);
    light->SetDirection(0, 0, 1);
    light->SetColor(1, 1, 1, 1);
    // White diffuse, black ambient and a black scene ambient leave the light as the only source of
    // colour.
    m_material->SetDiffuse(1, 1, 1, 1);
    m_material->SetAmbient(0, 0, 0, 1);

    auto frame = [&](bool place) {
        Begin();
        m_stage->SetAmbientColor(0, 0, 0, 1);
        m_stage->SetTextureStageCount(0);
        m_stage->SetTextureBlend(0, 0, 0, 1);
        m_stage->SetOpacity(1.0f);
        if (place)
            slot->Apply(m_stage.get(), light);
        m_stage->SetPass(3);
        // Pass 3 then pass 2; per the test's comment this draws in the translucent pass.
        m_stage->SetPass(2);
        m_material->Apply(m_stage.get());
        Draw(0);
        return End().At(kWStageDrawingTest / 2, kHStageDrawingTest / 2);
    };
    EXPECT_GT(frame(true).r, 200);
    // The same light, not applied in this frame, must leave the quad dark even though it lit the
    // frame before.
    EXPECT_LT(frame(false).r, 10);
    // Placing it again restores the light, so the dark frame comes from the missing placement, not
    // from a lost light.
    EXPECT_GT(frame(true).r, 200);
    m_stage->FreeLightSlot(slot);
    m_stage->DeleteLight(light);
}

}  // namespace
}  // namespace zn::stage::testing
