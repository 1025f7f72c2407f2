#pragma once

// Small scene pieces for the draw-protocol tests: a texture, a quad mesh and a
// projector that write what they do into the recording stage's call log, and a frame
// loop that draws a scene the way the render driver does.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "fxcore/FxCommonClient.h"
#include "fxcore/testing/CFxRecordingStage.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxMeshNode.h"
#include "scene/CFxTextureProjector.h"
#include "scene/CFxTexture.h"

class TestTexture : public CFxTexture {
public:
    explicit TestTexture(std::uint32_t flags, FxTexCoordRect rect = FxMakeTexCoordRect(0, 0, 1, 1))
        : m_flags(flags), m_rect(rect) {}
    int Select(FxTexCoordRect* out, const FxDrawContext& context, std::uint32_t texture_stage) override {
        context.stage->SetTexture(texture_stage, nullptr);
        *out = m_rect;
        return 1;
    }
    std::uint32_t GetFlags() override { return m_flags; }
    void SetRect(const FxTexCoordRect& rect) { m_rect = rect; }

private:
    std::uint32_t m_flags;
    FxTexCoordRect m_rect;
};

// A unit quad (4 vertices, 2 triangles) with `layers` texture-coordinate pairs per vertex
// and, when asked, an outline of two strips (3 and 2 indices).
class TestQuad : public CFxMeshNode {
public:
    TestQuad(const char* name, CFxRecordingStage* log, int layers, CFxMaterial* material,
             CFxVec3Value* position = nullptr, CFxFloatValue* opacity = nullptr);

    void BeginFrame(const FxDrawContext& context) override;
    int BuildOutline(FxMeshBuffers* buffers, const FxDrawContext& context, const FxMatrix& world) override;
    void MapTexCoords(const FxTexCoordRect& rect, float* out, std::uint32_t count, std::uint32_t stride) override;
    void MapEdgeTexCoords(const FxTexCoordRect& rect, float* out, std::uint32_t count, std::uint32_t stride,
                          float u_factor, float v_factor) override;

private:
    std::string m_name;
    CFxRecordingStage* m_log;
};

class TestProjector : public CFxTextureProjector {
public:
    TestProjector(const char* name, CFxRecordingStage* log, float blend)
        : CFxTextureProjector(kFxBlack, nullptr), m_name(name), m_log(log) {
        m_blend = blend;
    }
    int Project(const FxDrawContext& context, const FxMeshBuffers* a, const FxMeshBuffers* b) override;

private:
    std::string m_name;
    CFxRecordingStage* m_log;
};

// Draws like the render driver: the ready event, then per frame FX_EVENT_FRAME, the
// camera in pass 1 and the scene in passes 0, 1, 3 (when asked), 2 (when asked) and 4
// (when `outline_pass`), then the lost event.
class SceneDriver {
public:
    SceneDriver(CFxRecordingStage* stage, CFxSceneElement* scene, CFxCameraNode* camera)
        : m_stage(stage), m_scene(scene), m_camera(camera) {}
    int Ready();
    void Frame(float t, bool outline_pass = false);
    int Lost();

private:
    CFxRecordingStage* m_stage;
    CFxSceneElement* m_scene;
    CFxCameraNode* m_camera;
};

std::string Join(const std::vector<std::string>& lines);

class TestClient : public CFxCommonClient {
public:
    int GetAppName(char* buffer) override {
        std::strcpy(buffer, "Scene");
        return 6;
    }
    int GetTitle(char* buffer, int size) override { return LoadText(100, buffer, size); }
};

// Owns the scene's root and camera and the recording stage; errors recorded by the
// scene land in a client of our own.
class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() { m_client.ClearError(); }

    void SetScene(CFxTransformNode* root, CFxCameraNode* camera = nullptr) {
        m_root.Assign(root);
        m_camera.Assign(camera);
        m_driver = std::make_unique<SceneDriver>(&m_stage, m_root.Get(), m_camera.Get());
    }
    std::string TakeLog() { return Join(m_stage.TakeLog()); }
    // A context for calling elements directly.
    FxDrawContext Context(float t, std::uint32_t pass = FX_PASS_OPAQUE) {
        return {t, 0, nullptr, pass, &m_stage, nullptr, 0.0f, &m_requests};
    }

    TestClient m_client;
    CFxRecordingStage m_stage;
    FxElementRef<CFxTransformNode> m_root;
    FxElementRef<CFxCameraNode> m_camera;
    std::unique_ptr<SceneDriver> m_driver;
    std::uint32_t m_requests = 0;
};
