// Blocks (trans22): the generated layouts against the rules, the plan (grid, ranks, starts
// and arrivals), the order list, the scene on the recording stage through the installed
// plug-in, and the sweep of the installed plug-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "effects/Blocks/CFxBlockPieces.h"
#include "effects/Blocks/CFxBlocks.h"
#include "effects/Blocks/CFxChoiceList.h"
#include "effects/Blocks/FxBlockLayouts.h"
#include "effects/Blocks/FxBlocksPlan.h"
#include "effects/Blocks/FxBlocksRows.h"
#include "effects/shared/FxSettingsGuard.h"
#include "effects/shared/testing/FxBoxFacesCheck.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "effects/testing/FxEffectHost.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxFrameCompare.h"
#include "effects/testing/FxRecordImage.h"
#include "effects/testing/FxRecordingHost.h"
#include "effects/testing/FxUnderscanSweep.h"
#include "fxcore/CFxIniFile.h"
#include "fxcore/testing/FxHostHarness.h"
#include "platform/testing/TestEnv.h"
#include "platform/user/ControlTypes.h"
#include "platform/user/User.h"
#include "ui/CFxPageBase.h"
#include "ui/FxBackground.h"

namespace {

using namespace zn::effects::testing;
using P = FxBlocksParams;

// A GridSize with no value, which the plan must still turn into width 8.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The record as InitParams leaves it. It is filled first with 0xCD, so any byte InitParams does
// not write differs from the zeros of DefaultsImage.
P Defaults() {
    P p;
    std::memset(&p, 0xCD, sizeof p);
    CFxBlocks driver;
    std::uint32_t flags = 0x1F;
    driver.InitParams(&p.header, &flags);
    return p;
}

// A 720 x 576 RGB32 format in which only the display aspect varies, since the grid's rows follow
// the aspect.
FxVideoFormat Format(float aspect) {
    FxVideoFormat f = zn::testing::FxHostHarness::Format(720, 576, FX_PIXFMT_RGB32);
    f.display_aspect = aspect;
    return f;
}

struct Plan {
    FxBlocksGrid grid;
    FxBlocksCells cells;
    std::vector<FxBlockPiece> pieces;
};

// Builds a plan in the order FxBlocksPlan needs: a guarded copy of the settings, the grid for the
// aspect, the cells from the frame's view units, then the pieces. One fixed table makes ranks and
// sides repeat.
Plan PlanOf(const P& p, float aspect = 4.0f / 3.0f) {
    const P guarded = [&] {
        P copy = p;
        FxGuardSettings(CFxBlocks::Rows(), &copy, sizeof copy);
        return copy;
    }();
    const CFxLcgTable table(1, 128, 6);
    Plan plan;
    plan.grid = FxBlocksGridOf(guarded.grid_size, aspect);
    plan.cells = FxBlocksCellsOf(FxFrameViewUnits(Format(aspect)), plan.grid);
    plan.pieces = FxBlocksPieces(guarded, plan.grid, plan.cells, table);
    return plan;
}

// --- The layouts ---------------------------------------------------------------------------

struct Cell {
    int x, y;
    // Orders cells by column, then by row, for use as a std::map key.
    bool operator<(const Cell& o) const { return x != o.x ? x < o.x : y < o.y; }
};

// The cells of a piece from the shape table's boxes.
std::vector<Cell> CellsOf(const FxBlockCode& c) {
    // Expands each of the shape's two boxes into unit cells, the lowest at the box centre less
    // (size - 1) / 2, rounded; a box of width 2 at cx 0.5 covers anchor column + 0 and + 1. This
    // reads the shape table apart from Extents, so the layout checks do not lean on the plan code.
    std::vector<Cell> cells;
    const FxBlockShape& shape = CFxBlockPieces::Shape(c.type, c.rotation);
    for (const FxBlockBox& box : {shape.a, shape.b})
        for (int i = 0; i < static_cast<int>(box.width); ++i)
            for (int j = 0; j < static_cast<int>(box.height); ++j)
                cells.push_back({c.x + static_cast<int>(std::lround(box.cx - (box.width - 1.0f) / 2.0f)) + i,
                                 c.y + static_cast<int>(std::lround(box.cy - (box.height - 1.0f) / 2.0f)) + j});
    return cells;
}

// Checks every layout: piece counts, the start table and the code format. It also checks that the
// pieces tile the grid without overlap, in an order they can land in from above.
TEST(BlocksLayouts, EveryLayoutObeysTheRules) {
    // Piece counts by width (4 first), each for rows t - 1, t and t + 1.
    const int counts[17][3] = {{2, 4, 5},    {4, 5, 6},    {5, 8, 9},    {9, 11, 11},  {12, 14, 16}, {13, 16, 17},
                               {18, 19, 22}, {22, 24, 28}, {27, 31, 35}, {29, 31, 35}, {36, 38, 42}, {41, 45, 50},
                               {47, 52, 58}, {51, 54, 59}, {60, 63, 69}, {67, 72, 76}, {75, 80, 85}};
    // Running sums of the counts: 4 x 2 has 2 pieces, 4 x 3 has 4 and 4 x 4 has 5, so the starts
    // are 0, 2, 6, 11.
    const std::vector<int> first = {0, 2, 6, 11, 15, 20, 26, 31, 39};
    EXPECT_TRUE(std::equal(first.begin(), first.end(), kFxBlockLayoutStarts));
    EXPECT_EQ(kFxBlockLayoutStarts[49], 1543);
    EXPECT_EQ(kFxBlockLayoutStarts[50], 1623);
    EXPECT_EQ(kFxBlockLayoutStarts[51], 1708);
    for (int w = 4; w <= 20; ++w)
        for (int k = 0; k < 3; ++k) {
            const int rows = w * 3 / 4 - 1 + k;
            const int index = FxBlockLayoutIndex(w, rows);
            // 3 (w - 4) + k is the header's 3 w + (rows - t) - 11 with rows = t - 1 + k.
            ASSERT_EQ(index, 3 * (w - 4) + k);
            const auto codes = FxBlockLayout(index);
            const std::string name = std::to_string(w) + " x " + std::to_string(rows);
            ASSERT_EQ(static_cast<int>(codes.size()), counts[w - 4][k]) << name;
            std::map<Cell, int> owner;
            float last_bottom = 0.0f;
            for (std::size_t i = 0; i < codes.size(); ++i) {
                // Bit 0 of each code must be zero.
                EXPECT_EQ(codes[i] & 1, 0) << name << " piece " << i;
                const FxBlockCode c = FxDecodeBlock(codes[i]);
                ASSERT_LE(c.type, 6) << name;
                const std::vector<Cell> cells = CellsOf(c);
                // Every piece covers four cells.
                ASSERT_EQ(cells.size(), 4u) << name;
                int bottom = 99;
                for (const Cell& cell : cells) {
                    EXPECT_TRUE(cell.x >= 0 && cell.x < w && cell.y >= 0) << name << " piece " << i;
                    // emplace fails on a cell already owned, so no two pieces may overlap.
                    EXPECT_TRUE(owner.emplace(cell, static_cast<int>(i)).second) << name << " piece " << i;
                    bottom = std::min(bottom, cell.y);
                }
                // Lowest rows never drop in table order, so the table runs bottom to top.
                EXPECT_GE(static_cast<float>(bottom), last_bottom) << name << " piece " << i;
                last_bottom = static_cast<float>(bottom);
            }
            for (int x = 0; x < w; ++x) {
                int last = -1;
                // 32 rows cover every 5-bit anchor row. Cells at or above rows may be owned, but
                // every cell below rows must be.
                for (int y = 0; y < 32; ++y) {
                    const auto found = owner.find({x, y});
                    if (y < rows) {
                        EXPECT_NE(found, owner.end()) << name << " cell " << x << ", " << y;
                    }
                    if (found == owner.end())
                        continue;
                    // Going up a column, the owner's table index never drops. So each piece,
                    // dropped in table order, comes down only onto earlier ones.
                    EXPECT_GE(found->second, last) << name << " column " << x;
                    last = found->second;
                }
            }
        }
    // The first six layouts code for code, as a fixed reference.
    const std::vector<std::vector<std::uint16_t>> given = {
        {0xC080, 0xC000},
        {0x0080, 0x2040, 0xA004, 0x10C6},
        {0xC000, 0xC080, 0x4084, 0x8806, 0x7888},
        {0x0000, 0xA102, 0xC080, 0x9884},
        {0x2040, 0x0080, 0xA102, 0x3006, 0x10C6},
        {0xC080, 0x0000, 0xA102, 0x9884, 0x30C8, 0x7048},
    };
    for (int i = 0; i < 6; ++i) {
        const auto codes = FxBlockLayout(i);
        EXPECT_EQ(std::vector<std::uint16_t>(codes.begin(), codes.end()), given[i]) << i;
    }
    EXPECT_TRUE(FxBlockLayout(51).empty());
    // Width 21 lies past the table; 8 rows lies outside 5..7 for width 8.
    EXPECT_EQ(FxBlockLayoutIndex(21, 15), -1);
    EXPECT_EQ(FxBlockLayoutIndex(8, 8), -1);
}

// The generated text listing must hold one line per layout in index order: width, rows, a
// separator, then the codes in hex, equal to the compiled table.
TEST(BlocksLayouts, TheTextBesideTheTableListsTheSameCodes) {
    const auto layouts = zn::testing::BinaryDir() / ZN_BLOCK_LAYOUTS_TEXT;
    std::ifstream in(layouts);
    ASSERT_TRUE(in) << layouts;
    std::string line;
    int index = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        int w = 0, rows = 0;
        char colon = 0;
        // colon takes the separator between the row count and the codes.
        words >> w >> rows >> colon;
        EXPECT_EQ(FxBlockLayoutIndex(w, rows), index) << line;
        std::vector<std::uint16_t> codes;
        std::string word;
        while (words >> word)
            codes.push_back(static_cast<std::uint16_t>(std::stoul(word, nullptr, 16)));
        const auto table = FxBlockLayout(index);
        EXPECT_EQ(codes, std::vector<std::uint16_t>(table.begin(), table.end())) << line;
        ++index;
    }
    // The listing must hold exactly one line per layout, 51 in all.
    EXPECT_EQ(index, kFxBlockLayoutCount);
}

// --- Settings and plan -----------------------------------------------------------------------

FxRecordImage DefaultsImage() {
    // The header starts with the record size 2420 and the 372 used bytes; everything not put here
    // must be zero.
    FxRecordImage image(sizeof(P));
    image.Put<std::uint16_t>(0, 2420);
    image.Put<std::uint16_t>(2, 372);
    // GridSize 8, PushDownSpeed 70 and FallingHeight 30 at offsets 8, 12 and 16. Order stays 0,
    // bottom up.
    image.Floats(8, {8.0f, 70.0f, 30.0f});
    // Source 2 is FX_BLOCKS_FROM_ABOVE.
    image.Put<std::uint32_t>(20, 2);
    image.Floats(28, {20.0f});
    // edge_controls is 1; edge_bmp_enable and the path stay zero.
    image.Put<std::uint32_t>(32, 1);
    // Edge colour 0.7 grey with alpha 1, then EdgeHeight 40 at offset 320.
    image.Floats(304, {0.7f, 0.7f, 0.7f, 1.0f, 40.0f});
    // The light group's defaults with LightSpecular 10.
    image.Floats(324, {50.0f});
    image.Put<std::uint32_t>(328, 1);
    image.Floats(332, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    image.Floats(360, {10.0f});
    return image;
}

TEST(BlocksSettings, DefaultsRowsAndTheGuard) {
    const P p = Defaults();
    const std::vector<std::uint8_t> image = DefaultsImage().Bytes();
    // Because Defaults starts from 0xCD, a match shows that InitParams writes every byte, zeros
    // included.
    EXPECT_EQ(std::memcmp(&p, image.data(), sizeof p), 0);
    for (const std::string& fault : FxSettingRowFaults(kFxBlocksRows, &p, sizeof p))
        ADD_FAILURE() << fault;
    for (const std::string& fault : FxHostileGuardFaults(kFxBlocksRows, p))
        ADD_FAILURE() << fault;
    CFxBlocks driver;
    EXPECT_EQ(driver.DeclareParams(nullptr, nullptr), 4);
    EXPECT_EQ(driver.GetParamSize(), 2420u);

    // The checked copy: the width, a source past the table, an order from a bad preset.
    const std::pair<float, int> widths[] = {{8.9f, 8}, {3.0f, 4}, {25.0f, 20}, {kNaN, 8}, {20.0f, 20}, {4.0f, 4}};
    for (auto [size, w] : widths) {
        P q = p;
        q.grid_size = size;
        EXPECT_EQ(PlanOf(q).grid.width, w) << size;
    }
    P q = p;
    // Source 9 lies past FX_BLOCKS_FROM_ANY and order is all ones. The guard puts both back to
    // their defaults and holds edge height and falling height to 0..100.
    q.source = 9;
    q.order = 0xFFFFFFFF;
    q.edge_height = 250.0f;
    q.falling_height = -4.0f;
    FxGuardSettings(CFxBlocks::Rows(), &q, sizeof q);
    EXPECT_EQ(q.source, 2u);
    EXPECT_EQ(q.order, 0u);
    EXPECT_EQ(q.edge_height, 100.0f);
    EXPECT_EQ(q.falling_height, 0.0f);
}

TEST(BlocksPlan, RowsAndPiecesForTheAspect) {
    struct Case {
        float aspect, grid_size;
        int rows, pieces;
    };
    // Width 8: 4/3 meets 8/6 exactly, giving 6 rows and 14 pieces; at 16/9, 8/5 is nearer, giving
    // 5 rows and 12 pieces. Width 20 at 4/3 meets t 15 exactly, giving 80 pieces.
    const Case cases[] = {{4.0f / 3.0f, 8, 6, 14}, {16.0f / 9.0f, 8, 5, 12}, {4.0f / 3.0f, 20, 15, 80}};
    for (const Case& c : cases) {
        P p = Defaults();
        p.grid_size = c.grid_size;
        const Plan plan = PlanOf(p, c.aspect);
        EXPECT_EQ(plan.grid.rows, c.rows) << c.aspect << " " << c.grid_size;
        EXPECT_EQ(plan.pieces.size(), static_cast<std::size_t>(c.pieces)) << c.aspect << " " << c.grid_size;
    }
}

TEST(BlocksPlan, EveryOrderRanksEachPieceOnce) {
    // Orders 0..4, plus 7, which lies outside the list and falls back to table order.
    for (std::uint32_t order : {0u, 1u, 2u, 3u, 4u, 7u}) {
        P p = Defaults();
        p.order = order;
        const Plan plan = PlanOf(p);
        std::set<int> ranks;
        for (const FxBlockPiece& piece : plan.pieces)
            ranks.insert(piece.rank);
        // A set as large as the piece list means no rank repeats; with ends 0 and n - 1, the ranks
        // are exactly 0..n - 1.
        ASSERT_EQ(ranks.size(), plan.pieces.size()) << order;
        EXPECT_EQ(*ranks.begin(), 0) << order;
        EXPECT_EQ(*ranks.rbegin(), static_cast<int>(plan.pieces.size()) - 1) << order;
        const auto& pc = plan.pieces;
        for (std::size_t i = 0; i < pc.size(); ++i)
            for (std::size_t j = 0; j < pc.size(); ++j) {
                // Only strictly ordered pairs are checked; pieces on the same column or row may
                // rank either way.
                if (order == 2 && pc[i].x < pc[j].x) {
                    EXPECT_LT(pc[i].rank, pc[j].rank);
                }
                if (order == 3 && pc[i].x > pc[j].x) {
                    EXPECT_LT(pc[i].rank, pc[j].rank);
                }
                if (order == 4 && pc[i].y > pc[j].y) {
                    EXPECT_LT(pc[i].rank, pc[j].rank);
                }
            }
        if (order == 0 || order == 7) {
            for (std::size_t i = 0; i < pc.size(); ++i)
                EXPECT_EQ(pc[i].rank, static_cast<int>(i)) << order;
        }
    }
    // The fall keeps table order whatever the order says.
    P p = Defaults();
    p.source = FX_BLOCKS_FALL;
    p.order = FX_BLOCKS_RANDOM;
    const Plan plan = PlanOf(p);
    for (std::size_t i = 0; i < plan.pieces.size(); ++i)
        EXPECT_EQ(plan.pieces[i].rank, static_cast<int>(i));
}

TEST(BlocksPlan, ArrivalsStartsAndThePushDown) {
    // BlockOffset 0: every flying piece arrives at 1.
    for (std::uint32_t source = 2; source <= 7; ++source) {
        P p = Defaults();
        p.source = source;
        p.block_offset = 0.0f;
        // Spread 0 makes the arrival (0 + 1) / (0 + 1) for every rank, for sources 2..7 alike.
        for (const FxBlockPiece& piece : PlanOf(p).pieces)
            EXPECT_FLOAT_EQ(piece.arrival, 1.0f) << source;
    }
    // BlockOffset 20 from above: the first at 1/6, the last at 1.
    {
        // With the defaults, BlockOffset 20 gives spread 5, so rank 0 arrives at 1/6.
        const Plan plan = PlanOf(Defaults());
        float first = 2.0f, last = -1.0f;
        for (const FxBlockPiece& piece : plan.pieces) {
            first = std::min(first, piece.arrival);
            last = std::max(last, piece.arrival);
            if (piece.rank == 0) {
                EXPECT_FLOAT_EQ(piece.arrival, 1.0f / 6.0f);
            }
        }
        EXPECT_FLOAT_EQ(first, 1.0f / 6.0f);
        EXPECT_FLOAT_EQ(last, 1.0f);
        // Above the grid, in front of the picture: FallingHeight 30, EdgeHeight 40.
        const FxBlockPiece& p0 = plan.pieces[0];
        EXPECT_EQ(p0.start.x, 0.0f);
        // c0 = 10.5 × 30 = 315 and d = 40 × 3.4 = 136; rank 0 has e = 1.
        EXPECT_FLOAT_EQ(p0.start.z, -(315.0f + 136.0f));
        // Cells are 480 / 6 = 80 high, the top margin is 0 in a full frame, and vy b = 480 ×
        // 0.105.
        EXPECT_FLOAT_EQ(p0.start.y, p0.final.y + 80.0f * (6.0f - p0.bottom) - 480.0f * 0.105f);
    }
    // The fall: e_i = ((rows - bottom) + i BlockOffset / 4) J, over the largest.
    {
        P p = Defaults();
        p.source = FX_BLOCKS_FALL;
        const Plan plan = PlanOf(p);
        std::vector<float> e;
        for (std::size_t i = 0; i < plan.pieces.size(); ++i)
            e.push_back((6.0f - plan.pieces[i].bottom + static_cast<float>(i) * 5.0f) * 80.0f);
        const float largest = *std::max_element(e.begin(), e.end());
        for (std::size_t i = 0; i < plan.pieces.size(); ++i) {
            const FxBlockPiece& piece = plan.pieces[i];
            EXPECT_FLOAT_EQ(piece.start.y - piece.final.y, e[i]) << i;
            EXPECT_FLOAT_EQ(piece.start.x, piece.final.x) << i;
            // 40 × 3.4 in front of the picture, for every piece.
            EXPECT_FLOAT_EQ(piece.start.z, -136.0f) << i;
            EXPECT_FLOAT_EQ(piece.arrival, e[i] / largest) << i;
        }
    }
    // Nearest side: by the anchor cell and the diagonals; 3 right, 1 below, 0 above, 2 left.
    {
        P p = Defaults();
        p.source = FX_BLOCKS_FROM_NEAREST;
        for (const FxBlockPiece& piece : PlanOf(p).pieces) {
            const int x = piece.x, y = piece.y;
            // The plan's diagonal rule on a 6-row grid.
            const int side = y < x ? (x >= 6 - y ? 3 : 1) : (x >= 6 - y ? 0 : 2);
            const float dx = piece.start.x - piece.final.x, dy = piece.start.y - piece.final.y;
            switch (side) {
            case 0:
                EXPECT_GT(dy, 0.0f) << x << "," << y;
                // Vertical starts lie at x 0.
                EXPECT_EQ(piece.start.x, 0.0f);
                break;
            case 1:
                EXPECT_LT(dy, 0.0f) << x << "," << y;
                EXPECT_EQ(piece.start.x, 0.0f);
                break;
            case 2:
                EXPECT_LT(dx, 0.0f) << x << "," << y;
                EXPECT_EQ(dy, 0.0f);
                break;
            default:
                EXPECT_GT(dx, 0.0f) << x << "," << y;
                EXPECT_EQ(dy, 0.0f);
                break;
            }
        }
    }
    // Appearing pieces wait at the grid's centre, at depth 0.
    {
        P p = Defaults();
        p.source = FX_BLOCKS_APPEAR;
        for (const FxBlockPiece& piece : PlanOf(p).pieces) {
            EXPECT_EQ(piece.start.x, 0.0f);
            EXPECT_EQ(piece.start.z, 0.0f);
            // Fourteen pieces arrive at rank / 13, rank 0 at 0.
            EXPECT_FLOAT_EQ(piece.arrival, static_cast<float>(piece.rank) / 13.0f);
        }
    }
    const float k0 = FxBlocksPushDown(70.0f);
    // (100.5 - 70) × 0.0015.
    EXPECT_NEAR(k0, 0.04575f, 1e-6f);
    // k0 / (1 + k0) is where a slab that arrived at 0 lies flat, by the formula beside
    // FxBlocksPushDown.
    EXPECT_NEAR(k0 / (1.0f + k0), 0.043748f, 1e-6f);
    EXPECT_NEAR(FxBlocksPushDown(100.0f), 0.00075f, 1e-7f);
}

// --- The order list ---------------------------------------------------------------------------

class BlocksChoiceListTest : public ::testing::Test {
protected:
    // A page that counts the change notices the list sends it and gives the host window as its
    // own.
    class Owner : public CFxPageBase {
    public:
        LRESULT DialogProc(HWND, UINT message, WPARAM wparam, LPARAM) override {
            if (message == WM_COMMAND && LOWORD(wparam) == FX_CMD_CHANGED)
                ++changes;
            return 0;
        }
        HWND GetWindow() const override { return host; }
        HWND host = nullptr;
        int changes = 0;
    };

    // Binds a list to OrderID at the order's offset and loads its items from string 7. The loader
    // gives the three lines a, b and c, clipped to the buffer.
    void SetUp() override {
        m_params = Defaults();
        m_view.base = reinterpret_cast<std::uint8_t*>(&m_params);
        m_list = new CFxChoiceList("OrderID", &m_owner, IDC_TRANS22_ORDER, ZN_OFFSET(P, order));
        m_list->LoadItems(7, [](UINT, char* buffer, int size) {
            const char text[] = "a\nb\nc";
            std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text);
            return std::min(size - 1, static_cast<int>(sizeof text) - 1);
        });
    }
    void TearDown() override {
        m_list->DeleteThis();
        if (m_owner.host)
            DestroyWindow(m_owner.host);
    }
    // Makes a popup host, not shown, with a drop-down combo under the order's control id. It then
    // sends WM_INITDIALOG so the list finds and fills the combo.
    void Open() {
        m_owner.host = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        CreateWindowEx(0, WC_COMBOBOX, "", WS_CHILD | CBS_DROPDOWNLIST, 10, 10, 120, 100, m_owner.host,
                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_TRANS22_ORDER)), nullptr, nullptr);
        m_list->OnDialogMessage(&m_view, m_owner.host, WM_INITDIALOG, 0, 0);
    }
    LRESULT Combo(UINT message, WPARAM wparam = 0) {
        return SendMessage(m_list->GetControlWindow(), message, wparam, 0);
    }

    P m_params;
    FxSettingsView m_view;
    Owner m_owner;
    CFxChoiceList* m_list = nullptr;
};

TEST_F(BlocksChoiceListTest, ItemsFromTheStringAndALongStringGrowsTheBuffer) {
    // Items split at each newline; index 3 is past the last and gives null.
    EXPECT_EQ(m_list->GetCount(), 3u);
    EXPECT_STREQ(m_list->GetItem(0), "a");
    EXPECT_STREQ(m_list->GetItem(2), "c");
    EXPECT_EQ(m_list->GetItem(3), nullptr);

    const std::string long_text(3000, 'x');
    std::vector<int> sizes;
    // A 3000-character string with no newline. While cut short, the loader fills each buffer and
    // returns size - 1, and the buffer grows by 1024 until 3072 holds the text.
    m_list->LoadItems(7, [&](UINT, char* buffer, int size) {
        sizes.push_back(size);
        const int n = std::min(size - 1, static_cast<int>(long_text.size()));
        std::memcpy(buffer, long_text.data(), static_cast<std::size_t>(n));
        buffer[n] = 0;
        return n;
    });
    EXPECT_EQ(sizes, (std::vector<int>{1024, 2048, 3072}));
    // With no newline, there is one item of all 3000 characters.
    EXPECT_EQ(m_list->GetCount(), 1u);
    EXPECT_EQ(std::strlen(m_list->GetItem(0)), 3000u);
}

TEST_F(BlocksChoiceListTest, SelectionFollowsTheSettingAndOnlySelEndOkStores) {
    // Order 1 is set before the control exists; opening must select item 1.
    m_params.order = 1;
    Open();
    ASSERT_NE(m_list->GetControlWindow(), nullptr);
    EXPECT_EQ(Combo(CB_GETCOUNT), 3);
    EXPECT_EQ(Combo(CB_GETCURSEL), 1);

    Combo(CB_SETCURSEL, 2);
    const WPARAM ok = MAKEWPARAM(IDC_TRANS22_ORDER, CBN_SELENDOK);
    // Only CBN_SELENDOK stores. Selection change, close-up and cancel return 0 and leave both the
    // setting and the notice count alone.
    for (WORD code : {WORD{CBN_SELCHANGE}, WORD{CBN_CLOSEUP}, WORD{CBN_SELENDCANCEL}})
        EXPECT_EQ(m_list->OnCommand(&m_view, m_owner.host, MAKEWPARAM(IDC_TRANS22_ORDER, code), 0), 0);
    EXPECT_EQ(m_params.order, 1u);
    EXPECT_EQ(m_owner.changes, 0);
    // Stores the new selection, 2, and tells the page once.
    EXPECT_EQ(m_list->OnCommand(&m_view, m_owner.host, ok, 0), 1);
    EXPECT_EQ(m_params.order, 2u);
    EXPECT_EQ(m_owner.changes, 1);
    // The same selection again tells nothing.
    EXPECT_EQ(m_list->OnCommand(&m_view, m_owner.host, ok, 0), 1);
    EXPECT_EQ(m_owner.changes, 1);

    // A bare refresh leaves the selection; a change notice moves it.
    m_params.order = 0;
    m_list->Refresh(&m_view, m_owner.host);
    EXPECT_EQ(Combo(CB_GETCURSEL), 2);
    // OnChanged returns 0 and moves the selection to the setting's 0.
    EXPECT_EQ(m_list->OnChanged(&m_view, m_owner.host), 0);
    EXPECT_EQ(Combo(CB_GETCURSEL), 0);
}

// A preset OrderID of 7, past the three items, must load as 0xFFFFFFFF and show as the last item;
// a later valid 2 loads as it is.
TEST_F(BlocksChoiceListTest, APresetValuePastTheItemsLoadsAsAllOnesAndShowsTheLast) {
    zn::testing::ScopedTempDir dir;
    const std::filesystem::path file = dir.Path() / "Blocks.FIP";
    {
        std::ofstream out(file, std::ios::binary);
        // An ini section P with one key, in CR LF lines.
        out << "[P]\r\nOrderID=7\r\n";
    }
    Open();
    {
        CFxIniFile stream(file.string().c_str(), "P");
        m_list->LoadValue(&stream, &m_params.order);
    }
    EXPECT_EQ(m_params.order, 0xFFFFFFFFu);
    m_list->OnChanged(&m_view, m_owner.host);
    EXPECT_EQ(Combo(CB_GETCURSEL), 2);
    {
        std::ofstream out(file, std::ios::binary);
        out << "[P]\r\nOrderID=2\r\n";
    }
    CFxIniFile stream(file.string().c_str(), "P");
    m_list->LoadValue(&stream, &m_params.order);
    EXPECT_EQ(m_params.order, 2u);
}

// --- The scene on the recording stage ---------------------------------------------------------

struct Rect {
    float x0, y0, x1, y1;
    float Area() const { return (x1 - x0) * (y1 - y0); }
};

// The pieces' faces and walls come as quads, four vertices and two triangles each,
// several to a draw: each quad is a part on its own; any other draw is one part.
struct DrawnPart {
    const FxRecordedDraw* draw;
    std::size_t first, count;
};

// Splits the stage's draws into parts: box-face draws into their 4-vertex quads, and every other
// draw with vertices as one whole part. Draws without vertices are skipped.
std::vector<DrawnPart> Parts(const CFxRecordingStage& stage) {
    std::vector<DrawnPart> parts;
    for (const FxRecordedDraw& d : stage.Draws()) {
        if (!d.HasVertices() || d.vertex_count == 0)
            continue;
        if (!FxDrawsBoxFaces(d)) {
            parts.push_back({&d, 0, d.vertex_count});
            continue;
        }
        for (std::size_t q = 0; q < d.vertex_count; q += 4)
            parts.push_back({&d, q, 4});
    }
    return parts;
}

struct Drawn {
    std::vector<Rect> faces;
    std::vector<std::array<float, 2>> wall_depths;  // z range of each wall
};

// The faces (flat parts in the picture plane smaller than the frame) and the walls (parts
// across depth) of the last frame, in world units.
Drawn Classify(const CFxRecordingStage& stage, float frame_area) {
    // A part spanning more than 0.01 in z is a wall. A flat part at z 0 is a face unless it covers
    // 90% of the frame or more, which leaves full-frame pictures out.
    Drawn drawn;
    for (const DrawnPart& part : Parts(stage)) {
        Rect r{1e9f, 1e9f, -1e9f, -1e9f};
        float z0 = 1e9f, z1 = -1e9f;
        for (std::size_t i = part.first; i < part.first + part.count; ++i) {
            const auto w = part.draw->WorldPosition(i);
            r.x0 = std::min(r.x0, w[0]);
            r.x1 = std::max(r.x1, w[0]);
            r.y0 = std::min(r.y0, w[1]);
            r.y1 = std::max(r.y1, w[1]);
            z0 = std::min(z0, w[2]);
            z1 = std::max(z1, w[2]);
        }
        if (z1 - z0 > 0.01f)
            drawn.wall_depths.push_back({z0, z1});
        else if (std::fabs(z0) < 0.01f && r.Area() < 0.9f * frame_area)
            drawn.faces.push_back(r);
    }
    return drawn;
}

TEST(BlocksStage, AtTheEndTheFacesTileTheActiveAreaWithTheWallsBehind) {
    // Slabs at EdgeHeight 40, then flat pieces.
    for (float edge : {40.0f, 0.0f}) {
        FxRecordingHost host("trans22");
        ASSERT_TRUE(host.Load());
        host.P<P>().edge_height = edge;
        ASSERT_EQ(host.Prepare(), 0u);
        ASSERT_EQ(host.Render(1.0f), 0u);
        EXPECT_FALSE(host.Stage().AnyNanVertex());
        // The frame in scene units.
        const float W = 640.0f, H = 480.0f;
        const Drawn drawn = Classify(host.Stage(), W * H);
        float area = 0.0f;
        for (std::size_t i = 0; i < drawn.faces.size(); ++i) {
            const Rect& a = drawn.faces[i];
            area += a.Area();
            EXPECT_TRUE(a.x0 > -W / 2 - 0.01f && a.x1 < W / 2 + 0.01f && a.y0 > -H / 2 - 0.01f && a.y1 < H / 2 + 0.01f)
                << edge << " face " << i;
            for (std::size_t j = 0; j < i; ++j) {
                const Rect& b = drawn.faces[j];
                const float ox = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
                const float oy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
                // Faces may touch, but must not overlap by more than 0.01 on both axes.
                EXPECT_FALSE(ox > 0.01f && oy > 0.01f) << edge << " faces " << j << " and " << i;
            }
        }
        // Faces inside the frame that do not overlap and sum to its area tile it completely.
        EXPECT_NEAR(area, W * H, 1.0f) << edge;
        if (edge == 0.0f) {
            EXPECT_TRUE(drawn.wall_depths.empty());
        } else {
            // Walls seen only from inside the slab are left out; the others stay.
            EXPECT_GE(drawn.wall_depths.size(), drawn.faces.size() / 2);
            for (const auto& [z0, z1] : drawn.wall_depths) {
                EXPECT_GE(z0, 0.0f);
                // Walls lie behind the picture plane, no deeper than 40 × 3.4 = 136 plus slack.
                EXPECT_LE(z1, 136.1f);
            }
        }
    }
}

TEST(BlocksStage, AtTheStartNoFaceIsInView) {
    // Every source with slabs, and flat pieces that appear (the first would arrive at 0).
    for (std::uint32_t source = 0; source <= 8; ++source) {
        FxRecordingHost host("trans22");
        ASSERT_TRUE(host.Load());
        // Loop value 8 runs FX_BLOCKS_APPEAR with EdgeHeight 0.
        host.P<P>().source = source == 8 ? FX_BLOCKS_APPEAR : source;
        if (source == 8)
            host.P<P>().edge_height = 0.0f;
        ASSERT_EQ(host.Prepare(), 0u);
        ASSERT_EQ(host.Render(0.0f), 0u);
        // Each piece's face or wall as the eye at z = -1500 sees it through the frame 640 x 480
        // at z = 0; the backdrop (at 750) and the ring (as large as the frame) left out.
        int in_view = 0;
        for (const DrawnPart& part : Parts(host.Stage())) {
            Rect r{1e9f, 1e9f, -1e9f, -1e9f}, world{1e9f, 1e9f, -1e9f, -1e9f};
            bool backdrop = true;
            for (std::size_t i = part.first; i < part.first + part.count; ++i) {
                const auto w = part.draw->WorldPosition(i);
                backdrop = backdrop && std::fabs(w[2] - 750.0f) < 0.01f;
                // Perspective from the eye at -1500 onto z = 0. A point at z = -451 scales by 1500
                // / 1049, about 1.43, so pieces in front look larger.
                const float s = 1500.0f / (w[2] + 1500.0f);
                r = {std::min(r.x0, w[0] * s), std::min(r.y0, w[1] * s), std::max(r.x1, w[0] * s),
                     std::max(r.y1, w[1] * s)};
                world = {std::min(world.x0, w[0]), std::min(world.y0, w[1]), std::max(world.x1, w[0]),
                         std::max(world.y1, w[1])};
            }
            // Skips the backdrop and any part as large as the frame.
            if (backdrop || world.Area() >= 640.0f * 480.0f - 1.0f)
                continue;
            const float ox = std::min(r.x1, 320.0f) - std::max(r.x0, -320.0f);
            const float oy = std::min(r.y1, 240.0f) - std::max(r.y0, -240.0f);
            // A part counts only when its projection overlaps the 640 x 480 frame by more than
            // 0.01 on both axes.
            if (ox > 0.01f && oy > 0.01f)
                ++in_view;
        }
        EXPECT_EQ(in_view, 0) << "source " << source;
    }
}

TEST(BlocksStage, AnEdgeBitmapThatFailsGivesColourWallsAndTheSettingStays) {
    // A path with no file behind it: the walls must still draw, untextured, and the setting must
    // stay on.
    FxRecordingHost host("trans22");
    ASSERT_TRUE(host.Load());
    host.P<P>().edge_bmp_enable = 1;
    // A backslash path, as stored data may hold it.
    std::strcpy(host.P<P>().edge_bmp, ".\\Artwork\\NoSuchEdge.bmp");
    ASSERT_EQ(host.Prepare(), 0u);
    ASSERT_EQ(host.Render(0.5f), 0u);
    int walls = 0;
    for (const DrawnPart& part : Parts(host.Stage())) {
        float z0 = 1e9f, z1 = -1e9f;
        for (std::size_t i = part.first; i < part.first + part.count; ++i) {
            z0 = std::min(z0, part.draw->WorldPosition(i)[2]);
            z1 = std::max(z1, part.draw->WorldPosition(i)[2]);
        }
        // Parts across depth are walls.
        if (z1 - z0 > 0.01f) {
            ++walls;
            EXPECT_EQ(part.draw->texture_count, 0u);
        }
    }
    EXPECT_GT(walls, 0);
    EXPECT_EQ(host.P<P>().edge_bmp_enable, 1u);
}

// --- The installed plug-in -------------------------------------------------------------------------

FxSweepPlugin Trans22() {
    // The sweep's view of trans22: its module, at least 8 presets, reverse set, and the fields its
    // rows list.
    FxSweepPlugin plugin;
    plugin.module = "trans22";
    plugin.min_presets = 8;
    plugin.reverse = true;
    plugin.fields = FxSweepFieldsOf(kFxBlocksRows);
    return plugin;
}
const FxSweepPlugin kTrans22 = Trans22();

ZN_EFFECT_SWEEP_TESTS(Trans22, kTrans22)

TEST(Trans22Deliverable, IdentityAndDefaultsByteForByte) {
    // The expected identity: names, category, version 1.0 and flags 62, checked together with the
    // defaults image byte for byte.
    FxEffectInfo want{};
    std::strcpy(want.display_name, "积木");
    std::strcpy(want.internal_name, "Blocks");
    std::strcpy(want.category, "标准");
    want.version_major = 1;
    want.version_minor = 0;
    want.flags = 62;
    FxExpectIdentityAndDefaults(kTrans22, want, DefaultsImage().Bytes());
}

TEST(Trans22Deliverable, PresetsKeepEveryField) {
    // Sets fields away from their defaults, including the bitmap path and one colour channel; the
    // preset round trip must keep them.
    FxExpectPresetKeeps(kTrans22, [](void* record) {
        auto* p = static_cast<P*>(record);
        p->grid_size = 13.0f;
        p->source = FX_BLOCKS_FROM_ANY;
        p->order = FX_BLOCKS_TOP_DOWN;
        p->edge_bmp_enable = 1;
        std::strcpy(p->edge_bmp, "./Artwork/Edge.bmp");
        p->edge_color[1] = 0.25f;
    });
}

// A centred area, and one in the top-left corner (the ring's window and the cells off the
// centre on both axes).
TEST(Trans22Render, DefaultsWithAnUnderscanAreaGoFromAToB) {
    // The default area, then a 600 x 480 area at 0, 0 in a 720 x 576 frame.
    FxSweepUnderscan(kTrans22);
    FxSweepUnderscan(kTrans22, {720, 576, 4.0f / 3.0f, 0, 0, 600, 480});
}

// Walls with the edge bitmap (written with '\\' as stored data may hold it) go from A to B
// too and look other than colour walls.
TEST(Trans22Render, EdgeBitmapWalls) {
    FxEffectHost host("trans22");
    ASSERT_NO_FATAL_FAILURE(FxSweepLoad(kTrans22, host));
    std::vector<std::uint8_t> block = host.Defaults();
    // Each edit to the block is followed by FxReseal before use.
    FxParamsOf<P>(block).edge_bmp_enable = 1;
    std::strcpy(FxParamsOf<P>(block).edge_bmp, kFxDefaultBackgroundBitmap);
    FxParamsOf<P>(block).edge_height = 100.0f;
    FxReseal(block);
    // Sweeps the bitmap walls at RGB24 under the name edge-bitmap.
    FxSweepBlock(kTrans22, host, block, FX_PIXFMT_RGB24, "edge-bitmap", {50});

    // The same block with the bitmap off, for comparison at t 0.5.
    std::vector<std::uint8_t> colour = block;
    FxParamsOf<P>(colour).edge_bmp_enable = 0;
    FxReseal(colour);
    host.Pictures(FX_PIXFMT_RGB24, 720, 576, 4.0f / 3.0f);
    FxPackedFrame frames[2];
    for (int i = 0; i < 2; ++i) {
        std::vector<std::uint8_t>& b = i == 0 ? block : colour;
        ASSERT_EQ(host.Prepare(b), 0u);
        ASSERT_EQ(host.Render(b, 0.5f), 0u);
        frames[i] = FxPack(host.Out());
        host.Unprepare();
    }
    // Under 99% of the two frames may agree, so the bitmap changes how the walls look.
    EXPECT_LT(FxCompare(frames[0], frames[1]).within, 0.99);
}

}  // namespace
