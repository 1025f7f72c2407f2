#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zn::common::testing {

// build/dist/Orvanta.so and the stub installation folder (Stages/hwstage.so).
std::filesystem::path OrvantaPath();
std::filesystem::path StubInstall();

// The library opened as hosts open it; dlclose when done.
class CommonLibrary {
public:
    CommonLibrary();
    ~CommonLibrary();
    CommonLibrary(const CommonLibrary&) = delete;
    CommonLibrary& operator=(const CommonLibrary&) = delete;

    bool Loaded() const { return m_handle != nullptr; }
    void* Symbol(const char* name) const { return m_handle ? dlsym(m_handle, name) : nullptr; }
    template <typename F>
    F Get(const char* name) const {
        return reinterpret_cast<F>(Symbol(name));
    }

private:
    void* m_handle = nullptr;
};

// HKLM DestDir of the product ("" removes it).
void SetDestDir(const std::filesystem::path& folder);

// Runs body in a forked child and returns its exit status (128 + signal when killed).
int RunInChild(const std::function<int()>& body);
// Waits for a child; its exit status as above.
int WaitChild(int pid);

// Runs a program found on PATH with the arguments, no shell; true when it exits with 0.
bool RunTool(const std::string& program, const std::vector<std::string>& args);

}  // namespace zn::common::testing
