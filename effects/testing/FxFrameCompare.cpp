/*
 * Turns frames into packed colour bytes and measures how far two packed frames differ, either
 * directly or after refitting each channel of the second frame to the first. It also counts a
 * coarse colour histogram and applies thresholds that read a difference as the same or another
 * picture. FxPack comes first, since every other function takes an FxPackedFrame. FxCompare runs
 * the unmasked case through CompareSteps in 16-pixel vector steps, then finishes the leftover
 * pixels, and every masked pixel, in a scalar loop that applies the same within-10 test.
 * FxCompareLit builds a fitted copy of y and passes it to FxCompare with the same mask.
 */
#include "effects/testing/FxFrameCompare.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zn::effects::testing {

FxPackedFrame FxPack(const FxFrameDesc& frame) {
    FxPackedFrame packed;
    // Bytes each source pixel occupies: 2 for 4:2:2, 3 for RGB24, and 4 for any other format; the
    // packed frame keeps at most 3 of them.
    const int stored = frame.format == FX_PIXFMT_YUV422 ? 2 : (frame.format == FX_PIXFMT_RGB24 ? 3 : 4);
    packed.width = frame.width;
    packed.height = frame.height;
    packed.channels = std::min(stored, 3);
    const std::size_t row_bytes = static_cast<std::size_t>(frame.width) * packed.channels;
    packed.bytes.resize(row_bytes * frame.height);
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* from = frame.Row(y);
        std::uint8_t* to = packed.bytes.data() + row_bytes * y;
        // Pixels of 2 or 3 bytes are already packed, so a whole row copies at once, and reading
        // through Row(y) drops any row padding. A 4-byte pixel keeps only its first three bytes: a
        // row of 4 RGB32 pixels reads 16 bytes and writes 12.
        if (stored == packed.channels) {
            std::memcpy(to, from, row_bytes);
            continue;
        }
        for (int x = 0; x < frame.width; ++x, from += stored, to += packed.channels)
            for (int k = 0; k < packed.channels; ++k)
                to[k] = from[k];
    }
    return packed;
}

namespace {

// The sum of the absolute differences and the pixels with a channel more than 10 apart, of
// the first `pixels` pixels of two to three channels: 16 pixels a step on 16-byte vectors
// (every pixel of a frame in a sweep is compared several times).
struct WholeDifference {
    std::uint64_t sum = 0;
    std::size_t far = 0;
    std::size_t done = 0;  // pixels counted
};

// Each step loads n unaligned vectors from each frame, 16 * n bytes, which are exactly 16 whole
// pixels for n of 2 or 3, so no channel boundary falls inside a step. Any other channel count
// returns done = 0 and leaves every pixel to the caller.
WholeDifference CompareSteps(const std::uint8_t* x, const std::uint8_t* y, std::size_t pixels, int n) {
    WholeDifference out;
    if (n != 2 && n != 3)
        return out;
    const __m128i zero = _mm_setzero_si128(), ten = _mm_set1_epi8(10);
    // Bits 0, n, 2n ... of a mask of 16 * n bytes: one per pixel.
    const std::uint64_t firsts = n == 3 ? 0x249249249249ull : 0x55555555ull;
    __m128i sums = zero;
    // Stops before a partial step, so done counts only whole 16-pixel steps; the rest, fewer than
    // 16 pixels, are left to the caller.
    for (; out.done + 16 <= pixels; out.done += 16) {
        std::uint64_t over = 0;
        for (int v = 0; v < n; ++v) {
            const std::size_t at = out.done * n + 16 * static_cast<std::size_t>(v);
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + at));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + at));
            // Saturating subtraction both ways leaves |a - b| in one operand and 0 in the other,
            // so OR gives each byte's unsigned absolute difference.
            const __m128i d = _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
            // Summing against zero adds each 8-byte half into its own 64-bit lane; the two lanes
            // are added once after the loop.
            sums = _mm_add_epi64(sums, _mm_sad_epu8(d, zero));
            // d - 10 saturates to 0 exactly when d <= 10, the same test as the scalar `largest <=
            // 10` in FxCompare.
            const __m128i within = _mm_cmpeq_epi8(_mm_subs_epu8(d, ten), zero);
            const auto near = static_cast<std::uint32_t>(_mm_movemask_epi8(within));
            // Inverted, the mask marks bytes more than 10 apart; vector v's 16 bits land at bit 16
            // * v, so bit i of over is byte i of the 16-pixel span.
            over |= static_cast<std::uint64_t>(~near & 0xFFFFu) << (16 * v);
        }
        // The shifts fold each pixel's later channel bits onto its first channel's bit: with n =
        // 3, a far third byte of pixel 1 at bit 5 reaches bit 3 through >> 2. Bits shifted down
        // from a pixel's first byte land on the previous pixel's later channels, which firsts
        // masks out, so each far pixel counts once.
        std::uint64_t any = over | (over >> 1);
        if (n == 3)
            any |= over >> 2;
        out.far += static_cast<std::size_t>(__builtin_popcountll(any & firsts));
    }
    out.sum = static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
              static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    return out;
}

}  // namespace

FxDifference FxCompare(const FxPackedFrame& x, const FxPackedFrame& y, bool (*inside)(int, int)) {
    if (x.width != y.width || x.height != y.height || x.channels != y.channels)
        return {255.0, 0.0};
    // Whole sums: exact, and without a chain of floating additions through every pixel.
    std::uint64_t sum = 0;
    std::size_t close = 0, count = 0;
    const int n = x.channels;
    // Without a mask the pixels run on through the rows: most go by vectors.
    std::size_t skip = 0;
    // Only without a mask are the compared pixels contiguous; the vector pass takes whole 16-pixel
    // steps, and skip records where the scalar loop resumes.
    if (!inside) {
        const WholeDifference whole = CompareSteps(x.bytes.data(), y.bytes.data(),
                                                   static_cast<std::size_t>(x.width) * x.height, n);
        sum = whole.sum;
        close = whole.done - whole.far;
        count = skip = whole.done;
    }
    // The max keeps skip / width defined for a zero-width frame, where skip is 0. With width 10
    // and skip 32, the loop resumes at row 3, column 2.
    const std::size_t width = static_cast<std::size_t>(std::max(x.width, 1));
    for (int row = static_cast<int>(skip / width); row < x.height; ++row)
        for (int col = row == static_cast<int>(skip / width) ? static_cast<int>(skip % width) : 0; col < x.width;
             ++col) {
            if (inside && !inside(col, row))
                continue;
            const std::size_t at = (static_cast<std::size_t>(row) * x.width + col) * n;
            int largest = 0;
            for (int k = 0; k < n; ++k) {
                // The bytes promote to int before subtracting, so the difference may go negative
                // before abs.
                const int d = std::abs(x.bytes[at + k] - y.bytes[at + k]);
                sum += static_cast<std::uint64_t>(d);
                largest = std::max(largest, d);
            }
            close += largest <= 10;
            ++count;
        }
    // An empty mask or an empty frame gives the default: mean 0, every pixel within.
    if (count == 0)
        return {};
    // The mean is per channel, dividing by n * count: a sum of 60 over 10 three-channel pixels
    // gives 2.0.
    return {static_cast<double>(sum) / (static_cast<double>(n) * count), static_cast<double>(close) / count};
}

FxDifference FxCompareLit(const FxPackedFrame& x, const FxPackedFrame& y, bool (*inside)(int, int)) {
    if (x.width != y.width || x.height != y.height || x.channels != y.channels)
        return {255.0, 0.0};
    const int n = x.channels;
    // inside is called for every pixel without a null check, so this comparison needs a mask;
    // visit receives the byte offset of each masked pixel, in row order.
    const auto each = [&](auto visit) {
        for (int row = 0; row < x.height; ++row)
            for (int col = 0; col < x.width; ++col)
                if (inside(col, row))
                    visit((static_cast<std::size_t>(row) * x.width + col) * n);
    };
    FxPackedFrame fitted = y;
    for (int k = 0; k < n; ++k) {
        double count = 0.0, sx = 0.0, sy = 0.0, sxy = 0.0, syy = 0.0;
        each([&](std::size_t at) {
            const double a = x.bytes[at + k], b = y.bytes[at + k];
            count += 1.0;
            sx += a;
            sy += b;
            sxy += a * b;
            syy += b * b;
        });
        // Every channel visits the same pixels, so only the first can find none, and then the
        // result is the empty default.
        if (count == 0.0)
            return {};
        // This is a least-squares fit of x on y per channel: gain is cov(x, y) / var(y), and the
        // fitted channel keeps x's mean. For x = 100, 200 over y = 50, 100: my is 75, mx is 150,
        // var is 625 and the covariance is 1250, so gain is 2, and y = 50 maps to 2 * (50 - 75) +
        // 150 = 100.
        const double mx = sx / count, my = sy / count, var = syy / count - my * my;
        // Below a spread of 4 levels the channel is flat there: a shift alone fits it.
        const double gain = var > 16.0 ? (sxy / count - mx * my) / var : 1.0;
        if (gain < 0.5)
            return {255.0, 0.0};
        each([&](std::size_t at) {
            const double v = gain * (y.bytes[at + k] - my) + mx;
            // Rounds to nearest and clamps to a byte; pixels outside the mask keep y's values,
            // which FxCompare skips under the same mask.
            fitted.bytes[at + k] = static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
        });
    }
    return FxCompare(x, fitted, inside);
}

double FxLargestColourShare(const FxPackedFrame& frame) {
    const std::size_t pixels = static_cast<std::size_t>(frame.width) * frame.height;
    if (pixels == 0 || frame.channels < 1 || frame.channels > 3)
        return 0.0;
    // One counter per colour cell, formed from the top 4 bits of each channel: 16, 256 or 4096
    // cells for 1 to 3 channels. A pixel (0x37, 0xA2, 0xFF) falls in cell 0x3AF.
    std::vector<std::uint32_t> counts(std::size_t{1} << (4 * frame.channels), 0);
    const std::uint8_t* px = frame.bytes.data();
    for (std::size_t i = 0; i < pixels; ++i, px += frame.channels) {
        std::uint32_t cell = 0;
        for (int c = 0; c < frame.channels; ++c)
            cell = (cell << 4) | (px[c] >> 4);
        ++counts[cell];
    }
    return static_cast<double>(*std::max_element(counts.begin(), counts.end())) / static_cast<double>(pixels);
}

bool FxShowsSame(const FxDifference& d) { return d.mean <= 2.0 && d.within >= 0.99; }

bool FxShowsOther(const FxDifference& d, double least) {
    // With a least share, the pixels beyond 10 must reach it; without one, fewer than 95 % may lie
    // within.
    return least > 0.0 ? 1.0 - d.within >= least : d.within < 0.95;
}

}  // namespace zn::effects::testing
