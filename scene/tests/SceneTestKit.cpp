/*
 * Test doubles for the draw tests and the loop that drives them. TestQuad owns a quad of 4
 * vertices and 6 indices; it and TestProjector write a line into the recording stage for each
 * overridden call, before or instead of the base work. SceneDriver sends the ready event, then per
 * frame the frame event, the camera draw and the scene passes, and finally the lost event. This
 * lets a test compare the stage's log call for call. Join turns the log's lines into one
 * newline-ended string.
 */
#include "scene/tests/SceneTestKit.h"

#include <cstdio>

TestQuad::TestQuad(const char* name, CFxRecordingStage* log, int layers, CFxMaterial* material,
                   CFxVec3Value* position, CFxFloatValue* opacity)
    : CFxMeshNode(position, nullptr, nullptr, opacity, material), m_name(name), m_log(log) {
    // The buffers hold `layers` coordinate pairs per vertex; FxVertexFloats(layers) gives the
    // floats per vertex, which is used as the step below.
    m_storage.Allocate(&m_buffers, static_cast<std::uint16_t>(layers), 4, 6);
    // The corners run top-left, top-right, bottom-left, bottom-right, with y pointing up.
    const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    const std::uint32_t floats = FxVertexFloats(layers);
    for (int i = 0; i < 4; ++i) {
        float* v = m_buffers.vertices + i * floats;
        v[0] = corners[i][0];
        v[1] = corners[i][1];
        v[5] = -1.0f;
    }
    // Triangles (1, 2, 0) and (2, 1, 3) split the quad along the diagonal from corner 1 to corner
    // 2.
    const std::uint16_t indices[6] = {1, 2, 0, 2, 1, 3};
    for (int i = 0; i < 6; ++i)
        m_buffers.indices[i] = indices[i];
}

void TestQuad::BeginFrame(const FxDrawContext& context) {
    m_log->Record(m_name + ".BeginFrame");
    CFxMeshNode::BeginFrame(context);
}

int TestQuad::BuildOutline(FxMeshBuffers* buffers, const FxDrawContext&, const FxMatrix&) {
    m_log->Record(m_name + ".BuildOutline");
    // The outline buffers are allocated on the first build and reused on every rebuild; a failed
    // allocation returns 0.
    if (!buffers->outline_indices && !m_storage.AllocateOutline(buffers, 5, 2))
        return 0;
    // One loop round the corners. Strip ends are inclusive last indices, so ends 2 and 4 give
    // strips of 3 and 2 indices.
    const std::uint16_t strip[5] = {0, 1, 3, 2, 0};
    for (int i = 0; i < 5; ++i)
        buffers->outline_indices[i] = strip[i];
    buffers->outline_strip_ends[0] = 2;
    buffers->outline_strip_ends[1] = 4;
    buffers->outline_index_count = 5;
    buffers->outline_strip_count = 2;
    return 1;
}

void TestQuad::MapTexCoords(const FxTexCoordRect& rect, float* out, std::uint32_t count, std::uint32_t stride) {
    char line[128];
    // Logs the u of the first and the last corner: "0 1" for the full rectangle.
    std::snprintf(line, sizeof(line), "%s.MapTexCoords %g %g", m_name.c_str(), rect.corner[0].u, rect.corner[3].u);
    m_log->Record(line);
    // The stride is in bytes, and at most the quad's four vertices are written.
    for (std::uint32_t i = 0; i < count && i < 4; ++i) {
        float* pair = reinterpret_cast<float*>(reinterpret_cast<char*>(out) + i * stride);
        pair[0] = rect.corner[i].u;
        pair[1] = rect.corner[i].v;
    }
}

// Only logs the two factors; it writes no coordinates.
void TestQuad::MapEdgeTexCoords(const FxTexCoordRect&, float*, std::uint32_t, std::uint32_t, float u_factor,
                                float v_factor) {
    char line[128];
    std::snprintf(line, sizeof(line), "%s.MapEdgeTexCoords %g %g", m_name.c_str(), u_factor, v_factor);
    m_log->Record(line);
}

// Logs the effective opacity, the first buffer's index count (0 when there is none) and "back" or
// "-" for the second buffer, and returns 0.
int TestProjector::Project(const FxDrawContext&, const FxMeshBuffers* a, const FxMeshBuffers* b) {
    char line[128];
    std::snprintf(line, sizeof(line), "%s.Project %g %u %s", m_name.c_str(), GetEffectiveOpacity(),
                  a ? a->index_count : 0u, b ? "back" : "-");
    m_log->Record(line);
    return 0;
}

// Both elements are always notified, and their results are combined with a bitwise and.
int SceneDriver::Ready() {
    FxStageReadyArgs args{m_stage, nullptr, nullptr};
    const int scene = FxNotifyElement(m_scene, FX_EVENT_STAGE_READY, &args);
    const int camera = FxNotifyElement(m_camera, FX_EVENT_STAGE_READY, &args);
    return scene & camera;
}

void SceneDriver::Frame(float t, bool outline_pass) {
    // Meshes set bits in `requests` during the setup and opaque passes; passes 3 and 2 run only if
    // their bit was set.
    std::uint32_t requests = 0;
    FxDrawContext context{t, 0, nullptr, FX_PASS_OPAQUE, m_stage, nullptr,
                          m_camera ? m_camera->GetEyeDistance(t) : 0.0f, &requests};
    FxNotifyElement(m_scene, FX_EVENT_FRAME, &context);
    FxNotifyElement(m_camera, FX_EVENT_FRAME, &context);
    const FxMatrix identity = FxIdentityMatrix();
    // The camera draws before any pass, while the context is still marked as the opaque pass.
    if (m_camera)
        m_camera->Draw(context, identity, 1.0f);
    auto* scene = dynamic_cast<CFxTransformNode*>(m_scene);
    const auto pass = [&](std::uint32_t p) {
        m_stage->SetPass(p);
        context.pass = p;
        scene->Draw(context, identity, 1.0f);
    };
    pass(FX_PASS_SETUP);
    pass(FX_PASS_OPAQUE);
    // The projected pass runs before the translucent one.
    if (requests & kFxRequestProjected)
        pass(FX_PASS_PROJECTED);
    if (requests & kFxRequestTranslucent)
        pass(FX_PASS_TRANSLUCENT);
    if (outline_pass)
        pass(FX_PASS_OUTLINE);
}

int SceneDriver::Lost() {
    const int scene = FxNotifyElement(m_scene, FX_EVENT_STAGE_LOST, m_stage);
    const int camera = FxNotifyElement(m_camera, FX_EVENT_STAGE_LOST, m_stage);
    return scene & camera;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}
