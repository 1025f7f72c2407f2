/*
 * Sets up and tears down the organizer's test installation. The constructor creates Modules/ under
 * the harness folder and points the HKLM DestDir value at it. Install copies built plug-ins into
 * that folder. NewRecord hands out zeroed record buffers that the fixture owns until it ends. The
 * destructor unloads whatever module the host loaded.
 */
#include "organizer/tests/OrganizerTestKit.h"

#include <fstream>
#include <sstream>

#include "fxcore/FxSettings.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"

namespace zn::organizer::testing {

namespace fs = std::filesystem;

OrganizerFixture::OrganizerFixture() {
    fs::create_directories(DestDir() / "Modules");
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", DestDir().string());
    m_client.ClearError();
}

OrganizerFixture::~OrganizerFixture() { m_host.Unload(); }

void OrganizerFixture::Install(const std::string& fake, const std::string& file_name) {
    fs::copy_file(zn::testing::BinaryDir() / ZN_FAKE_MODULES / (fake + ".so"),
                  DestDir() / "Modules" / (file_name.empty() ? fake + ".so" : file_name),
                  fs::copy_options::overwrite_existing);
}

FxPresetRecord* OrganizerFixture::NewRecord(std::uint32_t capacity) {
    // The () zero-fills the buffer, and m_records keeps it alive for the whole test.
    m_records.emplace_back(new std::uint8_t[capacity]());
    auto* record = reinterpret_cast<FxPresetRecord*>(m_records.back().get());
    record->capacity = capacity;
    return record;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace zn::organizer::testing
