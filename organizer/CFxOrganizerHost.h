#pragma once

// The customizer's host: the launcher over the program's own preset record, kept between
// runs in DestDir/Organizer.cfg (the whole record buffer, byte for byte, capacity word
// first). The program has no host frames: previews show the placeholder pictures.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "organizer/CFxLauncher.h"

inline constexpr std::uint32_t kFxOrganizerRecordSize = 40960;
// Organizer.cfg files above this size are refused.
inline constexpr std::uint64_t kFxOrganizerStateLimit = 1u << 20;

class CFxOrganizerHost : public CFxLauncher {
public:
    // A record buffer of 40960 bytes with the first plug-in's defaults.
    CFxOrganizerHost();

    int HasHostCallback() override { return 0; }
    int DrawPreviewFrame(FxFrameDesc*, float, int) override { return 0; }
    int IsProgram() override { return 1; }

    // Reads Organizer.cfg over the defaults: 1 when it was read; 0 when it is missing or
    // was refused (the defaults stay; a refusal leaves its reason in GetStateProblem).
    // A file longer than the buffer grows the buffer to its length.
    int LoadState();
    // Writes the buffer (capacity bytes) atomically; 1 when written.
    int SaveState();

    FxPresetRecord* GetRecord() { return reinterpret_cast<FxPresetRecord*>(m_buffer.data()); }
    std::uint32_t GetCapacity() const { return static_cast<std::uint32_t>(m_buffer.size()); }
    // Why the last LoadState refused the file ("" when it did not).
    const std::string& GetStateProblem() const { return m_problem; }

    static std::filesystem::path StatePath();

private:
    void Defaults();

    std::vector<std::uint8_t> m_buffer;
    std::string m_problem;
};
