// Preset files (.FBP) of the organizer's library: the icon and the record are read as the
// organizer reads them, and a record that reads names its module and has sizes that agree.

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fxcore/FxCommonClient.h"
#include "organizer/CFxPresetLibrary.h"
#include "platform/registry/Registry.h"

namespace {

class Owner : public CFxPresetLibraryOwner {
public:
    CFxModuleHost& GetModuleHost() override { return m_host; }
    CFxProgressSink* GetProgress() override { return nullptr; }

private:
    CFxModuleHost m_host;
};

// An installation folder in the work folder with one plug-in file, "Alpha".
bool MakeInstallation() {
    const std::filesystem::path& dir = zn::fuzz::WorkDir();
    std::filesystem::create_directories(dir / "Modules");
    std::filesystem::create_directories(dir / "Effects" / "Mine");
    std::ofstream(dir / "Modules" / "Alpha.so").put('\0');
    return zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", dir.string()) == ERROR_SUCCESS;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = MakeInstallation();
    zn::fuzz::Check(installed, "the installation folder is made");
    zn::fuzz::WriteInput("Effects/Mine/Input.FBP", data, size);
    Owner owner;
    CFxPresetLibrary library;
    library.Init(&owner);
    auto header = std::make_unique<FxPresetFileHeader>();
    library.ReadPresetIcon("Mine", "Input", header.get(), 1);
    constexpr std::uint32_t kCapacity = 16384;
    std::vector<std::uint8_t> buffer(kCapacity);
    auto* record = reinterpret_cast<FxPresetRecord*>(buffer.data());
    record->capacity = kCapacity;
    if (library.ReadPresetFile("Mine", "Input", record, 1)) {
        zn::fuzz::Check(FxPresetSizesValid(*record, kCapacity), "a read record has sizes that agree");
        zn::fuzz::Check(!FxPresetModuleName(*record).empty(), "a read record names its module");
    }
    return 0;
}
