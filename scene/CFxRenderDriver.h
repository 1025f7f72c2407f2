#pragma once

// The base of every 3D effect. An effect fills in GetInfo, GetParamSize, InitParams,
// DeclareParams and BuildScene (which sets the element slots); the driver acquires the
// render stage in its turn (CFxStageExclusive: the system-wide semaphore
// "FxStageExclusive", and a lock of this process), tells the scene when device resources
// must be made or dropped, draws each frame in passes and reads the picture back into the
// host's frame.
//
// The stage is kept between frames and between prepares. Another effect (in this or
// another process) may take the scene over at any time between calls: the common
// library then runs FxStageLostCallback, the driver drops its stage, and its next call
// creates and initialises one again. The routine waits for the process's lock, so it never
// runs during another thread's turn.

#include <cstdint>

#include "fxcore/FxElementRef.h"
#include "platform/base/WinTypes.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxProjectionElement.h"
#include "scene/CFxSceneBase.h"
#include "scene/CFxStageExclusive.h"
#include "scene/CFxTransformNode.h"
#include "scene/CFxValue.h"
#include "scene/FxDrawContext.h"

class CFxStage;
struct FxStageTexture;

enum FX_ELEMENT : std::uint32_t {
    FX_ELEMENT_VIEW = 0,         // camera: drawn first, gives the eye distance
    FX_ELEMENT_SCENE = 1,        // the scene root
    FX_ELEMENT_AMBIENT = 2,      // ambient light colour
    FX_ELEMENT_CLEAR_COLOR = 3,  // background; optional (video black without)
    FX_ELEMENT_PROJECTION = 4,
    FX_ELEMENT_COUNT = 5,
};

enum FX_DRIVER : std::uint32_t {
    FX_DRIVER_DEPTH_LESS = 0x1,      // set the stage's depth compare after every acquisition
    FX_DRIVER_GUARD_START = 0x2,     // no antialiasing during the first frame step
    FX_DRIVER_GUARD_END = 0x4,       // none during the last
    FX_DRIVER_AA_EXTRA_PASS = 0x8,   // the stage supports the outline pass 4
    FX_DRIVER_FULLSCENE_AA = 0x10,
};
inline constexpr std::uint32_t kFxDriverDefaultOptions = 14;

// Which ends of the transition are the sources themselves (SetSourceEnds).
enum FX_SOURCE_END : std::uint32_t {
    FX_SOURCE_END_FIRST_A = 0x1,  // t <= 0 gives picture A
    FX_SOURCE_END_LAST_B = 0x2,   // t >= 1 gives picture B
};
inline constexpr std::uint32_t kFxSourceEndsBoth = FX_SOURCE_END_FIRST_A | FX_SOURCE_END_LAST_B;

class CFxRenderDriver : public CFxSceneBase {
public:
    CFxRenderDriver();
    ~CFxRenderDriver() override;

    // Accepts RGB32, YUV 4:2:2 and RGB24 hosts; takes the stage once to learn its
    // antialiasing caps. 0 with the error recorded.
    int Open(const FxVideoFormat* format) override;
    // Drops the stage, releases the scene, frees the working output.
    int Close() override;
    // BuildScene, then hands the stage to the scene. Non-zero when the scene accepted it.
    int Prepare(const FxVideoFormat* format, const FxEffectParams* params) override;
    // One frame into frames->out. 1 on success, 0 with the error recorded.
    int RenderFrame(const FxFrameRecord* record, FxFrameSet* frames) override;
    // The scene lets go of the stage's resources and is released; the stage stays held.
    int Release() override;

    int AcquireStage();
    void ReleaseStage();
    // Also the body of FxStageLostCallback, on any thread: waits for the process's lock
    // (held already when this driver's own claim runs it), never for the semaphore.
    int DropStage();
    // Notify of view, scene, ambient, clear colour, projection (an empty slot counts as
    // success), then of the children; the AND.
    int BroadcastEvent(std::uint32_t event, void* argument);
    int ReleaseElements();
    void ClearTarget(float t, std::uint32_t trails);
    void SetAntialiasCaps(std::uint32_t caps);
    // For video textures: upload source index (0 A, 1 B; A for single-source effects).
    int UploadSource(const FxDrawContext& context, int index, FxStageTexture* texture);
    int PrefetchSource(const FxDrawContext& context, int index, FxStageTexture* texture);

    // The element slots; each holds a reference.
    void SetView(CFxCameraNode* node);
    void SetScene(CFxTransformNode* node);
    void SetAmbient(CFxColorValue* colour);
    void SetClearColor(CFxColorValue* colour);
    void SetProjection(CFxProjectionElement* projection);
    CFxCameraNode* GetView() const { return m_view.Get(); }
    CFxTransformNode* GetScene() const { return m_scene.Get(); }
    CFxColorValue* GetAmbient() const { return m_ambient.Get(); }
    CFxColorValue* GetClearColor() const { return m_clear_color.Get(); }
    CFxProjectionElement* GetProjection() const { return m_projection.Get(); }

    // The first frame is A and the last B byte for byte: drawn through the stage they would
    // differ in a few edge pixels (filtering, parts just outside the view), a jump at a cut.
    // The frame is drawn all the same (trails and the stage's state stay as they were) and
    // then replaced. Every preparation starts with both ends; a scene whose geometry puts
    // something else at an end clears its bit in BuildScene.
    void SetSourceEnds(std::uint32_t ends) { m_source_ends = ends; }
    std::uint32_t GetSourceEnds() const { return m_source_ends; }

    CFxStage* GetStage() const { return m_stage; }
    bool IsRegistered() const { return m_registered != 0; }
    std::uint32_t GetOptions() const { return m_options; }
    void SetOptions(std::uint32_t options) { m_options = options; }
    float GetFrameStep() const { return m_frame_step; }
    float GetAntialiasStart() const { return m_aa_start; }
    float GetAntialiasEnd() const { return m_aa_end; }
    // How long to wait for another program's hold on the stage (kFxStageExclusiveWaitMs
    // unless a test shortens it).
    void SetExclusiveWait(DWORD wait_ms) { m_exclusive.SetWait(wait_ms); }

private:
    void RegisterScene(int claim);
    void DestroyStage();
    // The source of an end frame into frames->out, when t is an end the scene keeps to its
    // source and the source has the output's shape.
    void CopySourceAtEnd(float t, FxFrameSet* frames) const;

    FxElementRef<CFxCameraNode> m_view;
    FxElementRef<CFxTransformNode> m_scene;
    FxElementRef<CFxColorValue> m_ambient;
    FxElementRef<CFxColorValue> m_clear_color;
    FxElementRef<CFxProjectionElement> m_projection;
    float m_frame_step;
    float m_aa_start;
    float m_aa_end;
    std::uint32_t m_options = kFxDriverDefaultOptions;
    std::uint32_t m_source_ends = kFxSourceEndsBoth;
    std::uint32_t m_has_working_output = 0;
    FxFrameDesc m_working_output{};
    CFxStage* m_stage = nullptr;
    FxMatrix m_identity;
    std::uint32_t m_registered = 0;
    CFxStageExclusive m_exclusive;
};

// The routine the common library runs when another effect claims the scene; data is
// the driver. 1 when the scene let go of everything.
int FxStageLostCallback(void* data);
