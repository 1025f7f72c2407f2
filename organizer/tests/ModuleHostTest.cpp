/*
 * Tests the host that lists, loads and drives effect modules found in the installation's Modules
 * folder. OrganizerFixture supplies DestDir, Install, NewRecord, the host m_host and the client
 * m_client, whose error each case clears and then reads. Modules are put in place with Install,
 * which is called with a module name and, in some cases, a file name. The tests then check the
 * listing order, which names Load accepts, the preset records of a loaded effect, and icon
 * rendering. Mapped asks the dynamic loader whether a module file is still mapped, which shows
 * that a refused or unloaded module was released.
 */
#include <dlfcn.h>

#include <cstring>
#include <fstream>

#include "fxcore/FxErrors.h"
#include "organizer/tests/OrganizerTestKit.h"

namespace zn::organizer::testing {
namespace {

namespace fs = std::filesystem;

class ModuleHostTest : public OrganizerFixture {
protected:
    bool Mapped(const std::string& file) {
        // RTLD_NOLOAD makes dlopen return a handle only for a file that is already mapped, and it
        // never maps one. The handle it returns still adds a reference, so it is closed at once to
        // leave the reference count as it was.
        void* handle = dlopen((DestDir() / "Modules" / file).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    }
};

TEST_F(ModuleHostTest, ModulesInNameOrder) {
    Install("Beta");
    Install("Alpha", "alpha.SO");
    Install("Beta", "Gamma.so");
    std::ofstream(DestDir() / "Modules" / "readme.txt") << "x";
    // readme.txt is not counted, and "alpha.SO" is counted, so the extension is matched without
    // regard to letter case.
    EXPECT_EQ(m_host.CountModules(), 3);
    char name[256];
    std::vector<std::string> names;
    // A third argument of 1 steps forward from the previous call. The loop ends at the first index
    // for which GetModuleName returns false.
    for (int i = 0; m_host.GetModuleName(i, name, 1); ++i)
        names.push_back(name);
    // The names come from the file names, not from the names given to Install: "Gamma.so" holds
    // Beta but is listed as "Gamma". Sorting ignores case, so "alpha" comes before "Beta".
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
    ASSERT_TRUE(m_host.GetModuleName(1, name, 0));  // backwards restarts the search
    EXPECT_STREQ(name, "Beta");
    // Index 3 is past the last of the three entries, so the call fails.
    EXPECT_FALSE(m_host.GetModuleName(3, name, 0));
}

TEST_F(ModuleHostTest, LoadRefusesWhatIsNotAnEffectOfThisInterface) {
    for (const char* fake : {"Alpha", "OldVersion", "NoVersion", "NoCreate"})
        Install(fake);
    struct Case {
        const char* name;
        bool loads;
    };
    // The cases run in order, so each refusal follows a successful load of Alpha or ALPHA. This
    // shows that a refused Load also drops the module that was loaded before it.
    const Case cases[] = {{"Alpha", true},       {"ALPHA", true},        {"OldVersion", false}, {"NoVersion", false},
                          {"NoCreate", false},   {"../Modules/Alpha", false}, {"a/b", false},      {"a\\b", false},
                          {"..", false},         {"", false},            {"Missing", false}};
    for (const Case& c : cases) {
        m_client.ClearError();
        EXPECT_EQ(m_host.Load(c.name), c.loads ? 1 : 0) << c.name;
        EXPECT_EQ(m_host.IsLoaded(), c.loads) << c.name;
        if (!c.loads) {
            // Alpha.so is checked too: after a refusal even the previously accepted module must be
            // unmapped.
            for (const char* fake : {"OldVersion.so", "NoVersion.so", "NoCreate.so", "Alpha.so"})
                EXPECT_FALSE(Mapped(fake)) << c.name << " left " << fake;
        }
    }
    // The same module in other letter case keeps the effect object.
    ASSERT_TRUE(m_host.Load("Alpha"));
    CFxEffect* effect = m_host.GetEffect();
    ASSERT_TRUE(m_host.Load("alpha"));
    // Loading "alpha" after "Alpha" returns the same effect pointer, so the host treats both names
    // as the module it already holds.
    EXPECT_EQ(m_host.GetEffect(), effect);
    m_host.Unload();
    EXPECT_FALSE(Mapped("Alpha.so"));
}

TEST_F(ModuleHostTest, RecordsOfTheLoadedEffect) {
    Install("Alpha");
    Install("Beta");
    // Beta has 3000 bytes of settings: a record of 2000 bytes cannot hold it.
    ASSERT_TRUE(m_host.Load("Beta"));
    EXPECT_EQ(m_host.GetRecordSize(), kFxPresetHeaderSize + 3000u);
    // FillHeader returns 0 and leaves the caller to size the record with GetRecordSize.
    EXPECT_EQ(m_host.FillHeader(NewRecord(2000)), 0);
    FxPresetRecord* record = NewRecord(m_host.GetRecordSize());
    ASSERT_EQ(m_host.FillHeader(record), 1);
    // The record size is the header plus Beta's 3000 bytes, matching GetRecordSize above.
    EXPECT_EQ(record->record_size, kFxPresetHeaderSize + 3000u);
    EXPECT_EQ(record->settings_size, 3000u);
    EXPECT_EQ(record->version, 800u);
    EXPECT_EQ(record->unsaved, 1u);
    EXPECT_STREQ(record->module, "Beta");

    // Without built-in presets: "Default" with the defaults at index 0 of list 0, nothing else.
    char name[256] = "";
    // The last argument picks the list, and the first picks the index within it.
    ASSERT_EQ(m_host.GetPreset(0, name, record, 0), 1);
    EXPECT_STREQ(name, "Default");
    EXPECT_EQ(record->Settings()->header.size, 3000u);
    EXPECT_EQ(m_host.GetPreset(1, name, record, 0), 0);
    // Beta's own list 1 holds "Mine".
    ASSERT_EQ(m_host.GetPreset(0, name, record, 1), 1);
    EXPECT_STREQ(name, "Mine");

    // Configure loads the record's module, gives the dialog's result and renews the stamp.
    FxPresetRecord* alpha = NewRecord(kFxPresetHeaderSize + 1044 + 16);
    ASSERT_TRUE(m_host.Load("Alpha"));
    ASSERT_EQ(m_host.GetDefaults(alpha), 1);
    // The stamps are zeroed first, so a nonzero stamp_time afterwards can only come from
    // Configure.
    alpha->stamp_counter = alpha->stamp_time = 0;
    FxDialogRequest request{};
    EXPECT_EQ(m_host.Configure(&request, alpha), 1);
    EXPECT_NE(alpha->stamp_time, 0u);
    // A record naming a module that is not there: refused and recorded.
    std::strcpy(alpha->module, "../Alpha");
    m_client.ClearError();
    EXPECT_EQ(m_host.Configure(&request, alpha), 0);
    EXPECT_EQ(m_client.GetError(), FX_ERR_FAILED);
}

TEST_F(ModuleHostTest, IconRendersOrShowsTheFxPicture) {
    Install("Alpha");
    Install("Beta");
    char name[256];
    ASSERT_TRUE(m_host.Load("Alpha"));
    FxPresetRecord* red = NewRecord(m_host.GetRecordSize());
    ASSERT_EQ(m_host.GetPreset(0, name, red, 0), 1);
    EXPECT_STREQ(name, "Red");
    std::vector<std::uint8_t> pixels(kFxIconSize * kFxIconSize * 4);
    // Every pixel is expected to hold the four bytes 0, 0, 255, 255. The buffer holds kFxIconSize
    // squared pixels of 4 bytes each.
    EXPECT_EQ(m_host.RenderIcon(red, pixels.data(), kFxIconSize), 1);
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ((std::vector<int>{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]}),
                  (std::vector<int>{0, 0, 255, 255}));
    // Rendering an icon leaves no effect open afterwards.
    EXPECT_FALSE(m_host.IsOpen());

    // Beta fails to prepare at 64 x 64: the "fx" picture, white on 0x774400.
    ASSERT_TRUE(m_host.Load("Beta"));
    FxPresetRecord* beta = NewRecord(m_host.GetRecordSize());
    ASSERT_EQ(m_host.GetDefaults(beta), 1);
    EXPECT_EQ(m_host.RenderIcon(beta, pixels.data(), kFxIconSize), 0);
    // 119, 68, 0 are the three bytes of 0x774400 in that order, followed by an opaque 255.
    EXPECT_EQ((std::vector<int>{pixels[0], pixels[1], pixels[2], pixels[3]}), (std::vector<int>{119, 68, 0, 255}));
    int white = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        white += pixels[i] == 255 && pixels[i + 1] == 255 && pixels[i + 2] == 255;
    // More than 50 fully white pixels stand for the lettering drawn on the background.
    EXPECT_GT(white, 50);
    // Rendering needs an open effect.
    m_client.ClearError();
    FxFrameSet frames{};
    EXPECT_EQ(m_host.Render(0.5f, 0, beta, &frames), 0);
    EXPECT_EQ(m_client.GetError(), FX_ERR_FAILED);
    // After the failed Render nothing is open, so Close also returns 0.
    EXPECT_EQ(m_host.Close(), 0);
}

}  // namespace
}  // namespace zn::organizer::testing
