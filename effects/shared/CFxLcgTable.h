#pragma once

// A fixed table of pseudo-random values in [0, 1] from the generator
//     x <- x * 214013 + 2531011 (mod 2^32),  r = (x >> 16) & 0x7FFF,
// each value r / 32767, with the counter a driver reads it through. The same seed always
// gives the same table, so a scene built twice from the same settings looks the same.
//
// Seed 1 gives Confetti's and Blocks' table (0.00125126, 0.563585, ...; those plug-ins keep
// six significant digits), seed 112 the table of Rolling Cube and Cube Spin (404 / 32767,
// 31893 / 32767, ...).

#include <cstddef>
#include <cstdint>
#include <vector>

// The first `count` outputs r (0..32767) of the generator started from x = seed.
std::vector<std::uint16_t> FxLcgValues(std::uint32_t seed, std::size_t count);

class CFxLcgTable {
public:
    // significant_digits 0: each value is the float nearest r / 32767; 1..9: that quotient
    // rounded to so many significant decimal digits first. count 0 is taken as 1.
    CFxLcgTable(std::uint32_t seed, std::size_t count, int significant_digits = 0);

    std::size_t Size() const { return m_values.size(); }
    // The value at index modulo the table's size.
    float At(std::uint32_t index) const { return m_values[index % m_values.size()]; }
    // The value at the counter, which then moves on by one.
    float Next() { return At(m_counter++); }
    std::uint32_t Counter() const { return m_counter; }
    void SetCounter(std::uint32_t counter) { m_counter = counter; }

private:
    std::vector<float> m_values;
    std::uint32_t m_counter = 0;
};
