#pragma once

// The faces of a grid of boxes drawn together: each face is a one-sided rectangle on a
// box (a node whose tracks move it), and every frame the faces are carried by their
// boxes on the CPU into one vertex array per material, so the whole grid takes one draw
// per texture instead of one per face, each material's faces in the order they were
// added. Faces that fade, or whose material is translucent, are drawn in the translucent
// pass in the order they were added, runs of one material at one opacity together.
//
// The pictures are the same as with one node per face: the same corners, normals and
// texture coordinates, the same material states, the same outlines and projected
// shadows.

#include <memory>
#include <vector>

#include "fxcore/FxElementRef.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxTexTransform.h"
#include "scene/CFxTextureProjector.h"
#include "scene/CFxTransformNode.h"
#include "scene/FxMath.h"

// The indices of face q of a draw: 4q plus these (its corners top left, top right, bottom
// left, bottom right; the diagonal from top right to bottom left).
inline constexpr std::uint16_t kFxBoxFaceIndices[6] = {1, 2, 0, 2, 1, 3};

class CFxBoxFaces : public CFxTransformNode {
public:
    CFxBoxFaces();

    // Adding never throws: out of memory, a box or material gets -1 and a face is left out.
    // A box: its tracks place (and scale) its faces within this node. Its index for AddFace.
    int AddBox(CFxVec3Value* position, CFxVec3Value* rotation, CFxFloatValue* scale = nullptr);
    // A material the faces draw with: colours and at most one texture, no transform of its
    // own (each face brings its window). Its index for AddFace.
    int AddMaterial(CFxMaterial* material);
    // A face of `size` centred at `position` on box `box`, turned by `rotation` (none: facing
    // -z), its texture seen through `window` (null: the whole texture), faded by `opacity`.
    void AddFace(int box, const FxVec3& position, const FxVec3* rotation, const FxVec2& size, int material,
                 CFxTexTransform* window = nullptr, CFxFloatValue* opacity = nullptr);
    // Every face casts the projector's shadow.
    void SetProjector(CFxTextureProjector* projector) { m_projector.Assign(projector); }

    int Notify(std::uint32_t event, void* argument) override;
    void Draw(const FxDrawContext& context, const FxMatrix& parent, float opacity) override;

    int GetFaceCount() const { return static_cast<int>(m_faces.size()); }

private:
    struct Box {
        FxElementRef<CFxVec3Value> position, rotation;
        FxElementRef<CFxFloatValue> scale;
        FxMatrix matrix;
    };
    struct Material {
        FxElementRef<CFxMaterial> material;
        int layers = 0;
        bool translucent = false;
    };
    struct Face {
        int box, material;
        FxMatrix local;  // within the box
        FxVec2 size;
        FxElementRef<CFxTexTransform> window;
        FxElementRef<CFxFloatValue> opacity;
        float shown = 1.0f;    // opacity at the frame's time
        float corners[4][6];   // positions and normals within this node
    };

    // Appends without throwing: false when out of memory.
    template <typename T>
    static bool Append(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item);
    // Places every face at t (once per frame time).
    void Place(float t, float opacity);
    // The face's four vertices with its texture coordinates into `out` (stride floats each).
    void WriteFace(const Face& face, const FxTexCoordRect& rect, int layers, float* out) const;
    // The rectangle of `face` from the material's texture rectangle `base`.
    FxTexCoordRect FaceRect(const Face& face, const FxTexCoordRect& base, float t) const;
    // Draws `faces` (indices into m_faces) with their material at opacity.
    void DrawFaces(const FxDrawContext& context, int material, const std::vector<int>& faces, float opacity);
    bool Translucent(const Face& face) const { return face.shown < 1.0f || m_materials[face.material]->translucent; }
    void CaptureOutlines(const FxDrawContext& context);
    void Project(const FxDrawContext& context, const FxMatrix& world, float opacity);

    std::vector<std::unique_ptr<Box>> m_boxes;
    std::vector<std::unique_ptr<Material>> m_materials;
    std::vector<std::unique_ptr<Face>> m_faces;
    FxElementRef<CFxTextureProjector> m_projector;
    float m_placed_t = -1.0f, m_placed_opacity = -1.0f;
    bool m_ready = false;
    std::vector<float> m_vertices;
    std::vector<std::uint16_t> m_indices;
    std::vector<int> m_list;
};
