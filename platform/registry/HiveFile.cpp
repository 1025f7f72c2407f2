#include "platform/registry/HiveFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/kernel/Files.h"
#include "platform/registry/ErrorText.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/Registry.h"

namespace zn::registry {

namespace {

namespace fs = std::filesystem;

struct CachedHive {
    std::string text;
    std::shared_ptr<const RegKey> tree;  // null when the text is damaged
    Error error;
};

// The per-process cache of parsed hives, by file path.
struct HiveCache {
    std::mutex mutex;
    std::map<std::string, CachedHive> entries;
};

HiveCache& Cache() {
    static HiveCache* cache = new HiveCache;  // never destroyed: used until the process ends
    return *cache;
}

const char* HiveName(HiveId hive) {
    return hive == HiveId::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

Error IoError(LONG code, const std::string& what, const fs::path& path, int error_number) {
    return Error{static_cast<unsigned>(code), "registry: " + what + " " + path.string() + ": " +
                                                  std::strerror(error_number)};
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

Result<std::shared_ptr<const RegKey>> LoadPath(HiveId hive, const fs::path& path) {
    auto text = kernel::ReadWholeFile(path);
    if (!text) {
        if (text.Err().code == ERROR_FILE_NOT_FOUND)
            return std::shared_ptr<const RegKey>(std::make_shared<RegKey>());
        return Error{static_cast<unsigned>(text.Err().code == ERROR_READ_FAULT ? ERROR_CANTREAD : ERROR_CANTOPEN),
                     "registry: " + text.Err().text};
    }
    // The text is compared rather than the file's times or inode: those can repeat within
    // one clock tick, and a stale tree under the write lock would lose another's write.
    HiveCache& cache = Cache();
    {
        std::lock_guard lock(cache.mutex);
        auto it = cache.entries.find(path.string());
        if (it != cache.entries.end() && it->second.text == *text) {
            if (it->second.tree)
                return it->second.tree;
            return it->second.error;
        }
    }
    auto parsed = ParseHive(*text, path.string());
    CachedHive entry{std::move(*text), nullptr, {}};
    if (parsed) {
        entry.tree = std::make_shared<const RegKey>(std::move(*parsed));
    } else {
        entry.error = Error{parsed.Err().code, "registry hive " + std::string(HiveName(hive)) + " is damaged: " +
                                                   parsed.Err().text +
                                                   "; the file is neither used nor rewritten until it is mended"};
        // Said once per damaged version of the file, so a person sees why settings are ignored.
        std::fprintf(stderr, "%s\n", entry.error.text.c_str());
    }
    std::lock_guard lock(cache.mutex);
    auto& stored = cache.entries[path.string()];
    stored = std::move(entry);
    if (stored.tree)
        return stored.tree;
    return stored.error;
}

// Hive folders of older releases may hold temporaries named "<hive file>.XXXXXX" (six
// letters or digits), each a full copy. Their writers held the write lock from creating
// the temporary to renaming it, so under the lock each one is the leftover of a writer
// that died in between.
void RemoveLockedOutTemporaries(const fs::path& path) {
    const std::string prefix = path.filename().string() + ".";
    std::error_code error;
    for (fs::directory_iterator it(path.parent_path(), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix) &&
            name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", prefix.size()) ==
                std::string::npos)
            unlink(it->path().c_str());
    }
}

}  // namespace

fs::path HiveFile::PathOf(HiveId hive) {
    return Folder() / (hive == HiveId::LocalMachine ? "HKLM.reg" : "HKCU.reg");
}

Result<std::shared_ptr<const RegKey>> HiveFile::Load(HiveId hive) { return LoadPath(hive, PathOf(hive)); }

LONG HiveFile::Modify(HiveId hive, const Change& change) {
    const fs::path path = PathOf(hive);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        SetErrorText("registry: cannot create the folder " + path.parent_path().string() + ": " + ec.message());
        return ERROR_CANTWRITE;
    }
    const fs::path lock_path = path.string() + ".lock";
    FileDescriptor lock_fd(open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock_fd.Get() < 0)
        return ReportError(IoError(ERROR_CANTWRITE, "cannot open the lock file", lock_path, errno));
    while (flock(lock_fd.Get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return ReportError(IoError(ERROR_CANTWRITE, "cannot lock", lock_path, errno));
    }
    auto current = LoadPath(hive, path);
    if (!current)
        return ReportError(current.Err());
    RegKey root = **current;
    bool changed = false;
    const LONG result = change(root, changed);
    if (result != ERROR_SUCCESS || !changed)
        return result;
    std::string text = FormatHive(root, HiveName(hive));
    RemoveLockedOutTemporaries(path);
    auto replaced = kernel::ReplaceFileAtomically(path, text, kernel::NewFileAccess::kOwnerOnly);
    if (!replaced)
        return ReportError(Error{static_cast<unsigned>(ERROR_CANTWRITE), "registry: " + replaced.Err().text});
    HiveCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    cache.entries[path.string()] = CachedHive{std::move(text), std::make_shared<const RegKey>(std::move(root)), {}};
    return ERROR_SUCCESS;
}

}  // namespace zn::registry
