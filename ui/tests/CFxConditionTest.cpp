/*
 * Tests condition evaluation against a block of settings. Each table case builds a condition tree,
 * fills a SettingsCFxConditionTest, points an FxSettingsView at it and compares Evaluate with the
 * expected 0 or 1. Byte, range and file conditions read their field at a byte offset from the
 * view's base. Fixed conditions linked by SetAlternative and SetNext show alternatives joining as
 * OR and the next link as AND. A second test checks that a condition shared by two trees lives
 * until its last link is released.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>

#include "platform/testing/TestEnv.h"
#include "ui/CFxCondition.h"

namespace {

// SettingsCFxConditionTest of a test effect: a byte, a float and a file name.
struct SettingsCFxConditionTest {
    std::uint8_t byte;
    // Explicit padding keeps the layout fixed: byte at offset 0, number at 4, file at 8.
    std::uint8_t pad[3];
    float number;
    char file[256];
};
// These offsets go to the condition constructors, which read from view.base plus the offset.
constexpr std::uint32_t kByte = offsetof(SettingsCFxConditionTest, byte);
constexpr std::uint32_t kNumber = offsetof(SettingsCFxConditionTest, number);
constexpr std::uint32_t kFile = offsetof(SettingsCFxConditionTest, file);

// Holds one reference for the test, as a control would.
using Ref = FxElementRef<CFxCondition>;

// A condition whose result the test sets.
struct Fixed : CFxCondition {
    explicit Fixed(int r) : result(r) {}
    // Ignores the settings and returns the stored result, so the tree cases test only how Evaluate
    // combines links.
    int Test(FxSettingsView*) override { return result; }
    int result;
};

TEST(CFxConditionTest, TruthTable) {
    zn::testing::ScopedTempDir dir;
    // A name with non-ASCII characters checks that the file condition finds such a path.
    std::string present = (dir.Path() / "背景.bmp").string();
    // Writing one byte makes the file exist; "missing" below is never created.
    std::ofstream(present) << "x";
    std::string missing = (dir.Path() / "missing.bmp").string();

    struct Case {
        const char* name;
        std::function<CFxCondition*()> make;
        std::function<void(SettingsCFxConditionTest&)> set;
        int expected;
    };
    auto byte = [](std::uint8_t v) { return [v](SettingsCFxConditionTest& s) { s.byte = v; }; };
    auto number = [](float v) { return [v](SettingsCFxConditionTest& s) { s.number = v; }; };
    auto file = [](std::string name) {
        // Copies at most 255 bytes, so the last byte keeps the zero from value-initialisation and
        // the field stays terminated.
        return [name](SettingsCFxConditionTest& s) { std::strncpy(s.file, name.c_str(), sizeof s.file - 1); };
    };
    // Defers construction so every iteration gets a fresh condition for its Ref to own.
    auto byte_cond = [](std::uint8_t v, std::uint32_t type) {
        return [v, type] { return static_cast<CFxCondition*>(new CFxByteCondition(kByte, v, type)); };
    };
    // The bounds -1 and 2.5 are inclusive, as the "lower bound" and "upper bound" cases show.
    auto range = [] { return static_cast<CFxCondition*>(new CFxRangeCondition(kNumber, -1.0f, 2.5f)); };
    auto file_cond = [] { return static_cast<CFxCondition*>(new CFxFileCondition(kFile)); };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // "GT above" proves the byte is compared unsigned: 200 > 100 holds, where a signed byte would
    // read 200 as -56. Type 4 matches no comparison and yields 0. NaN and infinity both fall
    // outside the range. In the tree cases each setter returns the condition it was called on, so
    // SetNext attaches to the head: (0 OR 1) AND 0 gives 0.
    const Case cases[] = {
        {"EQ equal", byte_cond(1, FX_COND_EQ), byte(1), 1},
        {"EQ other", byte_cond(1, FX_COND_EQ), byte(2), 0},
        {"NE equal", byte_cond(1, FX_COND_NE), byte(1), 0},
        {"NE other", byte_cond(1, FX_COND_NE), byte(0), 1},
        {"GT above (unsigned byte)", byte_cond(100, FX_COND_GT), byte(200), 1},
        {"GT equal", byte_cond(100, FX_COND_GT), byte(100), 0},
        {"LT below", byte_cond(100, FX_COND_LT), byte(99), 1},
        {"LT above (unsigned byte)", byte_cond(100, FX_COND_LT), byte(200), 0},
        {"unknown type", byte_cond(1, 4), byte(1), 0},
        {"range lower bound", range, number(-1.0f), 1},
        {"range upper bound", range, number(2.5f), 1},
        {"range inside", range, number(0.0f), 1},
        {"range below", range, number(-1.001f), 0},
        {"range above", range, number(2.51f), 0},
        {"range NaN", range, number(nan), 0},
        {"range infinity", range, number(std::numeric_limits<float>::infinity()), 0},
        {"file present", file_cond, file(present), 1},
        {"file missing", file_cond, file(missing), 0},
        {"file name empty", file_cond, file(""), 0},
        {"file name without terminator in its field",
         file_cond, [&](SettingsCFxConditionTest& s) { std::memset(s.file, 'a', sizeof s.file); }, 0},
        {"(false OR true) AND false",
         [] { return (new Fixed(0))->SetAlternative(new Fixed(1))->SetNext(new Fixed(0)); }, [](SettingsCFxConditionTest&) {}, 0},
        {"(false OR true) AND true",
         [] { return (new Fixed(0))->SetAlternative(new Fixed(1))->SetNext(new Fixed(1)); }, [](SettingsCFxConditionTest&) {}, 1},
        {"(true OR false) AND (false OR true)",
         [] {
             // The next link is itself an OR group, so (1 OR 0) AND (0 OR 1) gives 1.
             return (new Fixed(1))->SetAlternative(new Fixed(0))->SetNext((new Fixed(0))->SetAlternative(new Fixed(1)));
         },
         [](SettingsCFxConditionTest&) {}, 1},
        {"(false OR false) AND true",
         [] { return (new Fixed(0))->SetAlternative(new Fixed(0))->SetNext(new Fixed(1)); }, [](SettingsCFxConditionTest&) {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Zeroed for each case, so fields a case does not set read as 0 or an empty name.
        SettingsCFxConditionTest s{};
        c.set(s);
        FxSettingsView view;
        view.base = reinterpret_cast<std::uint8_t*>(&s);
        // Ref takes the condition tree and releases it at the end of the iteration.
        Ref ref(c.make());
        EXPECT_EQ(ref->Evaluate(&view), c.expected);
    }
}

TEST(CFxConditionTest, SharedConditionLivesWhileReferenced) {
    struct Counted : Fixed {
        explicit Counted(int* alive) : Fixed(1), alive(alive) { ++*alive; }
        ~Counted() override { --*alive; }
        int* alive;
    };
    int alive = 0;
    // Created without a Ref of its own, so only the two links below hold it.
    auto* shared = new Counted(&alive);
    {
        Ref first((new Fixed(0))->SetAlternative(shared));
        {
            Ref second((new Fixed(0))->SetNext(shared));
            // Each link adds one reference; creation adds none, hence 2.
            EXPECT_EQ(shared->m_ref_count, 2);
        }
        // The second tree is gone but the first still links the shared condition.
        EXPECT_EQ(alive, 1);
        // Replacing a link releases the old one.
        first->SetAlternative(nullptr);
    }
    // Setting the link to null released it, and destroying the first tree released nothing more.
    EXPECT_EQ(alive, 0);
}

}  // namespace
