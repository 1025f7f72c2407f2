/*
 * Keeps the customizer's preset record in one byte buffer. The constructor fills it with the first
 * plug-in's defaults. LoadState replaces it with Organizer.cfg when that file passes its checks,
 * and SaveState writes it back whole.
 */
#include "organizer/CFxOrganizerHost.h"

#include <algorithm>
#include <cstring>

#include "fxcore/FxCommonClient.h"
#include "fxcore/FxErrors.h"
#include "fxcore/FxPaths.h"
#include "platform/kernel/Files.h"

CFxOrganizerHost::CFxOrganizerHost() {
    try {
        // On allocation failure the buffer stays empty, and LoadState and SaveState then return 0.
        m_buffer.assign(kFxOrganizerRecordSize, 0);
    } catch (const std::bad_alloc&) {
        FxReportError(FX_ERR_NO_MEMORY);
        return;
    }
    Defaults();
}

void CFxOrganizerHost::Defaults() {
    std::fill(m_buffer.begin(), m_buffer.end(), 0);
    GetRecord()->capacity = GetCapacity();
    // If no plug-in loads, the record stays zero apart from its capacity.
    m_host.GetDefaults(GetRecord());
}

std::filesystem::path CFxOrganizerHost::StatePath() {
    const std::string dest = FxGetDestDir();
    return dest.empty() ? std::filesystem::path() : std::filesystem::path(dest) / "Organizer.cfg";
}

int CFxOrganizerHost::LoadState() {
    m_problem.clear();
    if (m_buffer.empty())
        return 0;
    // Defaults are restored first, so every failure below leaves a default record.
    Defaults();
    const std::filesystem::path path = StatePath();
    std::error_code error;
    // A missing file is no problem and leaves GetStateProblem empty.
    if (path.empty() || !std::filesystem::exists(path, error))
        return 0;
    zn::Result<std::string> bytes = zn::kernel::ReadWholeFile(path, kFxOrganizerStateLimit);
    if (!bytes) {
        m_problem = path.string() + ": " + bytes.Err().text;
        return 0;
    }
    const std::string& file = bytes.Value();
    // Scratch takes the larger of the two sizes: a 100-byte file sits in 40960 bytes with zeros
    // after it, and a 50000-byte file gives a 50000-byte buffer.
    std::vector<std::uint8_t> scratch(std::max<std::size_t>(m_buffer.size(), file.size()), 0);
    std::memcpy(scratch.data(), file.data(), file.size());
    auto* record = reinterpret_cast<FxPresetRecord*>(scratch.data());
    // The capacity word of a file is never trusted: the buffer is what it is.
    record->capacity = static_cast<std::uint32_t>(scratch.size());
    const std::string_view module = file.size() >= kFxPresetHeaderSize ? FxPresetModuleName(*record) : "";
    // The header must be whole, the sizes must fit, the record must lie within the file's bytes
    // and its module must exist. Otherwise the problem is the path alone.
    if (file.size() < kFxPresetHeaderSize || !FxPresetSizesValid(*record, scratch.size()) ||
        record->record_size > file.size() || module.empty() ||
        !m_host.ModuleExists(std::string(module).c_str())) {
        m_problem = path.string();
        return 0;
    }
    m_buffer.swap(scratch);
    return 1;
}

int CFxOrganizerHost::SaveState() {
    const std::filesystem::path path = StatePath();
    if (path.empty() || m_buffer.empty())
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(m_buffer.data()), m_buffer.size());
    // The whole buffer is written, capacity word and trailing zeros included.
    return zn::kernel::ReplaceFileAtomically(path, bytes) ? 1 : 0;
}
