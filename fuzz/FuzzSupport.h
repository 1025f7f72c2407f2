#pragma once

// What every fuzz target shares: a private folder for the files a reader needs on disk,
// and a check that stops the run with a message when a property of the reader fails.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace zn::fuzz {

// A folder of this process, made on first use with its own registry folder inside
// (ZANTROP_REGISTRY) and the headless window system; removed at exit.
const std::filesystem::path& WorkDir();

// Makes WorkDir() the installation folder (DestDir) with Modules/, Effects/Mine/ and Help/ and
// one plug-in file, Modules/Alpha.so; once per process. False when the registry refused.
bool InstallInWorkDir();

// Writes the input as the file `name` in WorkDir() and returns its path.
std::filesystem::path WriteInput(std::string_view name, const std::uint8_t* data, std::size_t size);

// Aborts with `what` when `ok` is false, so that the fuzzer keeps the input.
void Check(bool ok, const char* what);

}  // namespace zn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
