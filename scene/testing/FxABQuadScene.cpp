/*
 * Builds the A/B test scene out of three local types. Two QuadMesh rectangles the size of the
 * frame sit at the origin, each textured by an FxHostSourceTexture for one host source, and the
 * second quad's opacity comes from SecondHalfRamp. FrameProjection and the camera both use kEye,
 * so the quad's w x h units cover the whole frame. QuadMesh fills its own vertex and index buffers
 * when it is built, and copies texture coordinates through corner by corner.
 */
#include "scene/testing/FxABQuadScene.h"

#include <algorithm>
#include <cstring>

#include "fxcore/CFxStage.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxMaterialColors.h"
#include "scene/CFxMeshNode.h"
#include "scene/testing/FxHostSourceTexture.h"

namespace {

// Camera distance shared by FrameProjection and the camera in FxBuildABQuadScene; changing only
// one of them stops the quad from exactly filling the frame.
constexpr float kEye = 1500.0f;

// A perspective projection that shows a w x h rectangle at the origin as the whole frame
// from kEye units away.
class FrameProjection : public CFxProjectionElement {
public:
    FrameProjection(float width, float height) : m_width(width), m_height(height) {}
    int Apply(CFxStage* stage, float) override {
        const float near_z = 10.0f, far_z = 10000.0f;
        float m[16] = {};
        // The quad sits at view depth kEye, so a point at x = width / 2 gives x' = (2 * 1500 / w)
        // * (w / 2) = 1500 and w' = 1500, which puts the frame's edge at x / w = 1.
        m[0] = 2.0f * kEye / m_width;
        m[5] = 2.0f * kEye / m_height;
        // With w' = z from m[11], depth becomes (f z - n f) / ((f - n) z), which maps near_z to 0
        // and far_z to 1; kEye = 1500 lies between them.
        m[10] = far_z / (far_z - near_z);
        m[11] = 1.0f;
        m[14] = -near_z * far_z / (far_z - near_z);
        return stage->SetProjectionMatrix(m);
    }

private:
    float m_width, m_height;
};

// A rectangle of w x h units at the origin, facing the camera, one texture layer.
class QuadMesh : public CFxMeshNode {
public:
    QuadMesh(float width, float height, CFxFloatValue* opacity, CFxMaterial* material)
        : CFxMeshNode(nullptr, nullptr, nullptr, opacity, material) {
        // Counts match the loops below: one texture layer, four vertices, six indices; on failure
        // the constructor returns with the buffers unfilled.
        if (!m_storage.Allocate(&m_buffers, 1, 4, 6))
            return;
        const float x = width / 2.0f, y = height / 2.0f;
        // Corners run top-left, top-right, bottom-left, bottom-right with y up; indices 0,1,2 and
        // 2,1,3 split the quad along the top-right to bottom-left diagonal.
        const float corners[4][2] = {{-x, y}, {x, y}, {-x, -y}, {x, -y}};
        for (int i = 0; i < 4; ++i) {
            // Each vertex spans FxVertexFloats(1) floats; only position and the normal (0, 0, -1),
            // facing the camera at -z, are written here.
            float* v = m_buffers.vertices + i * FxVertexFloats(1);
            const float vertex[6] = {corners[i][0], corners[i][1], 0.0f, 0.0f, 0.0f, -1.0f};
            std::memcpy(v, vertex, sizeof(vertex));
        }
        const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        std::memcpy(m_buffers.indices, indices, sizeof(indices));
    }
    void MapTexCoords(const FxTexCoordRect& rect, float* out, std::uint32_t count, std::uint32_t stride) override {
        // Corner i of the rectangle goes to vertex i, so the rectangle's corner order must match
        // the corner order above; count is capped at the four vertices.
        for (std::uint32_t i = 0; i < count && i < 4; ++i) {
            float* uv = reinterpret_cast<float*>(reinterpret_cast<std::uint8_t*>(out) + i * stride);
            uv[0] = rect.corner[i].u;
            uv[1] = rect.corner[i].v;
        }
    }
    void MapEdgeTexCoords(const FxTexCoordRect& rect, float* out, std::uint32_t count, std::uint32_t stride, float,
                          float) override {
        MapTexCoords(rect, out, count, stride);
    }
};

// 0 until t = 0.5, then rising linearly to 1 at t = 1.
class SecondHalfRamp : public CFxFloatValue {
public:
    // For example t = 0.75 gives 0.5, t = 0.2 gives -0.6 clamped to 0, and t = 1 gives 1.
    float Evaluate(float t) override { return std::clamp((t - 0.5f) * 2.0f, 0.0f, 1.0f); }
};

}  // namespace

void FxBuildABQuadScene(CFxRenderDriver& driver, const FxVideoFormat& format) {
    const auto width = static_cast<float>(format.width), height = static_cast<float>(format.height);
    const FxColor white{1.0f, 1.0f, 1.0f, 1.0f};
    // a has no opacity value, while b gets the ramp and is listed second in the group.
    auto* a = new QuadMesh(width, height, nullptr,
                           new CFxMaterial(CFxMaterialColors::Ambient(white), new FxHostSourceTexture(0)));
    auto* b = new QuadMesh(width, height, new SecondHalfRamp(),
                           new CFxMaterial(CFxMaterialColors::Ambient(white), new FxHostSourceTexture(1)));
    // Camera at z = -kEye looking at the origin, matching FrameProjection.
    driver.SetView(new CFxCameraNode(new CFxConstVec3(0.0f, 0.0f, -kEye), new CFxConstVec3(0.0f, 0.0f, 0.0f)));
    driver.SetScene(new CFxGroupNode({a, b}));
    driver.SetAmbient(new CFxConstColor(1.0f, 1.0f, 1.0f, 1.0f));
    driver.SetProjection(new FrameProjection(width, height));
}
