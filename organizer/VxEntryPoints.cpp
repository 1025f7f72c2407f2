// The entry points of hostbridge.so that the Zovov Eruziv editor calls.

#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "fxcore/FxErrors.h"
#include "organizer/CVxInstance.h"
#include "organizer/CVxModule.h"
#include "organizer/VxRecords.h"
#include "platform/base/EdgeGuard.h"

#define VX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr UINT kMakerString = 101;
constexpr UINT kNameString = 102;
constexpr UINT kDescriptionString = 103;

// The render instance, built by the first entry-point call rather than while the editor
// loads the library, and destroyed when the library unloads.
class GlobalInstance;
GlobalInstance& Global();

class GlobalInstance {
public:
    ~GlobalInstance() {
        m_instance.reset();
        std::fesetenv(FE_DFL_ENV);
    }
    // The render state goes before the objects it uses: a render stage made by the first
    // render is destroyed at exit before anything made earlier, so the release is
    // registered after it. atexit from a library also runs when the library unloads.
    void ReleaseAtExitOnce() {
        std::call_once(m_exit_once, [] { std::atexit([] { Global().ReleaseRender(); }); });
    }
    void ReleaseRender() {
        if (m_instance)
            m_instance->ReleaseRenderLocked();
    }
    CVxInstance* Get() {
        std::call_once(m_once, [this] {
            std::fesetenv(FE_DFL_ENV);
            m_instance = std::make_unique<CVxInstance>();
        });
        return m_instance.get();
    }

private:
    std::once_flag m_once;
    std::once_flag m_exit_once;
    std::unique_ptr<CVxInstance> m_instance;
};

GlobalInstance& Global() {
    static GlobalInstance global;
    return global;
}

// The recorded error, if any, shown with owner as the message box's owner.
void ShowRecordedError(HWND owner) {
    CVxModule& module = CVxModule::Instance();
    if (module.GetError())
        module.ShowError(owner, FALSE);
}

int Failed(const zn::Fault& fault) {
    CVxModule::Instance().ReportError(fault.kind == zn::FaultKind::kOutOfMemory ? FX_ERR_NO_MEMORY : FX_ERR_FAILED);
    return 0;
}

}  // namespace

VX_EXPORT int vxDLLGetEffInfo(VxInfoRecord* info) {
    return zn::GuardEdge(Failed, [&] {
        CVxModule& module = CVxModule::Instance();
        // Without the common library no other call can succeed: the editor offers nothing.
        if (module.GetBindingError())
            return 0;
        if (!info)
            return 1;
        // The editor keeps its own data between these fields: only they are written.
        std::memset(info->name, 0, sizeof(info->name));
        std::memset(info->maker, 0, sizeof(info->maker));
        std::memset(info->description, 0, sizeof(info->description));
        module.LoadText(kNameString, info->name, sizeof(info->name));
        module.LoadText(kMakerString, info->maker, sizeof(info->maker));
        module.LoadText(kDescriptionString, info->description, sizeof(info->description));
        info->info_c4 = 1;
        info->info_c8 = 0;
        info->info_cc = 0;
        info->info_d0 = 0;
        info->info_d4 = 0x300;
        info->info_d8 = 0;
        info->info_dc = 0;
        info->info_f8 = 0;
        info->settings_size = VX_SETTINGS_SIZE;
        info->info_108 = 40;
        return 1;
    });
}

VX_EXPORT int vxDLLGetDefault(FxPresetRecord* record) {
    return zn::GuardEdge(Failed, [&] {
        if (CVxModule::Instance().GetBindingError())
            return 0;
        const int result = Global().Get()->GetDefaults(record);
        ShowRecordedError(nullptr);
        return result;
    });
}

VX_EXPORT int vxDLLApplyEffect(int mode, void* record, int field_type) {
    return zn::GuardEdge(Failed, [&] {
        CVxModule& module = CVxModule::Instance();
        if (module.GetBindingError())
            return 0;
        module.ClearError();
        if (mode == VX_MODE_RENDER) {
            const int result = Global().Get()->Render(static_cast<const VxRenderRecord*>(record), field_type);
            if (result)
                Global().ReleaseAtExitOnce();
            ShowRecordedError(nullptr);
            return result;
        }
        if (mode == VX_MODE_CONFIGURE) {
            auto* configure = static_cast<const VxConfigureRecord*>(record);
            int result = 0;
            {
                CVxInstance instance;
                result = instance.Configure(configure);
            }
            ShowRecordedError(configure ? static_cast<HWND>(configure->parent) : nullptr);
            return result;
        }
        return 0;
    });
}
