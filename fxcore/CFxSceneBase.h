#pragma once

// The base of every render driver (and of the alpha matte stage): the video format it
// was opened for, the pixel formats it draws, working frames for a host format it does
// not draw, and a list of further child elements that get the driver's events.

#include <cstdint>

#include "fxcore/FxBuffer.h"
#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxSettingsBlock.h"
#include "runtime/FxFrameDesc.h"
#include "scene/CFxSceneElement.h"

class CFxMainDialog;
struct FxSettingsView;

// Ends a list of accepted FX_PIXFMT values.
inline constexpr std::int32_t kFxPixfmtListEnd = -2;

// What the controller hands the driver for one frame.
struct FxFrameRecord {
    float t = 0.0f;               // after reversal
    std::uint32_t flags = 0;      // FX_RENDER
    const FxEffectParams* params = nullptr;
    FxSettingsBlock* block = nullptr;
};

class CFxSceneBase : public CFxSceneElement {
public:
    CFxSceneBase();
    ~CFxSceneBase() override;

    // The effect's name, version and options. Must not depend on any later state: it is
    // also called on a driver built only for this.
    virtual int GetInfo(FxEffectInfo* info) = 0;
    virtual int Reserved3() { return 0; }
    // Copies the format; a host format outside the accepted list is drawn in the list's
    // first format through working frames. 0 (FX_ERR_NO_MEMORY recorded) when they
    // cannot be allocated.
    virtual int Open(const FxVideoFormat* format);
    virtual int Close();
    // The size of the effect's FxEffectParams.
    virtual std::uint32_t GetParamSize() = 0;
    // Writes the defaults into params (GetParamSize bytes, zeroed); may change the
    // FX_SETTINGS flags.
    virtual void InitParams(FxEffectParams* params, std::uint32_t* settings_flags) = 0;
    // Builds the effect's pages into dialog (NULL: builds nothing); the number of pages.
    virtual int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) = 0;
    // Builds the scene graph into the element slots; 0 on failure. params is the host's
    // block: never written.
    virtual int BuildScene(const FxVideoFormat* format, const FxEffectParams* params) = 0;
    virtual int Prepare(const FxVideoFormat* format, const FxEffectParams* params) = 0;
    virtual int RenderFrame(const FxFrameRecord* record, FxFrameSet* frames) = 0;
    virtual int Release() = 0;
    // Notify of every child (an empty entry counts as success); the AND.
    virtual int BroadcastToChildren(std::uint32_t event, void* argument);
    // Releases and forgets every child.
    virtual void ReleaseChildren();

    // Takes active area, duration, stage mode and flags from format; size, aspects and
    // pixel format stay as Open set them.
    void SetPrepareRecord(const FxVideoFormat* format);
    const FxVideoFormat& GetFormat() const { return m_format; }
    bool IsConverting() const { return m_converting != 0; }
    // Adds a child that gets the driver's events (a reference is taken); 1 on success.
    int AddChild(CFxSceneElement* child);
    UINT GetChildCount() const { return m_children.GetCount(); }

protected:
    const std::int32_t* m_accepted = nullptr;  // ended by kFxPixfmtListEnd
    FxVideoFormat m_format{};
    FxFrameSet m_working{};
    std::uint32_t m_converting = 0;
    CFxPtrArray m_children{10};  // CFxSceneElement*; nothing in the framework fills it

private:
    void FreeWorking();
};
