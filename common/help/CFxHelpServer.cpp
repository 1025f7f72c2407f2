/*
 * Finds help topics in up to three tag files of the installation's Help folder. Open fills slots
 * in the order general, application, effect; the whole open fails when any named file is missing.
 * FindTopic walks the slots backwards, so an effect's topic hides an application's, and the
 * application's hides the general one. A topic is returned as the raw bytes of its data entry.
 */
#include "common/help/CFxHelpServer.h"

#include <filesystem>

#include "fxcore/CFxTagStream.h"
#include "fxcore/FxHelpFormat.h"
#include "fxcore/FxPaths.h"
#include "fxcore/FxTagFormat.h"
#include "platform/kernel/Kernel.h"

namespace {

constexpr const char* kGeneralFile = "FxHelp";
// A topic larger than this is not help text: it is not read.
constexpr DWORD kTopicLimit = 16u << 20;

}  // namespace

CFxHelpServer::~CFxHelpServer() {
    for (auto& slot : m_slots) {
        if (slot && slot->IsOpen())
            slot->Release();
    }
}

// Spaces are dropped, e.g. "My Effect" becomes MyEffect.KWH; when no case-insensitive match exists
// the plain path is still returned, and opening it then fails.
std::string CFxHelpServer::FilePath(const char* name) {
    if (!name)
        return {};
    std::string file;
    for (const char* p = name; *p; ++p) {
        if (*p != ' ')
            file += *p;
    }
    if (!zn::kernel::IsSafePathComponent(file))
        return {};
    const std::string dest = FxGetDestDir();
    if (dest.empty())
        return {};
    const std::filesystem::path folder = std::filesystem::path(dest) / "Help";
    const auto found = zn::kernel::FindFileNoCase(folder, file + ".KWH");
    return found ? found->string() : (folder / (file + ".KWH")).string();
}

bool CFxHelpServer::OpenSlot(const std::string& path) {
    // m_count grows only on success, so slots stay packed from 0.
    if (path.empty() || m_count >= 3)
        return false;
    auto file = std::make_unique<CFxTagFile>();
    if (!file->Open(path.c_str(), FALSE))
        return false;
    m_slots[m_count++] = std::move(file);
    return true;
}

std::unique_ptr<CFxHelpServer> CFxHelpServer::Open(const FxHelpOpenRecord& record) {
    auto server = std::make_unique<CFxHelpServer>();
    // Version 2 records with flag bit 1 set skip the general file, so slot 0 then holds the
    // application's file.
    const bool general = !(record.version >= 2 && (record.flags & 1));
    if (general && !server->OpenSlot(FilePath(kGeneralFile)))
        return nullptr;
    if (record.app_name && !server->OpenSlot(FilePath(record.app_name)))
        return nullptr;
    if (record.effect_name && !server->OpenSlot(FilePath(record.effect_name)))
        return nullptr;
    return server;
}

std::optional<std::string> CFxHelpServer::FindTopic(int topic) {
    if (topic < 1 || topic > kFxHelpTopicMax)
        return std::nullopt;
    const DWORD id = FxHelpTopicTag(topic);
    // The effect's file first, the general one last.
    for (int slot = m_count - 1; slot >= 0; --slot) {
        CFxTagFile& file = *m_slots[slot];
        const int index = file.FindEntry(0, id);
        if (index < 0)
            continue;
        CFxTagStream stream;
        if (!stream.Open(&file, index, FALSE))
            continue;
        // Container tags and entries whose id differs are skipped, so a topic is always a plain
        // data entry.
        if (stream.GetEntry().id != id || FxIsContainerTag(stream.GetEntry().id))
            continue;
        const DWORD size = stream.GetSize();
        // Empty, oversized or short-read entries fall through to the next, older file rather than
        // failing.
        if (size == 0 || size > kTopicLimit)
            continue;
        std::string text(size, '\0');
        if (stream.ReadAt(0, text.data(), size) != size)
            continue;
        return text;
    }
    return std::nullopt;
}
