// Help files (Help/*.KWH): the general help file is opened as the help server opens it,
// and the first topics it holds are found and drawn as help bubbles draw them.

#include <memory>

#include "common/help/CFxHelpServer.h"
#include "common/help/FxHelpText.h"
#include "fuzz/FuzzSupport.h"
#include "fxcore/FxHelpFormat.h"
#include "fxcore/FxTagFormat.h"
#include "platform/gdi/Gdi.h"

namespace {

constexpr int kMaxTopics = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zn::fuzz::Check(zn::fuzz::InstallInWorkDir(), "the installation folder is made");
    const std::string path = zn::fuzz::WriteInput("Help/FxHelp.KWH", data, size).string();
    const FxHelpOpenRecord record{3, nullptr, nullptr, 0};
    std::unique_ptr<CFxHelpServer> server = CFxHelpServer::Open(record);
    if (!server) return 0;
    // The topics are the file's data tags of type 1.
    CFxTagFile file;
    if (!file.Open(path.c_str(), FALSE)) return 0;
    int found = 0;
    for (int i = 0; i < file.GetEntryCount() && found < kMaxTopics; ++i) {
        const DWORD id = file.GetEntryId(nullptr, i);
        if (FxTagType(id) != FxTagType(kFxHelpTopicBase)) continue;
        ++found;
        const auto body = server->FindTopic(FxTagIndex(id));
        if (!body) continue;
        SIZE bubble{};
        if (HBITMAP bitmap = zn::common::RenderHelpText(*body, zn::common::kHelpBubbleRatio, &bubble)) {
            zn::fuzz::Check(bubble.cx > 0 && bubble.cy > 0, "a drawn topic has a size");
            DeleteObject(bitmap);
        }
    }
    file.Release();
    return 0;
}
