#pragma once

// A temporary installation folder for the organizer's tests: HKLM DestDir points at it,
// its Modules/ folder holds copies of the stand-in plug-ins the test asks for, and a
// common-library client records the errors the organizer reports.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fxcore/FxCommonClient.h"
#include "fxcore/testing/FxHostHarness.h"
#include "organizer/CFxModuleHost.h"
#include "organizer/CFxPresetLibrary.h"

namespace zn::organizer::testing {

class TestClient : public CFxCommonClient {
public:
    int GetAppName(char* buffer) override {
        std::strcpy(buffer, "Organizer");
        return 10;
    }
    int GetTitle(char* buffer, int size) override { return LoadText(100, buffer, size); }
};

// Records what a generation shows.
class RecordingProgress : public CFxProgressSink {
public:
    void Show(HWND, const char* text) override { lines.push_back(std::string("show ") + text); }
    void SetItemText(const char* text) override { lines.push_back(std::string("item ") + text); }
    void SetProgress(float fraction) override { lines.push_back("progress " + std::to_string(fraction)); }
    void Pump() override { ++pumps; }
    void Close() override { lines.push_back("close"); }
    std::vector<std::string> lines;
    int pumps = 0;
};

class OrganizerFixture : public ::testing::Test, public CFxPresetLibraryOwner {
protected:
    OrganizerFixture();
    ~OrganizerFixture() override;

    CFxModuleHost& GetModuleHost() override { return m_host; }
    CFxProgressSink* GetProgress() override { return &m_progress; }

    const std::filesystem::path& DestDir() const { return m_harness.DestDir(); }
    // Copies the stand-in plug-in into Modules/ under file_name (default: its own).
    void Install(const std::string& fake, const std::string& file_name = "");
    // A record buffer of capacity bytes, zeroed, its capacity word set.
    FxPresetRecord* NewRecord(std::uint32_t capacity);

    zn::testing::FxHostHarness m_harness;
    TestClient m_client;
    CFxModuleHost m_host;
    RecordingProgress m_progress;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_records;
};

// Bytes of a file.
std::string ReadBytes(const std::filesystem::path& path);

}  // namespace zn::organizer::testing
