/*
 * Builds an effect's configuration dialog and uses it in three ways. BuildConfigDialog adds, in
 * this order, an optional preset page, the pages the render driver declares for the parameters,
 * the AddExtraPages hook, a general page of check boxes filtered by the allowed bits together with
 * the customizer button, and finally an about button unless only the preset page is wanted.
 * Configure runs the dialog modally over the host's settings block: it snapshots the block,
 * restores it unless the result is 1, and stamps and checksums it on 1. LoadPreset and SavePreset
 * build the dialog with no window through WithPresetPage only to reach its preset page, then
 * delete it.
 */
#include <cstring>
#include <new>
#include <vector>

#include "ui/CFxConfigDialogs.h"

#include "fxcore/CFxEffectController.h"
#include "fxcore/FxCommonClient.h"
#include "platform/base/Utf8.h"
#include "platform/registry/Registry.h"
#include "fxcore/FxHelpClient.h"
#include "fxcore/FxTrace.h"
#include "ui/CFxAboutPage.h"
#include "ui/CFxCheckBox.h"
#include "ui/CFxCommandButton.h"
#include "ui/CFxMainDialog.h"
#include "ui/CFxPageButton.h"
#include "ui/CFxPresetPage.h"

namespace {

constexpr UINT kIddGeneral = 316;
constexpr UINT kTitlePresets = 327;
constexpr UINT kTitleGeneral = 325;
constexpr UINT kTitleAbout = 324;
constexpr WORD kIdAboutButton = 3192;
constexpr WORD kIconAbout = 479;
constexpr WORD kIconCustomizer = 475;
constexpr WORD kIdCustomizer = 3485;
// Every general check box edits this one byte offset, each box with its own mask.
constexpr std::uint32_t kFlagsOffset = 24;
// A name_out buffer receives at most this many bytes; local_name has one more byte.
constexpr int kPresetNameSize = 44;
// The general page appears only when at least one of these four bits is allowed, so
// FX_INFO_FORCE_FRAMES alone does not bring it.
constexpr std::uint32_t kAllowedGeneral = FX_INFO_TRAILS | FX_INFO_REVERSE | FX_INFO_ANTIALIAS | FX_INFO_OVERSCAN;

struct GeneralCheck {
    WORD id;
    const char* key;
    BYTE mask;
    std::uint32_t allowed;  // FX_INFO bit that offers it
    // When true, the box is left out while the view is in preset mode.
    bool outside_preset_mode_only;
};

// Check boxes are added to the general page in table order.
constexpr GeneralCheck kGeneralChecks[] = {
    {3480, "Trails", FX_SETTINGS_TRAILS, FX_INFO_TRAILS, false},
    {3481, "Reverse", FX_SETTINGS_REVERSE, FX_INFO_REVERSE, false},
    {3482, "Antialias", FX_SETTINGS_ANTIALIAS, FX_INFO_ANTIALIAS, true},
    {3483, "OverscanHandling", FX_SETTINGS_OVERSCAN, FX_INFO_OVERSCAN, true},
    {3484, "ForceFrames", FX_SETTINGS_FORCE_FRAMES, FX_INFO_FORCE_FRAMES, false},
};

// Callers check the result for null, since no client may be present.
CFxCommonClient* ClientCFxConfigDialogs() { return CFxCommonClient::Global(); }


// Runs action with the preset page of a dialog built for block with no window and no
// help (view flag 1); the dialog is deleted unshown. 0 when it cannot be built.
template <typename Action>
int WithPresetPage(CFxConfigDialogs& dialogs, CFxEffectController& controller, FxSettingsBlock* block,
                   Action&& action) {
    FxDialogContext context;
    CFxPresetPage* page = nullptr;
    context.block_view.base = reinterpret_cast<std::uint8_t*>(block);
    context.block_view.flags = FX_VIEW_NO_DIALOG;
    context.block_view.params_offset = kFxSettingsHeaderSize;
    // Setting preset_page_out makes CreateMainDialog build an embedded dialog with no preview, and
    // makes BuildConfigDialog return before adding the about button.
    context.preset_page_out = &page;
    CFxMainDialog* dialog = dialogs.BuildConfigDialog(controller, &context);
    if (!dialog)
        return 0;
    // page stays null when AddPage refused the preset page; the action is then skipped and the
    // result is 0.
    const int result = page ? action(page) : 0;
    // The page comes from this dialog, so it is used only before the dialog is deleted.
    dialog->DeleteThis();
    return result;
}

// Without a client the stamp fields keep their values, but the checksum is still stored.
void WriteStamp(FxSettingsBlock* block) {
    if (CFxCommonClient* client = ClientCFxConfigDialogs()) {
        DWORD stamp[2] = {};
        client->MakeStamp(stamp);
        block->header.stamp_counter = stamp[0];
        block->header.stamp_time = stamp[1];
    }
    // The checksum is computed after the stamp fields are written, over header.size bytes from the
    // start of the block.
    CFxCommonClient::StoreChecksum(block, block->header.size, &block->header.checksum);
}

}  // namespace

CFxConfigDialogs& CFxConfigDialogs::Standard() {
    // A function-local static: one object is built on the first call and shared by every later
    // one.
    static CFxConfigDialogs dialogs;
    return dialogs;
}

CFxMainDialog* CFxConfigDialogs::CreateMainDialog(CFxEffectController& controller, FxDialogContext* context) {
    // nothrow lets an allocation failure return null, which BuildConfigDialog passes on to its
    // callers.
    auto* dialog = new (std::nothrow) CFxMainDialog(&context->block_view);
    if (!dialog)
        return nullptr;
    FxEffectInfo info{};
    controller.GetRenderDriver()->GetInfo(&info);
    // Forces a terminator so display_name can be passed on as a C string.
    info.display_name[sizeof(info.display_name) - 1] = '\0';
    // An embedded dialog (only the preset page is wanted) has no preview.
    const UINT flags = context->preset_page_out ? FX_DLG_EMBEDDED | FX_DLG_NO_PREVIEW : 0;
    dialog->Build(&controller, flags, 1, info.display_name);
    return dialog;
}

CFxMainDialog* CFxConfigDialogs::BuildConfigDialog(CFxEffectController& controller, FxDialogContext* context) {
    FxEffectInfo info{};
    controller.GetRenderDriver()->GetInfo(&info);
    info.internal_name[sizeof(info.internal_name) - 1] = '\0';
    // params_view copies block_view with its base moved params_offset bytes into the block; a null
    // base, as in LoadPreset with no block, stays null.
    context->params_view = context->block_view;
    if (context->params_view.base)
        context->params_view.base += context->block_view.params_offset;

    CFxMainDialog* dialog = CreateMainDialog(controller, context);
    if (!dialog)
        return nullptr;
    dialog->SetInternalName(info.internal_name);
    dialog->SetPreviewRate(context->preview_rate);
    dialog->SetPreviewDuration(context->preview_duration);

    // An option is offered only when the controller's option mask and the effect's info flags both
    // have its bit.
    const std::uint32_t allowed = controller.GetOptionMask() & info.flags;
    const bool preset_mode = (context->block_view.flags & FX_VIEW_PRESET_MODE) != 0;
    // The preset page is added when the caller asks for it, when presets are allowed, or when the
    // view is in preset mode.
    if (context->preset_page_out || (allowed & FX_INFO_PRESETS) || preset_mode) {
        auto* page = new CFxPresetPage(FX_IDD_PRESETS, kTitlePresets, &context->block_view, dialog);
        page->SetEffectName(info);
        const bool added = dialog->AddPage(page) != 0;
        // A refused page is reported as null, so WithPresetPage then skips its action.
        if (context->preset_page_out)
            *context->preset_page_out = added ? page : nullptr;
    }

    controller.GetRenderDriver()->DeclareParams(dialog, &context->params_view);
    AddExtraPages(controller, dialog, context, allowed);

    if (allowed & kAllowedGeneral) {
        auto* general = new CFxPage(kIddGeneral, kTitleGeneral, &context->block_view);
        general->SetTabImage(0);
        for (const GeneralCheck& check : kGeneralChecks) {
            // For example, in preset mode with all five bits allowed, Antialias and
            // OverscanHandling are skipped and three boxes remain.
            if (!(allowed & check.allowed) || (preset_mode && check.outside_preset_mode_only))
                continue;
            auto* box = new CFxCheckBox(check.key, dialog, check.id, kFlagsOffset);
            box->Init(check.mask, 0);
            general->AddControl(box);
        }
        // The customizer button is always placed on the general page; it hides itself when the
        // program cannot be run.
        general->AddControl(new CFxCommandButton(kIdCustomizer, ".\\customizer", kIconCustomizer));
        dialog->AddPage(general);
    }

    // An embedded dialog is complete at this point and gets no about button.
    if (context->preset_page_out)
        return dialog;
    auto* about = new CFxPageButton("*", dialog, kIdAboutButton);
    about->Init(new CFxAboutPage(kTitleAbout, info), kIconAbout);
    dialog->AddControl(about);
    return dialog;
}

int CFxConfigDialogs::Configure(CFxEffectController& controller, HWND parent, std::uint32_t preview_rate,
                                float preview_duration, FxSettingsBlock* block) {
    // Without a client (a deliverable being unloaded) the dialog runs without help and
    // with the default preset mode.
    CFxCommonClient* client = ClientCFxConfigDialogs();
    FxEffectInfo info{};
    controller.GetRenderDriver()->GetInfo(&info);
    info.internal_name[sizeof(info.internal_name) - 1] = '\0';
    FxHelpClient help;
    char app_name[80] = {};
    if (client) {
        help.Link(client->GetCommonModule());
        client->GetAppName(app_name);
    }
    // Help is opened before the block checks, so every return after this point closes it.
    const bool help_open = help.Open(app_name, info.internal_name, 0) != 0;

    // The block is checked against the controller before anything else uses it.
    if (!block || !controller.BlockFits(block)) {
        // A block of another size cannot be reset in place: its buffer may be shorter.
        FxReportError(FX_ERR_BAD_SETTINGS);
        help.Close();
        return 0;
    }
    DWORD preset_mode = 0;
    const DWORD off = 0;
    if (client)
        client->ReadUserSetting({REG_DWORD, "ZNTP", "PresetMode", &preset_mode, sizeof(preset_mode), &off});

    FxDialogContext context;
    context.block_view.base = reinterpret_cast<std::uint8_t*>(block);
    // The view gets help only when Open succeeded; help lives in this stack frame, so the pointer
    // is valid only for the modal run.
    context.block_view.help = help_open ? &help : nullptr;
    context.block_view.flags = ((controller.GetOptions() & FX_CTRL_SINGLE_SOURCE) ? FX_VIEW_SINGLE_SOURCE : 0u) |
                               (preset_mode ? FX_VIEW_PRESET_MODE : 0u);
    context.block_view.params_offset = kFxSettingsHeaderSize;
    context.parent = parent;
    context.preview_rate = preview_rate;
    context.preview_duration = preview_duration;

    // The controls edit the block live: Cancel hands the host its block back as it was.
    const std::vector<std::uint8_t> before(reinterpret_cast<std::uint8_t*>(block),
                                           reinterpret_cast<std::uint8_t*>(block) + block->header.size);
    CFxMainDialog* dialog = BuildConfigDialog(controller, &context);
    if (!dialog) {
        FxTrace("Config(): Failed setting up dialog objects\n");
        FxReportError(FX_ERR_NO_MEMORY);
        help.Close();
        return 0;
    }
    const INT_PTR result = dialog->RunModal(parent);
    dialog->DeleteThis();
    // Only a result of 1 keeps the edits; any other value, such as a cancel or a failed run,
    // copies the snapshot back over the block.
    if (result == 1)
        WriteStamp(block);
    else
        std::memcpy(block, before.data(), before.size());
    help.Close();
    return result == 1 ? 1 : 0;
}

int CFxConfigDialogs::LoadPreset(CFxEffectController& controller, int index, char* name_out, FxSettingsBlock* block,
                                 const char* kind) {
    char local_name[kPresetNameSize + 1] = {};
    // With no caller buffer the name is still looked up, written into local_name and then dropped.
    if (!name_out)
        name_out = local_name;
    if (block)
        controller.InitSettings(block);
    return WithPresetPage(*this, controller, block, [&](CFxPresetPage* page) {
        char name[kFxPresetNameSize] = {};
        if (page->GetPresetName(kind, index, name) <= 0)
            return 0;
        // The name is cut to kPresetNameSize bytes at a UTF-8 character boundary.
        zn::CopyUtf8Cut(name_out, kPresetNameSize, name);
        if (!block)
            return 1;
        const int loaded = page->LoadPreset(kind, name);
        // The block is stamped whatever LoadPreset returned.
        WriteStamp(block);
        return loaded;
    });
}

int CFxConfigDialogs::SavePreset(CFxEffectController& controller, const char* name, FxSettingsBlock* block,
                                 const char* kind) {
    // Both a name and a block are required; either one missing gives 0.
    if (!name || !block)
        return 0;
    return WithPresetPage(*this, controller, block, [&](CFxPresetPage* page) { return page->SavePreset(kind, name); });
}
