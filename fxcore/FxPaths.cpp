#include "fxcore/FxPaths.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "fxcore/FxSettings.h"
#include "platform/base/AsciiCase.h"
#include "platform/kernel/Kernel.h"
#include "platform/registry/Registry.h"

namespace {

constexpr DWORD kPathSize = 256;

std::string ReadMachineText(const char* name, const char* fallback) {
    char value[kPathSize] = {};
    std::strncpy(value, fallback, kPathSize - 1);
    FxReadSetting(HKEY_LOCAL_MACHINE, {REG_SZ, nullptr, name, value, kPathSize, nullptr});
    std::string text = value;
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

bool HasInstallPrefix(const char* path) {
    return path[0] == '.' && (path[1] == '\\' || path[1] == '/');
}

int CopyOut(const std::string& text, char* dst, std::size_t dst_size, int result) {
    if (!dst || dst_size == 0)
        return 0;
    if (text.size() >= dst_size) {
        dst[0] = '\0';
        return 0;
    }
    std::memcpy(dst, text.c_str(), text.size() + 1);
    return result;
}

// The folder of the deliverable this code is linked into (a program may be named by a
// relative path: its own executable then); a plug-in or stage sits one level down, in
// Modules/ or Stages/.
std::string DeliverableFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&DeliverableFolder), &info) || !info.dli_fname)
        return {};
    std::error_code error;
    std::filesystem::path file = info.dli_fname;
    if (!file.is_absolute())
        file = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !file.is_absolute())
        return {};
    std::filesystem::path folder = file.parent_path();
    const std::string leaf = folder.filename().string();
    if (zn::EqualsNoCase(leaf, "Modules") || zn::EqualsNoCase(leaf, "Stages"))
        folder = folder.parent_path();
    return folder.string();
}

}  // namespace

std::string FxGetDestDir() {
    std::string folder = ReadMachineText("DestDir", "");
    if (folder.empty())
        return DeliverableFolder();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder.front() == '/' ? folder : std::string();
}

int FxMakeAbsolutePath(const char* src, char* dst, std::size_t dst_size) {
    if (!src)
        src = "";
    std::string folder;
    if (HasInstallPrefix(src))
        folder = FxGetDestDir();
    if (folder.empty())
        return CopyOut(src, dst, dst_size, 0);
    std::string rest = src + 1;  // from the separator on
    std::replace(rest.begin(), rest.end(), '\\', '/');
    if (folder == "/")
        folder.clear();
    return CopyOut(folder + rest, dst, dst_size, 1);
}

int FxMakeRelativePath(char* dst, const char* src, std::size_t dst_size) {
    if (!src)
        src = "";
    std::string folder = FxGetDestDir();
    std::string path = src;
    std::replace(path.begin(), path.end(), '\\', '/');
    // Linux paths are case-sensitive: a prefix that differs in case is another folder.
    if (!folder.empty() && folder != "/" && path.size() > folder.size() + 1 &&
        path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/')
        return CopyOut("." + path.substr(folder.size()), dst, dst_size, 1);
    return CopyOut(src, dst, dst_size, 0);
}

int FxFindFile(char* buffer, const char* path, std::size_t buffer_size) {
    char absolute[kPathSize];
    FxMakeAbsolutePath(path, absolute, sizeof(absolute));
    // No search path: only an absolute path can name a file of the installation.
    if (absolute[0] != '/' || !zn::kernel::FileExists(absolute))
        return 0;
    return CopyOut(absolute, buffer, buffer_size, 1);
}

int FxFileExists(const char* path) {
    char scratch[kPathSize];
    return FxFindFile(scratch, path, sizeof(scratch));
}

std::string FxCommonLibraryPath() {
    std::string name = ReadMachineText("CommonDll", "Orvanta.so");
    if (name.empty())
        return {};
    if (name.front() == '/')
        return name;
    std::string folder = FxGetDestDir();
    if (folder.empty())
        return {};
    if (name.size() > 2 && name[0] == '.' && name[1] == '/')
        name.erase(0, 2);
    // Code is loaded from here: a stored name never reaches outside the installation folder.
    if (!zn::kernel::IsSafePathComponent(name))
        return {};
    return folder == "/" ? "/" + name : folder + "/" + name;
}
