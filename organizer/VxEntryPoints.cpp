// The entry points of hostbridge.so that the Zovov Eruziv editor calls.

#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "fxcore/FxErrors.h"
#include "organizer/CVxInstance.h"
#include "organizer/CVxModule.h"
#include "organizer/VxRecords.h"
#include "platform/base/EdgeGuard.h"
#include "platform/kernel/Library.h"

#define VX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr UINT kMakerString = 101;
constexpr UINT kNameString = 102;
constexpr UINT kDescriptionString = 103;

// The render instance, built by the first entry-point call rather than while the editor
// loads the library, and torn down before anything it uses: when the library unloads, or,
// in a process that ends with the library loaded, by an exit handler. Exit handlers run in
// the reverse order of their registration, and the libraries the instance loads (effect
// modules, the stage library and its renderer) register their own exit work as they load,
// so the teardown is registered again after every call that loaded a library: it then runs
// while all of them still stand.
class GlobalInstance;
GlobalInstance& Global();

class GlobalInstance {
public:
    ~GlobalInstance() {
        TearDown();
        std::fesetenv(FE_DFL_ENV);
    }

    // Runs call(instance) on the instance, built on first use, and returns its result; 0
    // once the instance is torn down.
    template <typename Call>
    int With(Call&& call) {
        int result = 0;
        {
            std::shared_lock lock(m_lock);
            if (!m_torn_down) {
                std::call_once(m_once, [this] {
                    std::fesetenv(FE_DFL_ENV);
                    m_instance = std::make_unique<CVxInstance>();
                });
                result = call(*m_instance);
            }
        }
        TearDownAfterLoads();
        return result;
    }

    // Releases the render state, destroys the effect and unloads its module; once. Waits
    // for a render in progress on another thread.
    void TearDown() {
        std::unique_lock lock(m_lock);
        m_torn_down = true;
        m_instance.reset();
    }

private:
    void TearDownAfterLoads() {
        const unsigned long long loads = zn::kernel::LibraryLoadCount();
        std::lock_guard lock(m_exit_mutex);
        if (loads == m_loads_registered)
            return;
        m_loads_registered = loads;
        // atexit from a library also runs when the library unloads.
        std::atexit([] { Global().TearDown(); });
    }

    std::shared_mutex m_lock;
    std::once_flag m_once;
    bool m_torn_down = false;
    std::unique_ptr<CVxInstance> m_instance;
    std::mutex m_exit_mutex;
    unsigned long long m_loads_registered = 0;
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
        const int result = Global().With([&](CVxInstance& instance) { return instance.GetDefaults(record); });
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
            const int result = Global().With([&](CVxInstance& instance) {
                return instance.Render(static_cast<const VxRenderRecord*>(record), field_type);
            });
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
