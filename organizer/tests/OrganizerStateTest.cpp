// Organizer.cfg: what LoadState takes, grows and refuses, and what SaveState writes back.

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "organizer/CFxOrganizerHost.h"
#include "organizer/tests/OrganizerTestKit.h"

namespace zn::organizer::testing {
namespace {

namespace fs = std::filesystem;

class OrganizerStateTest : public OrganizerFixture {
protected:
    OrganizerStateTest() { Install("Alpha"); }

    fs::path State() const { return DestDir() / "Organizer.cfg"; }

    // The file is truncated first, so a shorter damaged image leaves no bytes of an earlier one
    // behind; an empty vector gives an empty file.
    void WriteState(const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(State(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A valid state of size bytes from the host's own defaults (module Alpha).
    std::vector<std::uint8_t> ValidState(std::size_t size) {
        // A fresh host on which LoadState was never called supplies the default record.
        CFxOrganizerHost defaults;
        std::vector<std::uint8_t> bytes(size, 0);
        const FxPresetRecord* record = defaults.GetRecord();
        // Copies at most the defaults' own record_size bytes; the rest of a larger buffer stays
        // zero, and a smaller size cuts the record short.
        std::memcpy(bytes.data(), record, std::min<std::size_t>(size, record->record_size));
        auto* copy = reinterpret_cast<FxPresetRecord*>(bytes.data());
        // The capacity word announces the buffer's own length, e.g. 50000 in the growing test.
        copy->capacity = static_cast<std::uint32_t>(size);
        // The defaults never carry this name, so a test can tell a loaded file from a fallback to
        // the defaults.
        std::strcpy(copy->preset_name, "Red");
        return bytes;
    }
};

// Without Organizer.cfg, LoadState returns 0 yet reports no problem: an absent file is not damage,
// and the record keeps its default capacity.
TEST_F(OrganizerStateTest, MissingFileKeepsTheDefaults) {
    CFxOrganizerHost host;
    EXPECT_EQ(host.LoadState(), 0);
    EXPECT_TRUE(host.GetStateProblem().empty());
    EXPECT_EQ(host.GetCapacity(), kFxOrganizerRecordSize);
    EXPECT_STREQ(host.GetRecord()->module, "Alpha");
    EXPECT_EQ(host.GetRecord()->capacity, kFxOrganizerRecordSize);
}

// A 50000-byte file is longer than the default record, so loading enlarges the buffer to the
// file's length and saving keeps that length.
TEST_F(OrganizerStateTest, LargerFileGrowsTheBufferAndIsWrittenBackAtItsSize) {
    WriteState(ValidState(50000));
    CFxOrganizerHost host;
    ASSERT_EQ(host.LoadState(), 1);
    EXPECT_EQ(host.GetCapacity(), 50000u);
    EXPECT_EQ(host.GetRecord()->capacity, 50000u);
    EXPECT_STREQ(host.GetRecord()->preset_name, "Red");
    // Removing the file first makes the size and content checks read what SaveState wrote, not the
    // file loaded earlier.
    fs::remove(State());
    ASSERT_EQ(host.SaveState(), 1);
    EXPECT_EQ(fs::file_size(State()), 50000u);
    // The name Red that ValidState wrote and LoadState read must come back at byte 268 of the
    // saved file.
    EXPECT_EQ(ReadBytes(State()).substr(268, 3), "Red");
}

// Each case is one damage to a valid image; accepted says whether LoadState should still take the
// file.
struct StateCase {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    bool accepted;
};

TEST_F(OrganizerStateTest, DamagedFilesGiveTheDefaultsAndAreNamed) {
    auto record = [](std::vector<std::uint8_t>& b) { return reinterpret_cast<FxPresetRecord*>(b.data()); };
    // Only the two damaged capacity words are accepted, and even then the capacity ends up at the
    // file's own size, so that word in the file does not decide the buffer; the other ten damages
    // are refused.
    const StateCase cases[] = {
        {"capacity word too large", [&](auto& b) { record(b)->capacity = 0xFFFFFFF0u; }, true},
        {"capacity word too small", [&](auto& b) { record(b)->capacity = 16; }, true},
        {"record size above capacity", [&](auto& b) { record(b)->record_size = kFxOrganizerRecordSize + 4; }, false},
        {"record size below 1056", [&](auto& b) { record(b)->record_size = 1000; }, false},
        {"settings size mismatch", [&](auto& b) { record(b)->settings_size += 4; }, false},
        {"module ../x", [&](auto& b) { std::strcpy(record(b)->module, "../x"); }, false},
        {"unknown module", [&](auto& b) { std::strcpy(record(b)->module, "Nowhere"); }, false},
        {"module without end", [&](auto& b) { std::memset(record(b)->module, 'a', sizeof(record(b)->module)); }, false},
        {"2 MiB", [&](auto& b) { b.resize(2u << 20); }, false},
        {"cut inside the header", [&](auto& b) { b.resize(1000); }, false},
        {"cut inside the settings", [&](auto& b) { b.resize(record(b)->record_size - 8); }, false},
        {"empty", [&](auto& b) { b.clear(); }, false},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an undamaged image of the default size, so only its own damage
        // differs.
        std::vector<std::uint8_t> bytes = ValidState(kFxOrganizerRecordSize);
        c.damage(bytes);
        WriteState(bytes);
        // A fresh host per case keeps one case's loaded or refused state out of the next.
        CFxOrganizerHost host;
        EXPECT_EQ(host.LoadState(), c.accepted ? 1 : 0);
        EXPECT_EQ(host.GetStateProblem().empty(), c.accepted);
        if (!c.accepted) {
            // The text of a refusal must name the file.
            EXPECT_NE(host.GetStateProblem().find("Organizer.cfg"), std::string::npos);
        }
        // Accepted or not, the capacity stays at the default because the file is exactly that
        // long; a refusal falls back to the defaults, whose preset name is empty and whose sizes
        // must still pass FxPresetSizesValid.
        EXPECT_EQ(host.GetCapacity(), kFxOrganizerRecordSize);
        EXPECT_EQ(host.GetRecord()->capacity, kFxOrganizerRecordSize);
        EXPECT_STREQ(host.GetRecord()->module, "Alpha");
        EXPECT_STREQ(host.GetRecord()->preset_name, c.accepted ? "Red" : "");
        EXPECT_TRUE(FxPresetSizesValid(*host.GetRecord(), host.GetCapacity()));
    }
}

// Ten bytes of 0xEE are refused, so SaveState writes the full default record over them, with
// module Alpha at offset 544.
TEST_F(OrganizerStateTest, SaveReplacesTheFileAtomically) {
    WriteState(std::vector<std::uint8_t>(10, 0xEE));
    CFxOrganizerHost host;
    EXPECT_EQ(host.LoadState(), 0);
    ASSERT_EQ(host.SaveState(), 1);
    const std::string bytes = ReadBytes(State());
    ASSERT_EQ(bytes.size(), kFxOrganizerRecordSize);
    EXPECT_EQ(bytes.substr(544, 5), "Alpha");
    // After saving, no file whose name contains .tmp may be left in the installation folder.
    for (const auto& entry : fs::directory_iterator(DestDir()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace zn::organizer::testing
