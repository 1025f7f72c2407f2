// A plug-in for the page check: one page whose chain declares a control its template lacks
// (1004) and a control without a help topic (1005); its other controls are in order.

#include <cstddef>
#include <cstring>

#include "effects/shared/CFxProjection.h"
#include "fxcore/FxCommonClient.h"
#include "fxcore/FxUniversal.h"
#include "scene/CFxCameraNode.h"
#include "scene/CFxConstValues.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxRenderDriver.h"
#include "ui/CFxCheckBox.h"
#include "ui/CFxConfigDialogs.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxSlider.h"

namespace {

struct PageCheckParams {
    FxEffectParams header;
    std::uint32_t shown;    // 1001
    float amount;           // 1002, its edit 1003
    std::uint32_t absent;   // 1004: not in the template
    std::uint32_t untold;   // 1005: no help topic
};

constexpr UINT kPage = 101, kPageTitle = 300;

CFxCheckBox* Box(CFxPageBase* owner, const char* key, WORD id, std::uint32_t offset) {
    auto* box = new CFxCheckBox(key, owner, id, offset);
    box->Init(1, 0);
    return box;
}

class CFxPageCheckEffect : public CFxRenderDriver {
public:
    int GetInfo(FxEffectInfo* info) override {
        std::memset(info, 0, sizeof(*info));
        if (CFxCommonClient* client = CFxCommonClient::Global()) {
            client->LoadText(200, info->display_name, sizeof(info->display_name));
            client->LoadText(202, info->category, sizeof(info->category));
        }
        std::strcpy(info->internal_name, "PageCheckEffect");
        info->version_major = 1;
        return 1;
    }
    std::uint32_t GetParamSize() override { return sizeof(PageCheckParams); }
    void InitParams(FxEffectParams* params, std::uint32_t*) override {
        params->size = sizeof(PageCheckParams);
        params->used = sizeof(PageCheckParams);
    }
    int DeclareParams(CFxMainDialog* dialog, FxSettingsView* view) override {
        if (!dialog)
            return 1;
        auto* page = new CFxPage(kPage, kPageTitle, view);
        page->AddControl(Box(dialog, "Shown", 1001, offsetof(PageCheckParams, shown)));
        auto* slider = new CFxSlider("Amount", dialog, 1002, offsetof(PageCheckParams, amount));
        slider->Init(0.0f, 100.0f, 1.0f);
        slider->Decl().edit_id = 1003;
        page->AddControl(slider);
        page->AddControl(Box(dialog, "Absent", 1004, offsetof(PageCheckParams, absent)));
        page->AddControl(Box(dialog, "Untold", 1005, offsetof(PageCheckParams, untold)));
        dialog->AddPage(page);
        return 1;
    }
    int BuildScene(const FxVideoFormat* format, const FxEffectParams*) override {
        const float width = 480.0f * format->display_aspect;
        SetView(new CFxCameraNode(new CFxConstVec3(0.0f, 0.0f, -1500.0f), new CFxConstVec3(0.0f, 0.0f, 0.0f)));
        SetScene(new CFxGroupNode);
        SetProjection(new CFxProjection(width, 480.0f, 1500.0f, 500.0f, 2000.0f));
        return 1;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) std::intptr_t FxUniversal(int op, std::intptr_t arg) {
    return FxUniversalFor<CFxPageCheckEffect>(op, arg, &CFxConfigDialogs::Standard());
}
