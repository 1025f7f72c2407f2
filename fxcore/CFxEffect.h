#pragma once

// The effect object a host creates through FxUniversal and then drives through the
// host interface below (a call on the object per operation, in this order: the order is
// the contract with hosts built separately). One host thread at a time per object.
//
// Every operation is a library edge: what the effect throws reaches the host as the
// operation's failure result, with the error recorded (zn::GuardEdge).
//
// Host calling order: FxUniversal(0) and check the version; FxUniversal(1, info) to list
// effects; FxUniversal(2); GetSettingsSize; InitSettings (or LoadPreset, or a stored
// block); Configure when the user edits; Prepare; Update when settings change while
// prepared; RenderFrame per frame; Unprepare; FxUniversal(3, object). Configure and the
// preset operations may be called at any time outside Prepare..Unprepare.

#include <cstdint>

#include "fxcore/CFxEffectController.h"
#include "fxcore/FxEffectRecords.h"
#include "fxcore/FxSettingsBlock.h"
#include "platform/base/EdgeGuard.h"

inline constexpr std::uint32_t kFxInterfaceVersion = 0x30000;

// Preset kinds of LoadPreset and SavePreset: values up to 0xFFFF name a kind (0 the
// effect's FIP file, 1 its FIC file), anything else is a file name.
using FxPresetKind = const char*;

class CFxEffect {
public:
    // 0x30000.
    virtual std::uint32_t GetVersion();
    // The driver fills info; 1.
    virtual int GetInfo(FxEffectInfo* info);
    // 1044 + the effect's params size.
    virtual std::uint32_t GetSettingsSize();
    // Header and defaults into a host buffer of GetSettingsSize bytes; 1.
    virtual int InitSettings(FxSettingsBlock* block);
    // Non-zero while preset number index exists (and, with a block, was loaded).
    virtual int LoadPreset(int index, char* name, FxSettingsBlock* block, FxPresetKind kind);
    // 0 when the name or the block is missing.
    virtual int SavePreset(const char* name, FxSettingsBlock* block, FxPresetKind kind);
    // The modal configuration dialog; its result, 0 when the request is NULL.
    virtual int Configure(const FxDialogRequest* request, FxSettingsBlock* block);
    // 0 when prepared, else the FX_ERR code shown to the user.
    virtual std::uint32_t Prepare(const FxVideoFormat* format, FxSettingsBlock* block);
    // As Prepare, keeping the driver open with the format of the last Prepare.
    virtual std::uint32_t Update(const FxVideoFormat* format, FxSettingsBlock* block);
    // The first error recorded during the frame, 0 when none.
    virtual std::uint32_t RenderFrame(const FxRenderRequest* request, FxFrameSet* frames);
    // 0.
    virtual int Unprepare();
    // Destroys controller and driver; bit 0 of flags frees the object.
    virtual void Destroy(std::uint32_t flags) = 0;

    CFxEffectController& Controller() { return m_controller; }
    const FxDialogRequest* GetDialogRequest() const { return m_request; }

protected:
    // dialogs: the configuration operations (NULL: Configure and the preset operations
    // answer 0).
    explicit CFxEffect(CFxEffectDialogs* dialogs);
    ~CFxEffect() = default;
    CFxEffect(const CFxEffect&) = delete;
    CFxEffect& operator=(const CFxEffect&) = delete;

    // Links controller and driver once the driver exists, and parts them before the
    // driver is destroyed.
    void AttachDriver(CFxEffectDriver* driver);
    void DetachDriver();

private:
    // Open opens the driver again with the new format; Update keeps it open.
    enum class PrepareMode { Open, Update };
    std::uint32_t PrepareWith(const FxVideoFormat* format, FxSettingsBlock* block, PrepareMode mode);
    std::uint32_t Failed();
    std::uint32_t PrepareFault(const zn::Fault& fault);
    CFxEffectDriver* RenderDriver() { return m_controller.GetRenderDriver(); }

    CFxEffectController m_controller;
    const FxDialogRequest* m_request = nullptr;
};

// The effect object of one driver class. Drivers with extra words (the random-table
// counter) or the alpha matte stage fit the same template.
template <typename Driver>
class CFxEffectOf final : public CFxEffect {
public:
    explicit CFxEffectOf(CFxEffectDialogs* dialogs) : CFxEffect(dialogs) { AttachDriver(&m_driver); }

    void Destroy(std::uint32_t flags) override {
        if (flags & 1)
            delete this;
        else
            this->~CFxEffectOf();
    }

    Driver& GetDriver() { return m_driver; }

private:
    ~CFxEffectOf() { DetachDriver(); }

    Driver m_driver;
};
