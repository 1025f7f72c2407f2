// Ini and preset files: sections are listed and read as the preset store reads them; then
// a value is written into each of the first sections, and the file read again must give
// back what was written and keep every other section.

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fxcore/CFxIniFile.h"
#include "fxcore/CFxPresetStore.h"

namespace {

// Caps the section names listed, the preset names read and the sections written, so that one large
// input still gives a short run.
constexpr int kMaxSections = 8;
// The keys the preset seeds write. Each key is read as every kind of value, so a value stored as
// one kind is also parsed as the others.
constexpr const char* kKeys[] = {"Saved", "Application", "Version", "Speed", "Flags", "Label", "Position"};

std::vector<std::string> SectionNames(const std::string& path) {
    CFxIniFile ini(path.c_str());
    std::vector<std::string> names;
    char name[256];
    // Listing stops at the first index for which GetSectionName returns false, or at kMaxSections.
    for (int i = 0; i < kMaxSections && ini.GetSectionName(i, name, sizeof name); ++i) names.emplace_back(name);
    return names;
}

// Each key is read as a string, as floats, and as values of 4, 2 and 6 bytes, so the same stored
// text is parsed into buffers of each width.
void ReadSection(CFxIniFile& ini) {
    for (const char* key : kKeys) {
        char text[128];
        float floats[4];
        DWORD value = 0;
        WORD half = 0;
        BYTE bytes[6];
        ini.Get(FX_INI_STRING, key, text, sizeof text, "");
        ini.Get(FX_INI_FLOATS, key, floats, sizeof floats, nullptr);
        ini.Get(FX_INI_VALUE, key, &value, sizeof value, nullptr);
        ini.Get(FX_INI_VALUE, key, &half, sizeof half, nullptr);
        ini.Get(FX_INI_VALUE, key, bytes, sizeof bytes, nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = zn::fuzz::WriteInput("Input.ini", data, size).string();
    // The names are taken before anything is written, so the final check compares with the file as
    // the input made it.
    const std::vector<std::string> names = SectionNames(path);
    {
        CFxPresetStore store;
        store.Init(nullptr, 0x00010002, path.c_str());
        char name[kFxPresetNameSize];
        for (int n = 0; n < kMaxSections && store.GetPresetName(n, name); ++n) {
            char info[256];
            store.FormatInfo(name, info, sizeof info);
        }
        char setting[64];
        store.GetSetting("Label", setting, sizeof setting, "");
    }
    for (const std::string& name : names) {
        CFxIniFile ini(path.c_str(), name.c_str());
        ReadSection(ini);
        // A fixed mark lets the read-back below tell a value that was really stored from a
        // leftover one.
        const DWORD mark = 0x1234ABCD;
        if (!ini.Put(FX_INI_VALUE, "FuzzMark", &mark, sizeof mark)) continue;
        // The text holds a line break, brackets and a percent sign, which could end a line, open a
        // section or start an escape, and it ends with the section name.
        const std::string text = "line\r\n[text] 100% " + name;
        ini.Put(FX_INI_STRING, "FuzzText", text.c_str(), static_cast<DWORD>(text.size() + 1));
        if (!ini.SelectSection(nullptr)) continue;  // the save failed: nothing to compare

        // A second object for the same path and section does the read-back, apart from the
        // writer's object.
        CFxIniFile back(path.c_str(), name.c_str());
        DWORD read = 0;
        // Get must return 1 and fill the four bytes with the mark.
        zn::fuzz::Check(back.Get(FX_INI_VALUE, "FuzzMark", &read, sizeof read, nullptr) == 1 && read == mark,
                        "a written value reads back");
        // The 16 spare bytes let a read-back longer than the written text still end inside the
        // buffer, where the string comparison shows the difference.
        std::vector<char> read_text(text.size() + 16);
        back.Get(FX_INI_STRING, "FuzzText", read_text.data(), static_cast<DWORD>(read_text.size()), "");
        zn::fuzz::Check(text == read_text.data(), "a written text reads back");
    }
    // Sections may be added but none may vanish. Both lists are capped at kMaxSections, so each
    // side counts at most eight.
    zn::fuzz::Check(SectionNames(path).size() >= names.size(), "writing a section keeps the others");
    return 0;
}
