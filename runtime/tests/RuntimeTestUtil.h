#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "runtime/FxFrameDesc.h"

namespace zn::runtime::testing {

enum class Rows { kTopDown, kBottomUp };

// A frame over its own buffer, with padding after each row, a byte offset from an aligned
// start and top-down or bottom-up memory, filled with seeded random bytes.
class TestFrame {
public:
    TestFrame(int format, int width, int height, int bytes_per_pixel, Rows rows = Rows::kTopDown, int offset = 0,
              int padding = 0, std::uint32_t seed = 1);

    FxFrameDesc& Desc() { return m_desc; }
    const FxFrameDesc& Desc() const { return m_desc; }
    FxFrameDesc* operator->() { return &m_desc; }
    std::uint8_t* Pixel(int x, int y) { return m_desc.Row(y) + x * m_bytes_per_pixel; }
    // The whole buffer, padding included: compares untouched bytes too.
    const std::vector<std::uint8_t>& Buffer() const { return m_buffer; }
    void Fill(std::uint8_t value) { std::fill(m_buffer.begin(), m_buffer.end(), value); }
    void Randomize(std::uint32_t seed);

private:
    std::vector<std::uint8_t> m_buffer;
    FxFrameDesc m_desc;
    int m_bytes_per_pixel;
};

// Pins the CPU level through the registry override and re-runs ZrlInitCpu; a vector
// limit other than 0 is written as the "Vector" value (1 SSE2, 2 AVX2, 3 AVX-512).
void PinCpu(int level, int processors, int vector_limit = 0);
// Removes the overrides and re-runs ZrlInitCpu (detection).
void UnpinCpu();

}  // namespace zn::runtime::testing
