/*
 * Tests CFxPresetStore, which keeps named presets as sections of an ini file beside a SETTINGS
 * section, with FakeControls standing in for the dialog's controls. Save sends FX_MSG_PERSIST with
 * the store's CFxIniFile so the controls write their keys, and the test then checks the section
 * bytes, including Saved and Version. Load sends the same message so the controls read back, and
 * when asked it also tells the owner to reload. Further tests cover listing presets around
 * SETTINGS, settings access, cut names, and saves that must be refused.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "fxcore/CFxControlChain.h"
#include "fxcore/CFxPresetStore.h"
#include "platform/kernel/Kernel.h"
#include "platform/testing/TestEnv.h"

namespace {

// Stands in for a configuration dialog: three parameter controls, one of them inside a
// page button that adds its own key group, as the real controls answer FX_MSG_PERSIST.
class FakeControls : public CFxControlChain {
public:
    // Values the fake saves and restores, one for each FX_INI type plus a grouped key.
    float speed = 0.25f;
    char label[32] = "Hello";
    BYTE flags = 3;
    float light[2] = {1.5f, -2.0f};
    // Commands the store sent to the owner, in order.
    std::vector<WORD> commands;
    // Counts persist messages, to show whether the store reached these controls.
    int persist_calls = 0;

    // lparam carries the store's CFxIniFile and wparam chooses save or load; Light is pushed and
    // popped around Position, so the key is stored as Light.Position.
    LRESULT SendToControls(UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message != FX_MSG_PERSIST)
            return 0;
        ++persist_calls;
        auto* ini = reinterpret_cast<CFxIniFile*>(lparam);
        if (wparam == FX_PERSIST_SAVE) {
            ini->Put(FX_INI_FLOATS, "Speed", &speed, sizeof(speed));
            // The whole 32-byte array is passed, but the written line shows only the text before
            // the zero.
            ini->Put(FX_INI_STRING, "Label", label, sizeof(label));
            ini->Put(FX_INI_VALUE, "Flags", &flags, sizeof(flags));
            ini->GetKeyGroup().Append("Light");
            ini->Put(FX_INI_FLOATS, "Position", light, sizeof(light));
            ini->GetKeyGroup().StripLast();
        } else {
            ini->Get(FX_INI_FLOATS, "Speed", &speed, sizeof(speed), nullptr);
            ini->Get(FX_INI_STRING, "Label", label, sizeof(label), nullptr);
            ini->Get(FX_INI_VALUE, "Flags", &flags, sizeof(flags), nullptr);
            ini->GetKeyGroup().Append("Light");
            ini->Get(FX_INI_FLOATS, "Position", light, sizeof(light), nullptr);
            ini->GetKeyGroup().StripLast();
        }
        return 1;
    }
    void SendCommandToOwner(WORD code) override { commands.push_back(code); }
};

class PresetStoreTest : public ::testing::Test {
protected:
    zn::testing::ScopedTempDir m_dir;
    std::filesystem::path m_path = m_dir.Path() / "Ripple.FIC";
};

TEST_F(PresetStoreTest, SaveAndLoadRoundTripLeavesOtherSectionsByteIdentical) {
    const std::string head = "[Older]\r\nSaved=1\r\nSpeed= 3\r\n";
    const std::string tail = "[SETTINGS]\r\nEffect=Ripple\r\nPresets=0\r\n";
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(m_path, head + tail));

    FakeControls saver;
    saver.speed = 0.75f;
    std::strcpy(saver.label, "Line one\r\nline two");
    saver.flags = 5;
    CFxPresetStore store;
    // Init binds the controls, the version that is written as Version, and the file.
    store.Init(&saver, 0x00010002, m_path.c_str());
    // Taken before Save, so the section may hold this second or the next, and the check below
    // accepts both.
    const DWORD now = static_cast<DWORD>(std::time(nullptr));
    ASSERT_EQ(store.Save("Slow ripple"), 1);
    EXPECT_EQ(saver.persist_calls, 1);

    const std::string written = zn::testing::FileBytes(m_path);
    // The old sections must be byte-identical, and the new preset must come after them at the end
    // of the file.
    ASSERT_EQ(written.compare(0, head.size() + tail.size(), head + tail), 0);
    const std::string section = written.substr(head.size() + tail.size());
    char saved[32];
    std::snprintf(saved, sizeof(saved), "Saved=%x\r\n", now);
    char saved_next[32];
    std::snprintf(saved_next, sizeof(saved_next), "Saved=%x\r\n", now + 1);
    // Version in hex, Speed after a space, the label escaped, Flags as one hex byte, then the
    // grouped key.
    const std::string rest = "Version=10002\r\nSpeed= 0.75\r\nLabel=Line one%0D%0Aline two\r\nFlags= 05\r\n"
                             "Light.Position= 1.5 -2\r\n";
    EXPECT_TRUE(section == "[Slow ripple]\r\n" + std::string(saved) + rest ||
                section == "[Slow ripple]\r\n" + std::string(saved_next) + rest)
        << section;

    FakeControls loader;
    std::memset(loader.label, 0, sizeof(loader.label));
    // The store is still bound to saver: the name matches without regard to case, but loader is
    // not reached.
    EXPECT_EQ(store.Load("SLOW RIPPLE", TRUE), 1);
    EXPECT_EQ(loader.persist_calls, 0);
    store.Init(&loader, 0x00010002, m_path.c_str());
    // TRUE makes the store send FX_CMD_RELOAD to the owner after reading; the FALSE load below
    // sends nothing.
    EXPECT_EQ(store.Load("slow ripple", TRUE), 1);
    EXPECT_EQ(loader.speed, 0.75f);
    EXPECT_STREQ(loader.label, "Line one\r\nline two");
    EXPECT_EQ(loader.flags, 5);
    EXPECT_EQ(loader.light[1], -2.0f);
    EXPECT_EQ(loader.commands, std::vector<WORD>{FX_CMD_RELOAD});
    // Older holds "Speed= 3", written by hand, which reads as the float 3.
    EXPECT_EQ(store.Load("Older", FALSE), 1);
    EXPECT_EQ(loader.speed, 3.0f);
    EXPECT_EQ(loader.commands.size(), 1u);

    char info[128];
    // The info shows the Saved date, the version as major.minor with a two-digit minor, and the
    // application name, absent here.
    ASSERT_EQ(store.FormatInfo("Slow ripple", info, sizeof(info)), 1);
    char date[16];
    std::time_t when = now;
    std::tm local{};
    localtime_r(&when, &local);
    std::strftime(date, sizeof(date), "%Y/%m/%d", &local);
    // No common-library client here, so no application name was written.
    EXPECT_EQ(std::string(info), "Saved: " + std::string(date) + " / Ver.: 1.02 / - Unknown -");
    ASSERT_EQ(store.FormatInfo("Older", info, sizeof(info)), 1);
    // Older's Saved=1 gives the date of second 1, and with no Version line the version part stays
    // empty.
    EXPECT_EQ(std::string(info), "Saved: " + std::string(date, 0) + std::string() + [&] {
        std::time_t one = 1;
        std::tm t{};
        localtime_r(&one, &t);
        char d[16];
        std::strftime(d, sizeof(d), "%Y/%m/%d", &t);
        return std::string(d);
    }() + " / Ver.: / - Unknown -");

    // Deleting the preset gives back exactly the old file.
    EXPECT_EQ(store.Delete("Slow Ripple"), 1);
    EXPECT_EQ(zn::testing::FileBytes(m_path), head + tail);
}

TEST_F(PresetStoreTest, PresetNamesSkipSettingsWhereverItStands) {
    // SETTINGS stands between A and B, and indices count presets only, so B is index 1.
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(m_path, "[A]\r\n[SETTINGS]\r\nName=A\r\n[B]\r\n"));
    CFxPresetStore store;
    store.Init(nullptr, 0, m_path.c_str());
    char name[kFxPresetNameSize];
    EXPECT_EQ(store.GetPresetName(0, name), 1);
    EXPECT_STREQ(name, "A");
    EXPECT_EQ(store.GetPresetName(1, name), 1);
    EXPECT_STREQ(name, "B");
    EXPECT_EQ(store.GetPresetName(2, name), 0);

    // A file without SETTINGS that gets one later does not list it as a preset.
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(m_path, "[A]\r\n[B]\r\n"));
    // SetFile points the store at the rewritten contents before listing.
    store.SetFile(m_path.c_str());
    EXPECT_EQ(store.GetPresetName(1, name), 1);
    // PutSetting creates SETTINGS at the end of the file, after the presets.
    EXPECT_EQ(store.PutSetting("Name", "B"), 1);
    char setting[8];
    EXPECT_EQ(store.GetSetting("Name", setting, sizeof(setting), "none"), 1);
    EXPECT_STREQ(setting, "B");
    // A missing setting returns 0 and copies the default.
    EXPECT_EQ(store.GetSetting("Other", setting, sizeof(setting), "none"), 0);
    EXPECT_STREQ(setting, "none");
    EXPECT_EQ(store.GetPresetName(2, name), 0);
    EXPECT_EQ(zn::testing::FileBytes(m_path), "[A]\r\n[B]\r\n[SETTINGS]\r\nName=B\r\n");
    // Removing a preset before SETTINGS moves it; the list follows.
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(m_path, "[A]\r\nx=1\r\n[SETTINGS]\r\nName=B\r\n[B]\r\nx=2\r\n"));
    store.SetFile(m_path.c_str());
    EXPECT_EQ(store.GetPresetName(1, name), 1);
    // Deleting A moves B to index 0.
    EXPECT_EQ(store.Delete("A"), 1);
    EXPECT_EQ(store.GetPresetName(0, name), 1);
    EXPECT_STREQ(name, "B");
    EXPECT_EQ(store.GetPresetName(1, name), 0);

    // Long names come back cut to 44 bytes.
    const std::string long_name(60, 'n');
    // Save takes the 60-byte name; listing gives back 44 bytes and returns that length.
    EXPECT_EQ(store.Save(long_name.c_str()), 1);
    EXPECT_EQ(store.GetPresetName(1, name), 44);
}

TEST_F(PresetStoreTest, SavesThatMustNotHappenDoNot) {
    const std::string before = "[SETTINGS]\r\nEffect=Ripple\r\n";
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(m_path, before));
    FakeControls controls;
    CFxPresetStore store;
    store.Init(&controls, 1, m_path.c_str());
    // SETTINGS is refused without regard to case, and so is an empty name; neither call touches
    // the file.
    EXPECT_EQ(store.Save("settings"), 0);
    EXPECT_EQ(store.Save(""), 0);
    EXPECT_EQ(store.Delete("SETTINGS"), 0);
    EXPECT_EQ(zn::testing::FileBytes(m_path), before);

    ASSERT_EQ(chmod(m_path.c_str(), 0444), 0);
    // On a read-only file Save returns 0 before asking the controls to persist.
    EXPECT_EQ(store.Save("Mine"), 0);
    EXPECT_EQ(controls.persist_calls, 0);
    EXPECT_EQ(zn::testing::FileBytes(m_path), before);

    // Preset mode names the writer "Preset".
    ASSERT_EQ(chmod(m_path.c_str(), 0644), 0);
    store.SetPresetMode(TRUE);
    EXPECT_EQ(store.Save("Mine"), 1);
    // With preset mode on, the saved section records Application=Preset.
    EXPECT_NE(zn::testing::FileBytes(m_path).find("\r\nApplication=Preset\r\n"), std::string::npos);
}

}  // namespace
