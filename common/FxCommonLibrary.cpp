// The library's entry routine: what happens when a process loads and unloads it, in
// the order the framework relies on. Nothing here can refuse the load.

#include "common/FxImageLoader.h"
#include "common/FxIntercom.h"
#include "common/FxRichText.h"
#include "common/FxSharedData.h"
#include "common/FxStageBinding.h"
#include "common/FxTvFormats.h"
#include "common/help/FxHelpText.h"
#include "fxcore/KelToolkit.h"
#include "platform/kernel/Kernel.h"

namespace {

constexpr KELSTYLE kToolkitStyle = 7;

class CFxCommonLibrary {
public:
    CFxCommonLibrary() {
        m_module = zn::kernel::ModuleOf(this);
        // The shared page comes first so that every value below is the shared one.
        zn::common::MapSharedData(m_shared_section);
        KELInitControls(kToolkitStyle);
        zn::common::InitIntercom();
        zn::common::FxsReadTvFormats();
        zn::common::FxsInitImageLibrary();
        zn::common::InitTextRender();
        zn::common::InitHelp();
        zn::common::CountAttach(+1);
    }

    ~CFxCommonLibrary() {
        zn::common::ReleaseHelp();
        zn::common::ReleaseTextRender();
        zn::common::FxsReleaseImageLibrary();
        zn::common::FxsUnloadStage(/*at_detach=*/true);
        zn::common::FxsFreeTvFormats();
        zn::common::ReleaseIntercom();
        zn::common::CountAttach(-1);
        zn::common::UnmapSharedData(m_shared_section);
        m_module = nullptr;
    }

    CFxCommonLibrary(const CFxCommonLibrary&) = delete;
    CFxCommonLibrary& operator=(const CFxCommonLibrary&) = delete;

private:
    HMODULE m_module = nullptr;
    zn::kernel::SharedSection m_shared_section;
};

CFxCommonLibrary g_library;

}  // namespace
