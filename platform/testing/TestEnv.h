#pragma once

#include <filesystem>
#include <string>

namespace zn::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScopedTempDir {
public:
    ScopedTempDir();
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Sets an environment variable for the lifetime of the object and restores it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_had_old = false;
};

// The installation folder the build laid out (build/dist), from ZN_DIST_DIR.
std::filesystem::path DistDir();
// The source tree, from ZN_SOURCE_DIR.
std::filesystem::path SourceDir();
// The build tree, from ZN_BINARY_DIR; test artefacts (PNGs, logs) go under it.
std::filesystem::path BinaryDir();

// A name that no other test process uses, for named kernel objects shared on purpose.
std::string UniqueName(const std::string& stem);

// The bytes of a file as they are on disk; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& path);

}  // namespace zn::testing
