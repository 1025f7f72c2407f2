/*
 * Checks the sizes and module name of a preset record from outside before they are used.
 */
#include "organizer/FxPresetRecord.h"

#include <cstring>

#include "platform/kernel/Files.h"

bool FxPresetSizesValid(const FxPresetRecord& record, std::size_t capacity) {
    const std::uint64_t size = record.record_size;
    // The sums are taken in 64 bits. For example, settings_size 100 needs record_size 1156 and a
    // capacity of at least 1156.
    return size >= kFxPresetHeaderSize + static_cast<std::uint64_t>(kFxSettingsHeaderSize) && size <= capacity &&
           static_cast<std::uint64_t>(record.settings_size) + kFxPresetHeaderSize == size;
}

std::string_view FxPresetModuleName(const FxPresetRecord& record) {
    // Only the first 256 of the 512 name bytes are searched; without a NUL there, the name is
    // empty.
    const void* end = std::memchr(record.module, '\0', kFxModuleNameLimit);
    if (!end)
        return {};
    const std::string_view name(record.module, static_cast<const char*>(end) - record.module);
    return zn::kernel::IsSafePathComponent(name) ? name : std::string_view();
}
