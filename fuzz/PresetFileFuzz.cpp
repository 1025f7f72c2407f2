// Preset files (.FBP) of the organizer's library: the icon and the record are read as the
// organizer reads them, and a record that reads names its module and has sizes that agree.

#include <memory>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "organizer/CFxPresetLibrary.h"

namespace {

class Owner : public CFxPresetLibraryOwner {
public:
    CFxModuleHost& GetModuleHost() override { return m_host; }
    CFxProgressSink* GetProgress() override { return nullptr; }

private:
    CFxModuleHost m_host;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zn::fuzz::Check(zn::fuzz::InstallInWorkDir(), "the installation folder is made");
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
