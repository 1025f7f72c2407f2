/*
 * Builds test frames over their own buffers, with row padding, a start offset and top-down or
 * bottom-up memory, and fills them with seeded random bytes. The bytes for each seed are drawn
 * once, cached and shared by all frames. PinCpu and UnpinCpu write or delete the registry
 * overrides, then re-run ZrlInitCpu so the new CPU level takes effect.
 */
#include "runtime/tests/RuntimeTestUtil.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/registry/Registry.h"
#include "runtime/Zrl.h"

namespace zn::runtime::testing {

TestFrame::TestFrame(int format, int width, int height, int bytes_per_pixel, Rows rows, int offset, int padding,
                     std::uint32_t seed)
    : m_bytes_per_pixel(bytes_per_pixel) {
    // For example, width 10, 4 bytes per pixel and padding 3 give a stride of 43. The buffer then
    // holds 43 x height bytes, plus the offset, plus 32 spare bytes.
    const int stride = width * bytes_per_pixel + padding;
    m_buffer.resize(static_cast<std::size_t>(stride) * height + offset + 32);
    m_desc.format = format;
    m_desc.width = width;
    m_desc.height = height;
    m_desc.bpp = bytes_per_pixel * 8;
    m_desc.stride = rows == Rows::kTopDown ? stride : -stride;
    std::uint8_t* base = m_buffer.data() + offset;
    // When bottom-up, the pixels point at the last row in memory and the stride is negative.
    m_desc.pixels = rows == Rows::kTopDown ? base : base + static_cast<std::ptrdiff_t>(stride) * (height - 1);
    // This fills the whole buffer, padding and offset bytes included.
    Randomize(seed);
}

namespace {

// The bytes of one seed, as many as were asked for so far: tests build the same frames again
// and again (every vector level, every case), and drawing the numbers cost more than the
// mixing they test.
class SeededBytes {
public:
    void CopyTo(std::vector<std::uint8_t>& buffer, std::uint32_t seed) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The stream for a seed is built only on first use. Later calls extend the same stream, so
        // every frame with a given seed gets the same leading bytes, whatever its size.
        Stream& s = m_streams.try_emplace(seed, seed).first->second;
        while (s.bytes.size() < buffer.size()) s.bytes.push_back(static_cast<std::uint8_t>(s.dist(s.gen)));
        std::copy_n(s.bytes.begin(), buffer.size(), buffer.begin());
    }

private:
    struct Stream {
        explicit Stream(std::uint32_t seed) : gen(seed) {}
        std::mt19937 gen;
        std::uniform_int_distribution<int> dist{0, 255};
        std::vector<std::uint8_t> bytes;
    };
    std::mutex m_mutex;
    std::map<std::uint32_t, Stream> m_streams;
};

}  // namespace

void TestFrame::Randomize(std::uint32_t seed) {
    // One cache is shared by all frames; the mutex in CopyTo guards tests that run at the same
    // time.
    static SeededBytes bytes;
    bytes.CopyTo(m_buffer, seed);
}

namespace {

void DeleteSetting(const char* name) {
    HKEY key = nullptr;
    // A missing key or value is ignored.
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kZrlRegistryKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteValue(key, name);
        RegCloseKey(key);
    }
}

}  // namespace

void PinCpu(int level, int processors, int vector_limit) {
    // For example, level 3 with 8 processors gives 0x00080003. The level keeps only its low 16
    // bits.
    const DWORD value = static_cast<DWORD>(level & 0xFFFF) | (static_cast<DWORD>(processors) << 16);
    zn::registry::WriteDword(HKEY_LOCAL_MACHINE, kZrlRegistryKey, "CPU", value);
    if (vector_limit != 0)
        zn::registry::WriteDword(HKEY_LOCAL_MACHINE, kZrlRegistryKey, "Vector", static_cast<DWORD>(vector_limit));
    else
        DeleteSetting("Vector");
    ZrlInitCpu();
}

void UnpinCpu() {
    DeleteSetting("CPU");
    DeleteSetting("Vector");
    ZrlInitCpu();
}

}  // namespace zn::runtime::testing
