/*
 * Builds the 64-row combiner table that FxStageCombinerTable hands out, at compile time. Every row
 * starts with all four cells undefined, then each row listed in kDefined replaces the row at its
 * code. A caller forms the index with FxBlendCode: two stages with stage codes 1 and 2 and no
 * global bits give 1 | 2 << 3 = 17. In row 17 the stage 0 alpha cell {2, 1, 2} selects argument 1,
 * the texture.
 */
#include "stages/d3d7/FxStageCombiner.h"

namespace {

// The filler for every cell that no defined row supplies, including the stage 1 cells of rows that
// use one device stage.
constexpr FxCombinerCell kUndefined{1, 1, kFxCombineUndefined};

// Pairs a six-bit blend code with its row, so kDefined lists only the codes that have a combiner.
struct DefinedRow {
    std::uint8_t code;
    FxCombinerRow row;
};

// Each cell: argument 1, argument 2, operation (2 select 1, 3 select 2, 4 modulate, 14
// blend by factor alpha). Arguments: 0 diffuse, 1 current, 2 texture, 3 factor.
constexpr DefinedRow kDefined[] = {
    {0, {{2, 1, 3}, {2, 1, 3}, kUndefined, kUndefined}},
    {1, {{2, 1, 3}, {2, 1, 2}, kUndefined, kUndefined}},
    {2, {{2, 1, 4}, {2, 1, 2}, kUndefined, kUndefined}},
    {3, {{2, 0, 4}, {2, 1, 2}, kUndefined, kUndefined}},
    {10, {{2, 1, 2}, {2, 1, 3}, {2, 1, 3}, {2, 1, 2}}},
    {11, {{2, 1, 2}, {2, 1, 2}, {2, 1, 3}, {2, 1, 4}}},
    {13, {{1, 1, 255}, {2, 1, 2}, {1, 1, 255}, {2, 3, 4}}},
    {14, {{2, 1, 2}, {1, 1, 255}, {2, 1, 3}, {3, 1, 4}}},
    {15, {{2, 1, 2}, {2, 3, 4}, {2, 1, 3}, {2, 1, 4}}},
    {16, {{1, 1, 255}, {1, 1, 255}, {2, 1, 2}, {1, 1, 255}}},
    {17, {{2, 1, 3}, {2, 1, 2}, {2, 0, 4}, {2, 1, 3}}},
    {18, {{2, 1, 2}, {1, 1, 255}, {2, 1, 14}, {1, 1, 255}}},
    {19, {{2, 1, 2}, {2, 1, 2}, {2, 1, 4}, {2, 1, 3}}},
    {21, {{1, 1, 255}, {2, 3, 253}, {2, 1, 2}, {2, 1, 3}}},
    {22, {{2, 0, 4}, {2, 0, 4}, {2, 1, 14}, {1, 1, 255}}},
    {23, {{2, 1, 2}, {2, 3, 4}, {2, 1, 4}, {2, 1, 3}}},
    {24, {{1, 1, 255}, {1, 1, 255}, {2, 1, 2}, {2, 1, 2}}},
    {25, {{1, 1, 255}, {2, 1, 2}, {2, 1, 2}, {2, 1, 4}}},
    {26, {{2, 1, 2}, {1, 1, 255}, {2, 1, 4}, {2, 1, 3}}},
    {27, {{2, 1, 2}, {2, 1, 2}, {2, 1, 4}, {2, 1, 4}}},
    {32, {{2, 0, 3}, {2, 0, 3}, kUndefined, kUndefined}},
    {33, {{2, 1, 3}, {2, 0, 4}, kUndefined, kUndefined}},
    {34, {{2, 0, 4}, {2, 0, 3}, kUndefined, kUndefined}},
    {35, {{2, 0, 4}, {2, 0, 4}, kUndefined, kUndefined}},
    {42, {{2, 1, 2}, {1, 1, 255}, {2, 1, 3}, {2, 0, 4}}},
    {43, {{2, 1, 2}, {2, 0, 4}, {2, 1, 3}, {2, 1, 4}}},
    {44, {{2, 1, 2}, {2, 1, 3}, {2, 1, 2}, {2, 0, 4}}},
    {46, {{2, 1, 2}, {3, 1, 2}, {2, 1, 3}, {2, 0, 4}}},
    {47, {{2, 1, 2}, {2, 3, 4}, {2, 1, 3}, {2, 0, 4}}},
    {48, {{1, 1, 255}, {1, 1, 255}, {2, 1, 2}, {2, 0, 3}}},
    {49, {{2, 1, 3}, {2, 0, 4}, {2, 0, 4}, {2, 1, 3}}},
    {50, {{2, 1, 2}, {1, 1, 255}, {2, 1, 14}, {2, 0, 3}}},
    {51, {{2, 1, 2}, {1, 1, 255}, {2, 1, 4}, {2, 0, 4}}},
    {53, {{1, 1, 255}, {2, 3, 4}, {2, 1, 2}, {1, 0, 4}}},
    {54, {{2, 1, 2}, {1, 3, 3}, {2, 1, 4}, {2, 1, 3}}},
};

// Each listed code must be below 64, since an index past the array is not allowed in this constant
// evaluation and stops compilation. A code listed twice keeps its later row.
constexpr FxCombinerTable BuildTable() {
    FxCombinerTable table{};
    for (auto& row : table)
        row = {kUndefined, kUndefined, kUndefined, kUndefined};
    for (const auto& defined : kDefined)
        table[defined.code] = defined.row;
    return table;
}

constexpr FxCombinerTable kTable = BuildTable();

}  // namespace

const FxCombinerTable& FxStageCombinerTable() { return kTable; }
