/*
 * Fills a table of values in [0, 1] from a fixed linear congruential generator, optionally
 * rounding each to a number of significant decimal digits; the same seed and count give the same
 * table.
 */
#include "effects/shared/CFxLcgTable.h"

#include <algorithm>
#include <charconv>

namespace {

// The value written with `digits` significant digits and read back, as a table printed in
// decimal stores it.
float Rounded(float value, int digits) {
    char text[32];
    // The general format with `digits` precision keeps that many significant digits, and 32
    // characters hold a float at up to nine.
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    std::from_chars(text, written.ptr, value);
    return value;
}

}  // namespace

std::vector<std::uint16_t> FxLcgValues(std::uint32_t seed, std::size_t count) {
    std::vector<std::uint16_t> values(count);
    std::uint32_t x = seed;
    for (std::uint16_t& r : values) {
        // Unsigned arithmetic wraps modulo 2^32. From seed 1: x = 214013 + 2531011 = 2745024, and
        // 2745024 >> 16 = 41, so the first value is 41 / 32767, about 0.00125126.
        x = x * 214013u + 2531011u;
        r = static_cast<std::uint16_t>((x >> 16) & 0x7FFFu);
    }
    return values;
}

CFxLcgTable::CFxLcgTable(std::uint32_t seed, std::size_t count, int significant_digits) {
    // At least one value is generated, so At never takes a modulo of zero.
    const std::vector<std::uint16_t> values = FxLcgValues(seed, std::max<std::size_t>(count, 1));
    // Digits outside 0..9 are clamped; 0 keeps the unrounded quotient.
    const int digits = std::clamp(significant_digits, 0, 9);
    m_values.reserve(values.size());
    for (std::uint16_t r : values) {
        const float quotient = static_cast<float>(r) / 32767.0f;
        m_values.push_back(digits ? Rounded(quotient, digits) : quotient);
    }
}
