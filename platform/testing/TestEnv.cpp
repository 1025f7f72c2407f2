/*
 * Provides test helpers: RAII guards for a temporary folder and for one environment variable,
 * folder lookups read from variables that the test runner sets, a per-process unique name, a
 * whole-file read, and CopyDist. CopyDist walks the installation folder recursively and mirrors it
 * at a destination, choosing for each file between a hard link and a copy.
 */
#include "platform/testing/TestEnv.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace zn::testing {

namespace fs = std::filesystem;

// mkdtemp rewrites the trailing XXXXXX in place, so the pattern is first copied into a writable
// NUL-terminated buffer, and the filled-in name becomes m_path.
ScopedTempDir::ScopedTempDir() {
    std::string pattern = (fs::temp_directory_path() / "zntest-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    m_path = buffer.data();
}

// Errors go into a discarded error_code, so removal never throws from the destructor.
ScopedTempDir::~ScopedTempDir() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

// Records whether the variable existed and its old value, so the destructor can restore that value
// or unset the variable.
ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) {
        m_old = old;
        m_had_old = true;
    }
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (m_had_old)
        setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

// Throws instead of returning an empty path, so a test run outside ctest fails loudly.
static fs::path FromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value)
        throw std::runtime_error(std::string(name) + " is not set; run the tests through ctest");
    return value;
}

fs::path DistDir() { return FromEnv("ZN_DIST_DIR"); }
fs::path SourceDir() { return FromEnv("ZN_SOURCE_DIR"); }
fs::path BinaryDir() { return FromEnv("ZN_BINARY_DIR"); }

// The process id separates processes and the atomic counter separates calls within one. For
// example, stem "x" in process 1234 gives "x-1234-0", then "x-1234-1".
std::string UniqueName(const std::string& stem) {
    static std::atomic<int> counter{0};
    return stem + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// A file that cannot be opened gives an empty stream, and so an empty string.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void CopyDist(const fs::path& to, Libraries libraries, const std::function<bool(const fs::path&)>& skip) {
    const fs::path from = DistDir();
    fs::create_directories(to);
    const fs::perms exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    for (auto it = fs::recursive_directory_iterator(from, fs::directory_options::follow_directory_symlink);
         it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = it->path().lexically_relative(from);
        // `skip` receives the path relative to DistDir. A skipped directory is not descended into.
        if (skip && skip(relative)) {
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        const fs::path target = to / relative;
        if (it->is_directory()) {
            fs::create_directories(target);
            continue;
        }
        bool link = false;
        // Only regular files that are not symlinks are considered for a link; everything else goes
        // through copy_file.
        if (it->is_regular_file() && !it->is_symlink()) {
            const bool library = it->path().extension() == ".so";
            const bool artwork = *relative.begin() == "Artwork";
            // A .so file is linked only with Libraries::kLinked. Any other file is linked when its
            // first path component is Artwork or when anyone may execute it.
            link = library ? libraries == Libraries::kLinked
                           : artwork || (it->status().permissions() & exec) != fs::perms::none;
        }
        // A hard link that fails falls back to a copy, and copy_file throws if that fails as well.
        std::error_code not_linked;
        if (link)
            fs::create_hard_link(it->path(), target, not_linked);
        if (!link || not_linked)
            fs::copy_file(it->path(), target);
    }
}

}  // namespace zn::testing
