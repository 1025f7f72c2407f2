/*
 * Builds the table of Blocks layouts and checks them. Widths 4 and 5 come from fixed code lists;
 * every other index comes from a depth-first skyline search seeded from its index. Search keeps
 * per-column heights and a stack of piece codes. Run always fills the lowest column, Fits accepts
 * only placements that sit flush on the skyline, and Place raises or lowers the heights.
 * SearchLayout restarts with a new seed only when the node limit cut a search short. CheckLayout
 * decodes any layout and tests it against the rules independently of how it was built.
 */
#include "tools/blocklayouts/BlockLayouts.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace zn::blocklayouts {

namespace {

// Cells of each type and rotation from the anchor; type 6's rotation 3 is its rotation 2.
constexpr PieceCells kShapes[7][4] = {
    {{{{0, 0}, {0, 1}, {0, 2}, {1, 0}}},
     {{{-2, 0}, {-1, 0}, {0, 0}, {0, 1}}},
     {{{0, -2}, {0, -1}, {0, 0}, {-1, 0}}},
     {{{0, 0}, {1, 0}, {2, 0}, {0, -1}}}},
    {{{{0, 0}, {0, 1}, {0, 2}, {-1, 0}}},
     {{{-2, 0}, {-1, 0}, {0, 0}, {0, -1}}},
     {{{0, -2}, {0, -1}, {0, 0}, {1, 0}}},
     {{{0, 0}, {1, 0}, {2, 0}, {0, 1}}}},
    {{{{-1, 0}, {0, 0}, {1, 0}, {0, 1}}},
     {{{0, -1}, {0, 0}, {0, 1}, {-1, 0}}},
     {{{-1, 0}, {0, 0}, {1, 0}, {0, -1}}},
     {{{0, -1}, {0, 0}, {0, 1}, {1, 0}}}},
    {{{{-1, 0}, {0, 0}, {0, 1}, {1, 1}}},
     {{{-1, 0}, {-1, 1}, {0, -1}, {0, 0}}},
     {{{-1, -1}, {0, -1}, {0, 0}, {1, 0}}},
     {{{0, 0}, {0, 1}, {1, -1}, {1, 0}}}},
    {{{{-1, 0}, {0, 0}, {0, -1}, {1, -1}}},
     {{{0, -1}, {0, 0}, {1, 0}, {1, 1}}},
     {{{0, 0}, {1, 0}, {-1, 1}, {0, 1}}},
     {{{0, 0}, {0, 1}, {-1, -1}, {-1, 0}}}},
    {{{{0, -1}, {0, 0}, {0, 1}, {0, 2}}},
     {{{-2, 0}, {-1, 0}, {0, 0}, {1, 0}}},
     {{{0, -2}, {0, -1}, {0, 0}, {0, 1}}},
     {{{-1, 0}, {0, 0}, {1, 0}, {2, 0}}}},
    {{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
     {{{-1, 0}, {0, 0}, {-1, 1}, {0, 1}}},
     {{{0, -1}, {1, -1}, {0, 0}, {1, 0}}},
     {{{0, -1}, {1, -1}, {0, 0}, {1, 0}}}},
};

// Pieces of the layouts of width w: rows t - 1, t and t + 1.
constexpr int kPieceCounts[kLayoutCount] = {
    2,  4,  5,  4,  5,  6,  5,  8,  9,  9,  11, 11, 12, 14, 16, 13, 16, 17, 18, 19, 22, 22, 24, 28, 27, 31,
    35, 29, 31, 35, 36, 38, 42, 41, 45, 50, 47, 52, 58, 51, 54, 59, 60, 63, 69, 67, 72, 76, 75, 80, 85,
};

// The layouts of widths 4 and 5, as given.
const std::vector<std::uint16_t> kGivenCodes[6] = {
    {0xC080, 0xC000},
    {0x0080, 0x2040, 0xA004, 0x10C6},
    {0xC000, 0xC080, 0x4084, 0x8806, 0x7888},
    {0x0000, 0xA102, 0xC080, 0x9884},
    {0x2040, 0x0080, 0xA102, 0x3006, 0x10C6},
    {0xC080, 0x0000, 0xA102, 0x9884, 0x30C8, 0x7048},
};

// Also sizes the per-column arrays in Fits, which therefore rely on widths never exceeding it;
// widths stop at kLastWidth.
constexpr int kMaxHeight = 32;  // the anchor row has five bits
// Run calls past this abandon an attempt; SearchLayout compares nodes against it to tell a cut-off
// attempt from an exhausted one.
constexpr long kNodeLimit = 4000000;

// A small fixed generator, so that the layouts are the same with every library.
struct Lcg {
    std::uint32_t state;
    std::uint32_t Next() {
        // Unsigned arithmetic wraps modulo 2^32; the top 24 bits are returned because an LCG's low
        // bits repeat with short periods.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

struct Search {
    // budget is the number of cells that may lie at or above row `rows`. Example: index 6 is 6 x 3
    // with 5 pieces, so 20 - 18 = 2 cells.
    int width, rows, pieces, budget;
    Lcg random;
    std::vector<int> heights;
    std::vector<std::uint16_t> codes;
    long nodes = 0;

    // The piece as placed on the skyline: in each column it covers, its lowest cell sits
    // on the column's height and its cells there are contiguous.
    bool Fits(const Piece& piece, int* overhang) const {
        // Per column of the piece: lowest and highest cell row and the cell count, used to check
        // flush, gap-free contact with the skyline.
        int low[kMaxHeight], high[kMaxHeight], count[kMaxHeight];
        std::fill(low, low + width, kMaxHeight);
        std::fill(high, high + width, -1);
        std::fill(count, count + width, 0);
        *overhang = 0;
        for (const Cell& c : ShapeCells(piece.type, piece.rotation)) {
            const int x = piece.x + c.x, y = piece.y + c.y;
            if (x < 0 || x >= width || y < 0 || y >= kMaxHeight)
                return false;
            low[x] = std::min(low[x], y);
            high[x] = std::max(high[x], y);
            ++count[x];
            if (y >= rows)
                ++*overhang;
        }
        // A covered column is rejected when its lowest cell is not at the column's height, since
        // that would leave a hole or overlap. It is also rejected when its cells are not
        // contiguous, since the gap could never be filled later.
        for (int x = 0; x < width; ++x)
            if (count[x] && (low[x] != heights[x] || high[x] - low[x] + 1 != count[x]))
                return false;
        return true;
    }

    void Place(const Piece& piece, int sign) {
        for (const Cell& c : ShapeCells(piece.type, piece.rotation))
            heights[piece.x + c.x] += sign;
    }

    // overhang is the count of cells placed so far at or above row `rows`; together with budget it
    // bounds the cells wasted above the grid.
    bool Run(int overhang) {
        if (++nodes > kNodeLimit)
            return false;
        int missing = 0;
        for (int h : heights)
            missing += std::max(0, rows - h);
        const int left = pieces - static_cast<int>(codes.size());
        if (left == 0)
            return missing == 0;
        // Each piece adds at most four cells below the top, so too few pieces left to fill the
        // missing cells prunes this branch.
        if (4 * left < missing)
            return false;
        // min_element picks the leftmost of the lowest columns. Since heights only rise, each new
        // piece's bottom is at least the previous one's, which keeps CheckLayout's ordering rule.
        const int column = static_cast<int>(std::min_element(heights.begin(), heights.end()) - heights.begin());
        const int bottom = heights[column];
        // The 27 distinct shapes in an order of the generator's.
        int order[27];
        for (int i = 0; i < 27; ++i)
            order[i] = i;
        // The shuffle is redone at each node, so the order depends on the seed and on how many
        // draws came before.
        for (int i = 26; i > 0; --i)
            std::swap(order[i], order[random.Next() % static_cast<std::uint32_t>(i + 1)]);
        for (int shape : order) {
            const int type = shape / 4, rotation = shape % 4;
            // Each cell of the shape is tried as the one landing on (column, bottom). Example:
            // type 0 rotation 0 with cell {1, 0} at column 2, bottom 0 gives anchor (1, 0).
            for (const Cell& c : ShapeCells(type, rotation)) {
                const Piece piece{type, rotation, column - c.x, bottom - c.y};
                int extra = 0;
                // Negative anchors are rejected here because Encode packs x and y into unsigned
                // five-bit fields.
                if (piece.x < 0 || piece.y < 0 || !Fits(piece, &extra) || overhang + extra > budget)
                    continue;
                Place(piece, 1);
                codes.push_back(Encode(piece));
                if (Run(overhang + extra))
                    return true;
                // Undo in reverse order of the placement so heights and codes match the state
                // before this try.
                codes.pop_back();
                Place(piece, -1);
            }
        }
        return false;
    }
};

Layout SearchLayout(int index) {
    Layout layout{LayoutWidth(index), LayoutRows(index), {}};
    const int pieces = PieceCount(index);
    // The loop ends only by return or throw; each retry moves the seed by 0x10000 while the index
    // keeps the layouts' sequences apart.
    for (std::uint32_t seed = 0x426C6B73u + static_cast<std::uint32_t>(index);; seed += 0x10000u) {
        Search search{layout.width, layout.rows, pieces, 4 * pieces - layout.width * layout.rows,
                      Lcg{seed}, std::vector<int>(static_cast<std::size_t>(layout.width), 0), {}};
        if (search.Run(0)) {
            layout.codes = search.codes;
            return layout;
        }
        // A failure within the node limit means the search was exhaustive, so no other seed can
        // succeed.
        if (search.nodes <= kNodeLimit)
            throw std::runtime_error("no layout of " + std::to_string(layout.width) + " x " +
                                     std::to_string(layout.rows));
    }
}

}  // namespace

// The rotation wraps modulo 4; type is not range-checked and must be 0..6.
PieceCells ShapeCells(int type, int rotation) { return kShapes[type][rotation & 3]; }

Piece Decode(std::uint16_t code) {
    return {code >> 13, (code >> 11) & 3, (code >> 6) & 31, (code >> 1) & 31};
}

std::uint16_t Encode(const Piece& piece) {
    // Fields are not masked, so Decode returns the piece only when rotation is 0..3 and x and y
    // are 0..31.
    return static_cast<std::uint16_t>(piece.type << 13 | piece.rotation << 11 | piece.x << 6 | piece.y << 1);
}

int LayoutWidth(int index) { return index / 3 + kFirstWidth; }

int LayoutRows(int index) {
    const int w = LayoutWidth(index);
    // Example: index 4 gives w = 5, 15 / 4 = 3 and 4 + 11 - 15 = 0, so 3 rows; indices 3 and 5
    // give 2 and 4.
    return w * 3 / 4 + (index + 11 - 3 * w);
}

int PieceCount(int index) { return kPieceCounts[index]; }

std::vector<Layout> BuildLayouts() {
    std::vector<Layout> layouts;
    for (int index = 0; index < kLayoutCount; ++index) {
        if (index < 6)
            layouts.push_back({LayoutWidth(index), LayoutRows(index), kGivenCodes[index]});
        else
            layouts.push_back(SearchLayout(index));
    }
    return layouts;
}

std::string CheckLayout(const Layout& layout, int pieces) {
    const std::string name = std::to_string(layout.width) + " x " + std::to_string(layout.rows) + ": ";
    if (static_cast<int>(layout.codes.size()) != pieces)
        return name + "holds " + std::to_string(layout.codes.size()) + " pieces";
    // owner maps cell y * width + x to the index of the piece covering it, -1 when free.
    std::vector<int> owner(static_cast<std::size_t>(layout.width) * kMaxHeight, -1);
    int last_bottom = 0;
    for (std::size_t i = 0; i < layout.codes.size(); ++i) {
        const std::uint16_t code = layout.codes[i];
        const Piece piece = Decode(code);
        // Decode can yield type 7 from the top three bits, and bit 0 must be clear.
        if ((code & 1) || piece.type > 6)
            return name + "bad code " + std::to_string(code);
        int bottom = kMaxHeight;
        for (const Cell& c : ShapeCells(piece.type, piece.rotation)) {
            const int x = piece.x + c.x, y = piece.y + c.y;
            if (x < 0 || x >= layout.width || y < 0 || y >= kMaxHeight)
                return name + "piece " + std::to_string(i) + " leaves the grid";
            int& cell = owner[static_cast<std::size_t>(y) * layout.width + x];
            if (cell >= 0)
                return name + "pieces " + std::to_string(cell) + " and " + std::to_string(i) + " overlap";
            cell = static_cast<int>(i);
            bottom = std::min(bottom, y);
        }
        if (bottom < last_bottom)
            return name + "piece " + std::to_string(i) + " lies lower than the one before";
        last_bottom = bottom;
    }
    // Below `rows` every cell must be owned. In every column, owners must rise going up; last
    // holds the highest index seen, and empty cells above the grid are allowed.
    for (int x = 0; x < layout.width; ++x) {
        int last = -1;
        for (int y = 0; y < kMaxHeight; ++y) {
            const int cell = owner[static_cast<std::size_t>(y) * layout.width + x];
            if (y < layout.rows && cell < 0)
                return name + "cell " + std::to_string(x) + ", " + std::to_string(y) + " is not covered";
            if (cell >= 0 && cell < last)
                return name + "column " + std::to_string(x) + " is out of table order";
            last = std::max(last, cell);
        }
    }
    return "";
}

}  // namespace zn::blocklayouts
