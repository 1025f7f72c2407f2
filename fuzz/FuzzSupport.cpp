/*
 * Gives the fuzz targets one temporary folder per process, a way to drop the input there as a
 * file, an installation layout on top of that folder, and a check that aborts. The folder's first
 * use also points the registry at a folder inside it and turns on headless mode through
 * environment variables. InstallInWorkDir and WriteInput both call WorkDir first, so those
 * variables are set before either touches the registry or the disk.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "fxcore/FxCommonClient.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"

namespace zn::fuzz {

const std::filesystem::path& WorkDir() {
    // Made once and kept until exit: inputs run one after another in one process.
    static const auto dir = [] {
        // The ScopedTempDir is owned through a function-local static, so it lives until static
        // destruction at exit and every input reuses it.
        auto made = std::make_unique<zn::testing::ScopedTempDir>();
        const std::filesystem::path registry = made->Path() / "registry";
        std::filesystem::create_directories(registry);
        // The last argument 1 overwrites any inherited value, so the registry of this process is
        // always the folder made here.
        setenv("ZANTROP_REGISTRY", registry.c_str(), 1);
        setenv("ZANTROP_HEADLESS", "1", 1);
        return made;
    }();
    return dir->Path();
}

bool InstallInWorkDir() {
    static const bool installed = [] {
        const std::filesystem::path& dir = WorkDir();
        for (const char* folder : {"Modules", "Effects/Mine", "Help"}) std::filesystem::create_directories(dir / folder);
        // The plug-in file holds one zero byte: it exists under the expected name, but it is no
        // real library.
        std::ofstream(dir / "Modules" / "Alpha.so").put('\0');
        // The static keeps the first result, so if the registry refuses the write once, every
        // later input sees false too.
        return zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", dir.string()) == ERROR_SUCCESS;
    }();
    return installed;
}

std::filesystem::path WriteInput(std::string_view name, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = WorkDir() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // Closing first flushes the stream, so a failed write shows in its state when it is checked.
    Check(static_cast<bool>(out), "cannot write the input file");
    return path;
}

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace zn::fuzz
