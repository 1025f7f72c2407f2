/*
 * Holds boxes, materials and faces, where each face is a rectangle fixed to one box and drawn with
 * one material, and draws them pass by pass. Boxes, materials and faces are added first and
 * referred to by index; at stage ready the buffers are reserved once. On each draw, Place works
 * out every face's four corners and its shown opacity at t, and the pass decides what happens
 * next. The opaque pass draws faces grouped by material, the translucent pass draws runs of faces
 * in face order, the projected pass hands faces to the projector chain, and the outline pass
 * captures face outlines.
 */
#include "effects/shared/CFxBoxFaces.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "fxcore/CFxStage.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "scene/FxMeshBuffers.h"

namespace {

// Six indices per face, two triangles over corners numbered by bits: bit 0 picks the right column
// and bit 1 picks the bottom row.
constexpr const std::uint16_t (&kQuad)[6] = kFxBoxFaceIndices;
// A face's outline, around its corners.
constexpr std::uint16_t kOutline[5] = {0, 1, 3, 2, 0};
// The index of the outline's last point; one more than it gives the five indices passed to
// CaptureOutline.
constexpr std::uint16_t kOutlineEnds[1] = {4};
// The most faces one draw takes: their vertices stay within 16-bit indices.
constexpr std::size_t kFacesPerDraw = 0x3FFF;

}  // namespace

// No transform inputs of its own are given to the node.
CFxBoxFaces::CFxBoxFaces() : CFxTransformNode(nullptr, nullptr, nullptr, nullptr) {}

template <typename T>
bool CFxBoxFaces::Append(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item) {
    // A null item comes from a failed nothrow new; it is reported as a failure just as a failed
    // push_back is, and in both cases the item is freed by unique_ptr.
    if (!item)
        return false;
    try {
        list.push_back(std::move(item));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Returns the box's index for AddFace, or -1 if it could not be allocated or stored.
int CFxBoxFaces::AddBox(CFxVec3Value* position, CFxVec3Value* rotation, CFxFloatValue* scale) {
    std::unique_ptr<Box> box(new (std::nothrow) Box);
    if (box) {
        box->position.Assign(position);
        box->rotation.Assign(rotation);
        box->scale.Assign(scale);
        box->matrix = FxIdentityMatrix();
    }
    return Append(m_boxes, std::move(box)) ? static_cast<int>(m_boxes.size()) - 1 : -1;
}

// Returns the material's index for AddFace, or -1 on failure.
int CFxBoxFaces::AddMaterial(CFxMaterial* material) {
    std::unique_ptr<Material> entry(new (std::nothrow) Material);
    if (entry)
        entry->material.Assign(material);
    return Append(m_materials, std::move(entry)) ? static_cast<int>(m_materials.size()) - 1 : -1;
}

void CFxBoxFaces::AddFace(int box, const FxVec3& position, const FxVec3* rotation, const FxVec2& size, int material,
                          CFxTexTransform* window, CFxFloatValue* opacity) {
    // The parts of a face are taken even when it cannot be kept, so that they are freed.
    FxElementRef<CFxTexTransform> window_ref(window);
    FxElementRef<CFxFloatValue> opacity_ref(opacity);
    // A box or material must already have been added; an index that is out of range drops the face
    // silently.
    if (box < 0 || box >= static_cast<int>(m_boxes.size()) || material < 0 ||
        material >= static_cast<int>(m_materials.size()))
        return;
    std::unique_ptr<Face> face(new (std::nothrow) Face);
    if (!face)
        return;
    face->box = box;
    face->material = material;
    // A null rotation leaves the face unturned relative to its box.
    const FxVec3 r = rotation ? *rotation : FxVec3{0.0f, 0.0f, 0.0f};
    face->local = FxMatrixFromEuler(r.x, r.y, r.z, position.x, position.y, position.z);
    face->size = size;
    face->window.Assign(window);
    face->opacity.Assign(opacity);
    Append(m_faces, std::move(face));
}

int CFxBoxFaces::Notify(std::uint32_t event, void* argument) {
    int ok = CFxTransformNode::Notify(event, argument);
    for (const auto& box : m_boxes) {
        ok &= FxNotifyElement(box->position.Get(), event, argument);
        ok &= FxNotifyElement(box->rotation.Get(), event, argument);
        ok &= FxNotifyElement(box->scale.Get(), event, argument);
    }
    for (const auto& material : m_materials)
        ok &= FxNotifyElement(material->material.Get(), event, argument);
    for (const auto& face : m_faces) {
        ok &= FxNotifyElement(face->window.Get(), event, argument);
        ok &= FxNotifyElement(face->opacity.Get(), event, argument);
    }
    ok &= FxNotifyElement(m_projector.Get(), event, argument);
    // Buffers are reserved only on the first successful ready; ok is 0 if any element failed, and
    // then nothing is reserved.
    if (event == FX_EVENT_STAGE_READY && ok && !m_ready) {
        // Room for every face in one draw, so that frames never allocate.
        try {
            // One texture layer is the most that a material is given below, so FxVertexFloats(1)
            // covers either layout.
            m_vertices.reserve(m_faces.size() * 4 * FxVertexFloats(1));
            // One draw never holds more than kFacesPerDraw faces, since the index buffer is
            // refilled for each batch.
            m_indices.reserve(std::min(m_faces.size(), kFacesPerDraw) * 6);
            m_list.reserve(m_faces.size());
        } catch (const std::bad_alloc&) {
            FxReportError(FX_ERR_NO_MEMORY);
            return 0;
        }
        for (const auto& material : m_materials) {
            FxTextureInfo info{0, 0, -1, 0.0f, 0.0f};
            if (material->material)
                material->material->GetTextureInfo(&info);
            // Materials with any layers are drawn with exactly one; materials without layers get
            // position and normal only.
            material->layers = info.layer_count > 0 ? 1 : 0;
            material->translucent = info.translucent != 0;
        }
        m_ready = true;
    } else if (event == FX_EVENT_FRAME) {
        // This clears the cache, so the next Place recomputes even at the same t and opacity.
        m_placed_t = -1.0f;
    }
    return ok;
}

void CFxBoxFaces::Place(float t, float opacity) {
    // Several passes draw the same frame, and only the first of them at a given t and opacity does
    // this work.
    if (t == m_placed_t && opacity == m_placed_opacity)
        return;
    for (const auto& box : m_boxes) {
        const FxVec3 r = FxEvaluateOr(box->rotation.Get(), t, FxVec3{0.0f, 0.0f, 0.0f});
        const FxVec3 p = FxEvaluateOr(box->position.Get(), t, FxVec3{0.0f, 0.0f, 0.0f});
        box->matrix = FxMatrixFromEuler(r.x, r.y, r.z, p.x, p.y, p.z);
        // Scaled as a node scales (its three axis rows).
        if (const float s = box->scale ? box->scale->Evaluate(t) : 1.0f; s != 1.0f)
            for (int i = 0; i < 12; ++i)
                box->matrix.m[i] *= s;
    }
    for (const auto& face : m_faces) {
        face->shown = face->opacity ? opacity * face->opacity->Evaluate(t) : opacity;
        // The face's local matrix is applied first and its box's matrix after, with translation in
        // row 3.
        const FxMatrix m = FxMatrixMultiply(face->local, m_boxes[face->box]->matrix);
        const float w = face->size.x, h = face->size.y;
        for (int k = 0; k < 4; ++k) {
            // Corner k lies at x = ±w/2 and y = ±h/2 by its bits; for w = 2 and h = 1, corner 3 is
            // (1, -0.5) and corner 0 is (-1, 0.5).
            const float x = w * static_cast<float>(k & 1) - w / 2, y = h / 2 - h * static_cast<float>(k >> 1);
            float* v = face->corners[k];
            v[0] = x * m(0, 0) + y * m(1, 0) + m(3, 0);
            v[1] = x * m(0, 1) + y * m(1, 1) + m(3, 1);
            v[2] = x * m(0, 2) + y * m(1, 2) + m(3, 2);
            // The normal -z carried by the rotation.
            v[3] = -m(2, 0);
            v[4] = -m(2, 1);
            v[5] = -m(2, 2);
        }
    }
    m_placed_t = t;
    m_placed_opacity = opacity;
}

FxTexCoordRect CFxBoxFaces::FaceRect(const Face& face, const FxTexCoordRect& base, float t) const {
    if (!face.window)
        return base;
    FxTexCoordRect rect;
    face.window->MapChain(&rect, t, base);
    return rect;
}

void CFxBoxFaces::WriteFace(const Face& face, const FxTexCoordRect& r, int layers, float* out) const {
    const std::uint32_t floats = FxVertexFloats(static_cast<std::uint32_t>(layers));
    const FxTexCoordPair &r0 = r.corner[0], &r1 = r.corner[1], &r2 = r.corner[2], &r3 = r.corner[3];
    for (int k = 0; k < 4; ++k) {
        float* v = out + k * floats;
        // Position and normal come first; texture coordinates, if any, follow at 6 and 7.
        std::memcpy(v, face.corners[k], 6 * sizeof(float));
        if (layers == 0)
            continue;
        // As a one-cell grid surface maps its rectangle.
        const float m = 1.0f - static_cast<float>(k >> 1), s = static_cast<float>(k & 1);
        // This bilinear blend lands each corner on its own rect corner: for k = 0 (m = 1, s = 0)
        // it gives r0, for k = 3 (m = 0, s = 1) it gives r3.
        v[6] = r2.u + (r0.u - r2.u) * m + (r3.u - r2.u) * s + (r1.u - r0.u - r3.u + r2.u) * s * m;
        v[7] = r2.v + (r0.v - r2.v) * m + (r3.v - r2.v) * s + (r1.v - r0.v - r3.v + r2.v) * s * m;
    }
}

void CFxBoxFaces::DrawFaces(const FxDrawContext& context, int material, const std::vector<int>& faces,
                            float opacity) {
    const Material& entry = *m_materials[material];
    if (faces.empty() || !entry.material)
        return;
    FxTexCoordRect base;
    // Apply sets up the material at this opacity and returns the texture rect that each face's
    // window then maps.
    entry.material->Apply(context, 0, opacity, &base);
    const std::uint32_t floats = FxVertexFloats(static_cast<std::uint32_t>(entry.layers));
    // Batches of at most kFacesPerDraw faces keep every index below 65536 (16383 × 4 = 65532).
    for (std::size_t first = 0; first < faces.size(); first += kFacesPerDraw) {
        const std::size_t count = std::min(faces.size() - first, kFacesPerDraw);
        m_vertices.resize(count * 4 * floats);
        m_indices.resize(count * 6);
        for (std::size_t i = 0; i < count; ++i) {
            const Face& face = *m_faces[faces[first + i]];
            WriteFace(face, entry.layers ? FaceRect(face, base, context.t) : base, entry.layers,
                      m_vertices.data() + i * 4 * floats);
            for (int k = 0; k < 6; ++k)
                m_indices[i * 6 + k] = static_cast<std::uint16_t>(i * 4 + kQuad[k]);
        }
        context.stage->DrawIndexedTriangles(static_cast<std::uint32_t>(entry.layers),
                                            static_cast<std::uint32_t>(count * 4), m_vertices.data(),
                                            static_cast<std::uint32_t>(count * 6), m_indices.data());
    }
}

void CFxBoxFaces::CaptureOutlines(const FxDrawContext& context) {
    for (const auto& face : m_faces) {
        if (face->shown == 0.0f)
            continue;
        // The four corners are passed with the closed outline of five indices.
        context.stage->CaptureOutline(0, 4, &face->corners[0][0], kOutlineEnds[0] + 1, kOutline, 0);
    }
}

void CFxBoxFaces::Project(const FxDrawContext& context, const FxMatrix& world, float) {
    // Runs of faces at the same opacity, in order, each projected as one mesh.
    const std::size_t count = m_faces.size();
    for (std::size_t first = 0; first < count;) {
        const float shown = m_faces[first]->shown;
        std::size_t end = first;
        // A run ends where the opacity changes or at kFacesPerDraw faces, so each mesh is
        // projected at a single opacity.
        while (end < count && m_faces[end]->shown == shown && end - first < kFacesPerDraw)
            ++end;
        if (shown != 0.0f) {
            // Here there are 24 floats per face: four corners with position and normal, and no
            // texture coordinates.
            m_vertices.resize((end - first) * 4 * 6);
            m_indices.resize((end - first) * 6);
            for (std::size_t i = first; i < end; ++i) {
                std::memcpy(m_vertices.data() + (i - first) * 24, &m_faces[i]->corners[0][0], 24 * sizeof(float));
                for (int k = 0; k < 6; ++k)
                    m_indices[(i - first) * 6 + k] = static_cast<std::uint16_t>((i - first) * 4 + kQuad[k]);
            }
            FxMeshBuffers mesh{};
            mesh.vertex_count = static_cast<std::uint32_t>((end - first) * 4);
            mesh.index_count = static_cast<std::uint32_t>((end - first) * 6);
            mesh.stride = FxVertexStride(0);
            mesh.vertices = m_vertices.data();
            mesh.indices = m_indices.data();
            // Only the chain's head is begun; every projector in the chain then projects the same
            // mesh.
            m_projector->Begin(context.t, world, shown);
            for (CFxTextureProjector* p = m_projector.Get(); p; p = p->GetNext())
                p->Project(context, &mesh, nullptr);
        }
        first = end;
    }
}

void CFxBoxFaces::Draw(const FxDrawContext& context, const FxMatrix& parent, float opacity) {
    opacity = Fade(opacity, context.t);
    // The setup pass draws nothing here; a fully faded node skips Place as well.
    if (opacity == 0.0f || !m_ready || context.pass == FX_PASS_SETUP)
        return;
    FxMatrix world;
    GetMatrix(&world, parent, context.t);
    Place(context.t, opacity);
    switch (context.pass) {
    case FX_PASS_OPAQUE: {
        if (m_projector)
            *context.pass_requests |= kFxRequestProjected;
        context.stage->SetWorldMatrix(world.m);
        for (int material = 0; material < static_cast<int>(m_materials.size()); ++material) {
            m_list.clear();
            for (int i = 0; i < static_cast<int>(m_faces.size()); ++i) {
                const Face& face = *m_faces[i];
                if (face.material != material || face.shown == 0.0f)
                    continue;
                // Translucent faces are left to the translucent pass, which this requests; the
                // rest are drawn now at full opacity.
                if (Translucent(face))
                    *context.pass_requests |= kFxRequestTranslucent;
                else
                    m_list.push_back(i);
            }
            DrawFaces(context, material, m_list, 1.0f);
        }
        break;
    }
    case FX_PASS_TRANSLUCENT: {
        context.stage->SetWorldMatrix(world.m);
        // In order: runs of faces with one material at one opacity share a draw.
        m_list.clear();
        int material = -1;
        float shown = 0.0f;
        for (int i = 0; i < static_cast<int>(m_faces.size()); ++i) {
            const Face& face = *m_faces[i];
            if (face.shown == 0.0f || !Translucent(face))
                continue;
            // Face order is kept across materials, so a change of material or opacity flushes the
            // run built so far; with faces A(m0, 0.5), B(m0, 0.5) and C(m1, 0.5) there are two
            // draws, {A, B} and {C}.
            if (!m_list.empty() && (face.material != material || face.shown != shown)) {
                DrawFaces(context, material, m_list, shown);
                m_list.clear();
            }
            material = face.material;
            shown = face.shown;
            m_list.push_back(i);
        }
        if (!m_list.empty())
            DrawFaces(context, material, m_list, shown);
        break;
    }
    case FX_PASS_PROJECTED:
        if (m_projector)
            Project(context, world, opacity);
        break;
    case FX_PASS_OUTLINE:
        context.stage->SetWorldMatrix(world.m);
        CaptureOutlines(context);
        break;
    default:
        break;
    }
}
