#pragma once

#include <filesystem>
#include <functional>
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

// How CopyDist lays out shared libraries: copies, or hard links for a folder whose libraries
// only programs of their own load (loaded in this process, a link would be the original
// already loaded rather than a library of its own).
enum class Libraries { kCopied, kLinked };

// A copy of the installation folder (DistDir) at `to` without the entries for which `skip`
// holds (given their paths relative to DistDir). Programs and the artwork are hard links to
// the originals, and so are the shared libraries with Libraries::kLinked (copies where the
// file system takes no link): nothing writes them in place, and a test may still remove
// them or put others in their place. Every other file is a copy of its own.
void CopyDist(const std::filesystem::path& to, Libraries libraries,
              const std::function<bool(const std::filesystem::path&)>& skip = {});

}  // namespace zn::testing
