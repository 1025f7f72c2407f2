/*
 * Decides the module's CPU level once at load and installs the matching routine table in
 * ZrlLiveTable. ZrlInitCpu reads the "CPU" and "Vector" values through ZrlReadSetting, fixes the
 * vector set for level 4, detects the level with CPUID when none is pinned, and sets
 * ZrlProcessorCount. IsaOfLevel maps a level to a vector set, so g_level4_isa must be set before
 * the table is copied.
 */
#include <cstring>

#include "platform/kernel/Kernel.h"
#include "platform/registry/Registry.h"
#include "runtime/FxTexConverterSet.h"
#include "runtime/Zrl.h"
#include "runtime/kernels/ConvertKernels.h"
#include "runtime/kernels/PixelTypes.h"
#include "runtime/kernels/PlainRoutineTable.h"

namespace zn::runtime {
namespace {

// The set level 4 uses: the widest the processor has, within the "Vector" limit.
Isa g_level4_isa = Isa::kSse2;

}  // namespace

// Limits 1 to 3 are taken as Isa values and capped by the widest set, so a limit of 2 on a
// processor whose widest is 3 gives 2. Any other limit gives the widest.
Isa VectorIsaWithin(std::uint32_t limit, Isa widest) {
    if (limit < 1 || limit > 3) return widest;
    const Isa wanted = static_cast<Isa>(limit);
    return wanted < widest ? wanted : widest;
}

Isa IsaOfLevel(int level) {
    switch (level) {
    case ZRL_CPU_MMX:
    case ZRL_CPU_MMXEXT:
    case ZRL_CPU_SSE:
        // x86-64 always has SSE2: the MMX-era rows are written with it and give the same bytes.
        return Isa::kSse2;
    case ZRL_CPU_SSE2:
        return g_level4_isa;
    default:
        return Isa::kPlain;
    }
}

Isa LiveIsa() { return IsaOfLevel(ZrlCpuLevel); }

}  // namespace zn::runtime

extern "C" {

int ZrlCpuLevel = ZRL_CPU_UNKNOWN;
int ZrlProcessorCount = 1;
constinit ZrlRoutineTable ZrlLiveTable = zn::runtime::kPlainRoutineTable;

const ZrlRoutineTable* ZrlLevelTable(int level) { return &zn::runtime::RoutinesFor(zn::runtime::IsaOfLevel(level)); }

// The default is copied first so that a missing key leaves it in place. It is copied again after a
// failed or mistyped query, which may already have written into the buffer.
int ZrlReadSetting(DWORD type, const char* name, void* buffer, DWORD size, const void* default_value) {
    if (default_value != nullptr) std::memcpy(buffer, default_value, size);
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kZrlRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD stored_type = REG_NONE;
    DWORD stored_size = size;
    const LONG rc = RegQueryValueEx(key, name, nullptr, &stored_type, static_cast<BYTE*>(buffer), &stored_size);
    RegCloseKey(key);
    if (rc == ERROR_SUCCESS && stored_type == type) return 1;
    if (default_value != nullptr) std::memcpy(buffer, default_value, size);
    return 0;
}

void ZrlDetectCpu() {
    std::uint32_t regs[4] = {};
    zn::kernel::Cpuid(0, 0, regs);
    char vendor[13] = {};
    // CPUID leaf 0 returns the vendor text in EBX, EDX, ECX order.
    std::memcpy(vendor, &regs[1], 4);
    std::memcpy(vendor + 4, &regs[3], 4);
    std::memcpy(vendor + 8, &regs[2], 4);
    const std::uint32_t max_leaf = regs[0];
    if (max_leaf < 1) return;
    zn::kernel::Cpuid(1, 0, regs);
    std::uint32_t features = regs[3];
    if (std::strcmp(vendor, "AuthenticAMD") == 0) {
        zn::kernel::Cpuid(0x80000000u, 0, regs);
        if (regs[0] >= 0x80000001u) {
            zn::kernel::Cpuid(0x80000001u, 0, regs);
            // On AMD the extended feature bits are ORed into the standard ones, so a bit set in
            // either counts.
            features |= regs[3];
        }
    }
    // Bits are tested from the highest level down and the first set one decides; with none set the
    // level stays -1 and ZrlInitCpu returns 0.
    if (features & (1u << 26)) {
        ZrlCpuLevel = ZRL_CPU_SSE2;
    } else if (features & (1u << 25)) {
        ZrlCpuLevel = ZRL_CPU_SSE;
    } else if (features & (1u << 22)) {
        ZrlCpuLevel = ZRL_CPU_MMXEXT;
    } else if (features & (1u << 23)) {
        ZrlCpuLevel = ZRL_CPU_MMX;
    }
}

int ZrlInitCpu() {
    DWORD setting = 0xFFFF;
    const DWORD fallback = 0xFFFF;
    ZrlReadSetting(REG_DWORD, "CPU", &setting, sizeof(setting), &fallback);
    DWORD vector_limit = 0;
    const DWORD no_limit = 0;
    ZrlReadSetting(REG_DWORD, "Vector", &vector_limit, sizeof(vector_limit), &no_limit);
    zn::runtime::g_level4_isa = zn::runtime::VectorIsaWithin(vector_limit, zn::runtime::WidestIsa());
    // The low half is read as signed: the default 0xFFFF gives -1 and asks for detection, while
    // 0x00040002 gives level 2 with a count of 4.
    int level = static_cast<std::int16_t>(setting & 0xFFFF);
    if (level < 0) {
        ZrlCpuLevel = ZRL_CPU_UNKNOWN;
        ZrlDetectCpu();
        if (ZrlCpuLevel < 0) return 0;
        level = ZrlCpuLevel;
    }
    // A level past the table count falls back to plain.
    if (level >= kZrlLevelCount) level = ZRL_CPU_PLAIN;
    ZrlCpuLevel = level;

    int count = static_cast<int>(setting >> 16);
    // A count of zero asks the system: it stays 1 unless the platform is NT-based, and then it is
    // the processor count.
    if (count == 0) {
        OSVERSIONINFO version = {};
        version.dwOSVersionInfoSize = sizeof(version);
        count = 1;
        if (GetVersionEx(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
            SYSTEM_INFO info = {};
            GetSystemInfo(&info);
            count = static_cast<int>(info.dwNumberOfProcessors);
        }
    }
    ZrlProcessorCount = count;
    ZrlLiveTable = *ZrlLevelTable(level);
    return 1;
}

}  // extern "C"

namespace {

// The module's load-time order: the CPU level first, then the converter set that follows
// it. Mixers are chosen at call time (FxFindMixer), always after this.
struct ZrlModuleInit {
    ZrlModuleInit() {
        ZrlInitCpu();
        FxTexConverters.Init();
    }
};
ZrlModuleInit g_module_init;

}  // namespace
