// The alpha drivers inside the test program (its resources hold their built-in
// bitmaps), where the recorded error and the matte layer can be seen: fallbacks leave
// no error, a matte that does not move is drawn once, and a failing built-in bitmap
// fails the preparation with 501.

#include <gtest/gtest.h>

#include <cstring>

#include "effects/alpha/CFxAlphaAnimated.h"
#include "effects/alpha/FxAlphaAnimatedParams.h"
#include "effects/alpha/FxAlphaMatteBuild.h"
#include "effects/alpha/tests/AlphaPluginTesting.h"
#include "effects/alpha/CFxAlphaColorMap.h"
#include "effects/alpha/FxAlphaColorMapParams.h"
#include "effects/alpha/CFxAlphaWipes.h"
#include "effects/alpha/FxAlphaWipesParams.h"
#include "effects/alpha/CFxMatteLayer.h"
#include "effects/shared/testing/FxSettingRowsCheck.h"
#include "fxcore/FxErrors.h"

namespace {

using namespace alpha_testing;
using zn::testing::FxHostHarness;

// ClearError and GetError on this client show what the drivers recorded. GetAppName returns 6, the
// 5 letters of "Alpha" plus the terminator.
class ClientAlphaDriverTest : public CFxCommonClient {
public:
    int GetAppName(char* buffer) override {
        std::strcpy(buffer, "Alpha");
        return 6;
    }
    int GetTitle(char* buffer, int size) override { return LoadText(100, buffer, size); }
};

// The same library that Library() names, seen relative to the harness's destination folder.
constexpr FxAlphaLiterals kTestLibrary{"AlphaTest", ".\\Artwork\\Objects\\AlphaTest.KWO"};

class AlphaDriverTest : public ::testing::Test {
protected:
    fs::path Library() const { return m_harness.DestDir() / "Artwork" / "Objects" / "AlphaTest.KWO"; }

    // Prepares driver for a small RGB32 frame with params; the recorded error after it.
    template <typename Driver>
    DWORD Prepare(Driver& driver, const void* params, int* prepared) {
        // A 64 × 48 RGB32 frame keeps preparation cheap.
        const FxVideoFormat format = FxHostHarness::Format(64, 48, FX_PIXFMT_RGB32);
        m_client.ClearError();
        *prepared = driver.Open(&format) ? driver.Prepare(&format, static_cast<const FxEffectParams*>(params)) : 0;
        return m_client.GetError();
    }
    template <typename Driver>
    void Finish(Driver& driver) {
        // Release comes before Close, the reverse of the Open, Prepare order.
        driver.Release();
        driver.Close();
    }
    // A library driver with its defaults and alpha_id prepares without an error.
    template <class Driver, class Params>
    void ExpectPreparesCleanly(std::uint32_t alpha_id) {
        FxAlphaDriverFor<Driver, kTestLibrary> driver;
        Params p{};
        // Starts from the driver's own defaults, so only alpha_id differs between cases.
        driver.InitParams(&p.header, nullptr);
        p.alpha_id = alpha_id;
        int prepared = 0;
        EXPECT_EQ(Prepare(driver, &p, &prepared), 0u);
        EXPECT_EQ(prepared, 1);
        Finish(driver);
    }

    FxHostHarness m_harness{zn::testing::DistDir() / "Orvanta.so"};
    ClientAlphaDriverTest m_client;
};

TEST_F(AlphaDriverTest, FallbacksLeaveNoError) {
    struct Case {
        const char* what;
        std::string library;  // "": none
        std::uint32_t alpha_id;
    };
    // Written raw as the library file for the damaged-library case.
    const std::string truncated = "KWOF\x10";
    const Case cases[] = {{"no library", "", 0x000F0000},
                          {"a damaged library", truncated, 0x000F0000},
                          {"an item past the last", "item", 0x000F0005},
                          {"a damaged item (its load records 504)", "side 0", 0x000F0000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's library, so each case sees only the file it writes.
        fs::remove(Library());
        if (c.library == "item") {
            // One 8 × 8 item ramping as x × 30, from 0 to 210, so it fits a byte. Asking for a
            // later item exercises the past-the-last fallback.
            ASSERT_NO_FATAL_FAILURE(WriteLibrary(Library(), {{8, 8, [](int x, int) { return x * 30; }}}));
        } else if (c.library == "side 0") {
            // An item of width 0: its load fails, yet preparation must still end with no recorded
            // error.
            ASSERT_NO_FATAL_FAILURE(WriteLibrary(Library(), {{0, 8, [](int, int) { return 0; }}}));
        } else if (!c.library.empty()) {
            fs::create_directories(Library().parent_path());
            std::FILE* file = std::fopen(Library().c_str(), "wb");
            std::fwrite(c.library.data(), 1, c.library.size(), file);
            std::fclose(file);
        }
        // Each library case is checked through both library drivers.
        ExpectPreparesCleanly<CFxAlphaAnimated, FxAlphaAnimatedParams>(c.alpha_id);
        ExpectPreparesCleanly<CFxAlphaWipes, FxAlphaWipesParams>(c.alpha_id);
    }
    // The colour map's two default files are missing here.
    CFxAlphaColorMap driver;
    FxAlphaColorMapParams p{};
    driver.InitParams(&p.header, nullptr);
    int prepared = 0;
    // With its default files missing, the colour map still prepares and records no error.
    EXPECT_EQ(Prepare(driver, &p, &prepared), 0u);
    EXPECT_EQ(prepared, 1);
    Finish(driver);
}

// Each motion and whether the matte is drawn once per preparation.
TEST_F(AlphaDriverTest, StillMattesAreDrawnOnce) {
    ASSERT_NO_FATAL_FAILURE(WriteLibrary(Library(), {{16, 16, [](int x, int y) { return x * 8 + y * 7; }}}));
    struct Case {
        std::uint32_t type;
        float speed, frequency, amplitude;
        bool is_static;
    };
    // A rotation is still only when its speed is 0. A shake is still when either frequency or
    // amplitude is 0. FX_ALPHA_STATIC and the unknown type 7 are still whatever values they carry.
    const Case cases[] = {
        {FX_ALPHA_ROTATION, 0.0f, 0.0f, 0.0f, true},   {FX_ALPHA_ROTATION, 30.0f, 0.0f, 0.0f, false},
        {FX_ALPHA_SHAKE, 0.0f, 0.0f, 50.0f, true},     {FX_ALPHA_SHAKE, 0.0f, 40.0f, 0.0f, true},
        {FX_ALPHA_SHAKE, 0.0f, 40.0f, 50.0f, false},   {FX_ALPHA_STATIC, 30.0f, 40.0f, 50.0f, true},
        {7, 30.0f, 40.0f, 50.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.speed << " " << c.frequency << " " << c.amplitude);
        FxAlphaDriverFor<CFxAlphaAnimated, kTestLibrary> driver;
        FxAlphaAnimatedParams p{};
        driver.InitParams(&p.header, nullptr);
        p.motion.animation_type = c.type;
        p.motion.rotation_speed = c.speed;
        p.motion.shake_frequency = c.frequency;
        p.motion.shake_amplitude = c.amplitude;
        int prepared = 0;
        EXPECT_EQ(Prepare(driver, &p, &prepared), 0u);
        ASSERT_EQ(prepared, 1);
        EXPECT_EQ(driver.MatteLayer()->IsStatic(), c.is_static);
        Finish(driver);
    }
    FxAlphaDriverFor<CFxAlphaWipes, kTestLibrary> wipes;
    FxAlphaWipesParams w{};
    wipes.InitParams(&w.header, nullptr);
    // Even a non-zero rotation leaves the wipes matte static.
    w.rotation = 1.0f;
    int prepared = 0;
    EXPECT_EQ(Prepare(wipes, &w, &prepared), 0u);
    ASSERT_EQ(prepared, 1);
    EXPECT_TRUE(wipes.MatteLayer()->IsStatic());
    Finish(wipes);
}

TEST_F(AlphaDriverTest, BuiltInBitmapFailingRecords501) {
    CFxMatteLayer* matte = new CFxMatteLayer;
    // Paired with FxReleaseRef at the end of the test.
    FxAssignRef<CFxMatteLayer>(nullptr, matte);
    m_client.ClearError();
    // A library file that does not exist fails the load and records FX_ERR_BITMAP_LOAD.
    EXPECT_EQ(FxAlphaLoadLibraryMatte(matte, ".\\Artwork\\Objects\\None.KWO", 0x000F0000, 0, 4321), 0);
    EXPECT_EQ(m_client.GetError(), FX_ERR_BITMAP_LOAD);
    m_client.ClearError();
    // A missing picture file fails in the same way and records the same error.
    EXPECT_EQ(FxAlphaLoadPicture(matte, "missing.bmp", 12, 0, 4321), 0);
    EXPECT_EQ(m_client.GetError(), FX_ERR_BITMAP_LOAD);
    FxReleaseRef(matte);
}

// The library mattes ask for antialiasing; the colour map leaves the flags; none forces frames.
TEST(AlphaSettingsFlags, FromInitParams) {
    std::uint32_t flags = 0;
    FxAlphaAnimatedParams animated{};
    FxAlphaDriverFor<CFxAlphaAnimated, kTestLibrary>().InitParams(&animated.header, &flags);
    EXPECT_EQ(flags, std::uint32_t{FX_SETTINGS_ANTIALIAS});
    flags = 0;
    FxAlphaWipesParams wipes{};
    FxAlphaDriverFor<CFxAlphaWipes, kTestLibrary>().InitParams(&wipes.header, &flags);
    EXPECT_EQ(flags, std::uint32_t{FX_SETTINGS_ANTIALIAS});
    // Seeded with REVERSE, so the test can see that the colour map leaves flags untouched rather
    // than clearing them.
    flags = FX_SETTINGS_REVERSE;
    FxAlphaColorMapParams colour_map{};
    CFxAlphaColorMap().InitParams(&colour_map.header, &flags);
    EXPECT_EQ(flags, std::uint32_t{FX_SETTINGS_REVERSE});
}

TEST(AlphaSoftness, FromSharp) {
    // The mapping is not linear: sharp 50 gives 26 and 100 gives 101, while negative values fall
    // from 1 toward 0 at -100.
    EXPECT_FLOAT_EQ(FxAlphaSoftness(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(FxAlphaSoftness(-100.0f), 0.0f);
    EXPECT_FLOAT_EQ(FxAlphaSoftness(100.0f), 101.0f);
    EXPECT_FLOAT_EQ(FxAlphaSoftness(-30.0f), 0.91f);
    EXPECT_FLOAT_EQ(FxAlphaSoftness(50.0f), 26.0f);
}


// Each record's rows make its InitParams image, lie inside its used bytes without
// overlaps, and hold every hostile value to what they allow.
TEST(AlphaRows, MakeTheDefaultsFitTheRecordsAndHoldHostileValues) {
    // These records are not value-initialized, so every byte the rows check must come from
    // InitParams.
    FxAlphaAnimatedParams animated;
    FxAlphaDriverFor<CFxAlphaAnimated, kTestLibrary>().InitParams(&animated.header, nullptr);
    FxAlphaWipesParams wipes;
    FxAlphaDriverFor<CFxAlphaWipes, kTestLibrary>().InitParams(&wipes.header, nullptr);
    FxAlphaColorMapParams colour_map;
    CFxAlphaColorMap().InitParams(&colour_map.header, nullptr);
    const struct {
        const char* name;
        std::vector<std::string> faults;
    } records[] = {
        {"animated", FxSettingRowFaults(CFxAlphaAnimated::Rows(), &animated, sizeof animated)},
        {"animated guard", FxHostileGuardFaults(CFxAlphaAnimated::Rows(), animated)},
        {"wipes", FxSettingRowFaults(CFxAlphaWipes::Rows(), &wipes, sizeof wipes)},
        {"wipes guard", FxHostileGuardFaults(CFxAlphaWipes::Rows(), wipes)},
        {"colour map", FxSettingRowFaults(CFxAlphaColorMap::Rows(), &colour_map, sizeof colour_map)},
        {"colour map guard", FxHostileGuardFaults(CFxAlphaColorMap::Rows(), colour_map)},
    };
    // Each fault becomes its own failure, tagged with its record's name, so a single run lists
    // every problem.
    for (const auto& record : records)
        for (const std::string& fault : record.faults)
            ADD_FAILURE() << record.name << ": " << fault;
}

}  // namespace
