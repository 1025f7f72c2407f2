// The customizer's Organizer.cfg, read as the program reads it at its start: a file that
// is taken leaves a record whose sizes agree and that names its module; one that is not
// leaves the defaults and a reason.

#include "fuzz/FuzzSupport.h"
#include "organizer/CFxOrganizerHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zn::fuzz::Check(zn::fuzz::InstallInWorkDir(), "the installation folder is made");
    zn::fuzz::WriteInput("Organizer.cfg", data, size);
    CFxOrganizerHost host;
    if (host.LoadState()) {
        const FxPresetRecord& record = *host.GetRecord();
        zn::fuzz::Check(host.GetCapacity() >= kFxOrganizerRecordSize, "the buffer keeps its size");
        zn::fuzz::Check(record.capacity == host.GetCapacity(), "the capacity is the buffer's");
        zn::fuzz::Check(FxPresetSizesValid(record, host.GetCapacity()), "a read record has sizes that agree");
        zn::fuzz::Check(!FxPresetModuleName(record).empty(), "a read record names its module");
    } else {
        zn::fuzz::Check(size == 0 || !host.GetStateProblem().empty(), "a refused file has a reason");
    }
    return 0;
}
