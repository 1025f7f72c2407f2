/*
 * Tests that a chain of parameter controls writes a packed settings struct to a preset file under
 * the section "Preset" and reads it back. Each control names a key, a field offset, a value kind
 * and a byte size. Container controls push their own key as a sub-group around their inner
 * control. Guard bytes between the fields show that neither saving nor hostile input writes
 * outside a field. A last test checks how a control's stored key is derived from its key text or
 * its id.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/testing/TestEnv.h"
#include "ui/CFxParamControl.h"
#include "ui/FxKeyGroupScope.h"

namespace {

// A parameter control of one value kind over a field of `size` bytes.
class FieldControl : public CFxParamControl {
public:
    // The kind and size are handed unchanged to LoadField and SaveField, so one class covers
    // integer, string and float fields of any width.
    FieldControl(const char* key, WORD id, std::uint32_t offset, DWORD kind, DWORD size)
        : CFxParamControl(key, nullptr, id, offset), m_kind(kind), m_size(size) {}
    void LoadValue(CFxIniFile* stream, void* field) override { LoadField(stream, m_kind, field, m_size); }
    void SaveValue(CFxIniFile* stream, void* field) override { SaveField(stream, m_kind, field, m_size); }

private:
    DWORD m_kind;
    DWORD m_size;
};

// A container: its controls' keys live in its own sub-group.
class GroupControl : public CFxParamControl {
public:
    GroupControl(const char* key, CFxControl* inner) : CFxParamControl(key, nullptr, 0, 0), m_inner(inner) {}
    ~GroupControl() override { m_inner->DeleteThis(); }
    // The INI stream arrives in lparam. The scope adds this control's key to the stream's key
    // group only for the inner control's call and takes it off at the end of the block, before the
    // base handler runs. Two nested groups therefore give "group\sub.key".
    LRESULT OnDialogMessage(FxSettingsView* view, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message == FX_MSG_PERSIST) {
            FxKeyGroupScope scope(reinterpret_cast<CFxIniFile*>(lparam), GetKey());
            m_inner->OnDialogMessage(view, dialog, message, wparam, lparam);
        }
        return CFxControl::OnDialogMessage(view, dialog, message, wparam, lparam);
    }
    void LoadValue(CFxIniFile*, void*) override {}
    void SaveValue(CFxIniFile*, void*) override {}

private:
    CFxControl* m_inner;
};

#pragma pack(push, 1)
// Packing puts each guard directly against its neighbouring field, so a write even one byte past a
// field changes a guard. The tail field is placed last, so an overrun there leaves the allocation
// instead of hitting a guard.
struct SettingsPresetTest {
    std::uint8_t guard0[3];
    std::uint16_t enter_value;  // id 3000, null key
    std::uint8_t unsaved;       // empty key
    std::uint8_t guard1[3];
    char name[12];
    std::uint8_t guard2[3];
    float position[3];
    std::uint8_t guard3[3];
    std::uint32_t inner;        // group\sub
    std::uint8_t flags[5];
    std::uint8_t guard4[3];
    float star[2];              // in a "*" container: no sub-group
    std::uint8_t guard5[3];
    char tail[6];               // last, against the end of the allocation
};
#pragma pack(pop)

constexpr std::uint8_t kGuard = 0x5A;

std::string ReadTextPresetTest(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PresetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The innermost control is built first because the two nested GroupControls take it as
        // their inner control.
        auto sub = new FieldControl("key", 301, offsetof(SettingsPresetTest, inner), FX_INI_VALUE, 4);
        m_head = new FieldControl(nullptr, 3000, offsetof(SettingsPresetTest, enter_value), FX_INI_VALUE, 2);
        m_head->Append(new FieldControl("", 302, offsetof(SettingsPresetTest, unsaved), FX_INI_VALUE, 1));
        m_head->Append(new FieldControl("name", 303, offsetof(SettingsPresetTest, name), FX_INI_STRING, 12));
        m_head->Append(new FieldControl("pos", 304, offsetof(SettingsPresetTest, position), FX_INI_FLOATS, 12));
        m_head->Append(new GroupControl("group", new GroupControl("sub", sub)));
        m_head->Append(new FieldControl("flags", 305, offsetof(SettingsPresetTest, flags), FX_INI_VALUE, 5));
        m_head->Append(new GroupControl("*", new FieldControl("star", 306, offsetof(SettingsPresetTest, star), FX_INI_FLOATS, 8)));
        m_head->Append(new FieldControl("tail", 307, offsetof(SettingsPresetTest, tail), FX_INI_STRING, 6));

        m_settings = std::make_unique<SettingsPresetTest>();
        SettingsPresetTest& s = *m_settings;
        // The whole struct is first filled with guard bytes. The text fields are then zeroed
        // before strcpy, so the bytes after each terminator are fixed and whole-struct memcmp
        // comparisons stay exact.
        std::memset(&s, kGuard, sizeof s);
        s.enter_value = 0x1234;
        s.unsaved = 7;
        std::memset(s.name, 0, sizeof s.name);
        std::strcpy(s.name, "转场A");
        s.position[0] = 1.5f;
        s.position[1] = -2.0f;
        s.position[2] = 0.25f;
        s.inner = 0xCAFE01;
        const std::uint8_t flags[5] = {0, 1, 0x80, 0xff, 0x10};
        std::memcpy(s.flags, flags, 5);
        s.star[0] = 3.0f;
        s.star[1] = 1e-3f;
        std::memset(s.tail, 0, sizeof s.tail);
        std::strcpy(s.tail, "尾");

        // The view's base is the struct whose offsetof values the controls were given.
        m_view.base = reinterpret_cast<std::uint8_t*>(m_settings.get());
        m_view.flags = FX_VIEW_NO_DIALOG;
        m_file = m_dir.Path() / "Effect.FIP";
    }
    void TearDown() override { m_head->DeleteThis(); }

    // The direction travels in wparam and the stream in lparam. The check afterwards requires
    // every container to have popped its group.
    void Persist(WPARAM direction) {
        CFxIniFile stream(m_file.string().c_str(), "Preset");
        m_head->OnDialogMessage(&m_view, nullptr, FX_MSG_PERSIST, direction, reinterpret_cast<LPARAM>(&stream));
        EXPECT_STREQ(stream.GetKeyGroup().GetText(), "") << "every container took its group off again";
    }
    void ExpectGuards(const SettingsPresetTest& s) {
        for (const auto* guard : {s.guard0, s.guard1, s.guard2, s.guard3, s.guard4, s.guard5})
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(guard[i], kGuard);
    }

    zn::testing::ScopedTempDir m_dir;
    std::filesystem::path m_file;
    std::unique_ptr<SettingsPresetTest> m_settings;
    FxSettingsView m_view;
    CFxControl* m_head = nullptr;
};

TEST_F(PresetTest, SaveWritesEachKeyAndLoadRestoresTheFields) {
    Persist(FX_PERSIST_SAVE);
    // The null key with id 3000 (0x0BB8) becomes Value_0BB8, and the control with an empty key
    // writes no line. A 2-byte value is written as one hex number, the 5-byte one as separate
    // bytes, and floats as space-separated numbers.
    EXPECT_EQ(ReadTextPresetTest(m_file),
              "[Preset]\r\n"
              "Value_0BB8=1234\r\n"
              "name=转场A\r\n"
              "pos= 1.5 -2 0.25\r\n"
              "group\\sub.key=cafe01\r\n"
              "flags= 00 01 80 ff 10\r\n"
              "star= 3 0.001\r\n"
              "tail=尾\r\n");

    SettingsPresetTest saved = *m_settings;
    // The fill 0xA5 differs from kGuard, so after loading every field that was not restored still
    // shows 0xA5.
    std::memset(m_settings.get(), 0xA5, sizeof(SettingsPresetTest));
    ExpectGuards(saved);
    Persist(FX_PERSIST_LOAD);
    // Everything but the guards and the control without a key comes back.
    SettingsPresetTest expected = *m_settings;
    // The expected image is the saved one, except for the bytes that loading never writes: the
    // key-less field and the guards keep 0xA5.
    std::memcpy(&expected, &saved, sizeof saved);
    expected.unsaved = 0xA5;
    for (auto* guard : {expected.guard0, expected.guard1, expected.guard2, expected.guard3, expected.guard4,
                        expected.guard5})
        std::memset(guard, 0xA5, 3);
    EXPECT_EQ(std::memcmp(m_settings.get(), &expected, sizeof expected), 0);
}

TEST_F(PresetTest, MissingKeysLeaveTheirFields) {
    // The file holds only the name key, so every other field must keep the value SetUp gave it.
    std::ofstream(m_file, std::ios::binary) << "[Preset]\r\nname=新\r\n";
    SettingsPresetTest before = *m_settings;
    Persist(FX_PERSIST_LOAD);
    EXPECT_STREQ(m_settings->name, "新");
    std::memcpy(before.name, m_settings->name, sizeof before.name);
    EXPECT_EQ(std::memcmp(m_settings.get(), &before, sizeof before), 0);
}

TEST_F(PresetTest, HostileLinesStayInsideTheirFields) {
    std::string long_text;
    for (int i = 0; i < 100; ++i)
        long_text += "长";
    // Each line is too long or malformed for its field. The value is too wide for two bytes, the
    // name is 300 bytes for a 12-byte field, and the float and integer lines contain words that
    // are not numbers. There are also too many bytes and floats, and the tail is too long for 6
    // bytes.
    std::ofstream(m_file, std::ios::binary) << "[Preset]\r\n"
                                               "Value_0BB8=fffffffffffff\r\n"
                                               "name=" + long_text + "\r\n"
                                               "pos=abc def 1\r\n"
                                               "group\\sub.key=zz 12\r\n"
                                               "flags= 01 02 03 04 05 06 07 08 09 0a 0b\r\n"
                                               "star= 7 8 9 10 11 12\r\n"
                                               "tail=abcdefghijklmnopqrstuvwxyz\r\n";
    SettingsPresetTest before = *m_settings;
    Persist(FX_PERSIST_LOAD);
    const SettingsPresetTest& s = *m_settings;
    ExpectGuards(s);
    EXPECT_EQ(+s.enter_value, 0xFFFF);  // unary + copies the packed field
    // Texts are cut inside their field at a character boundary and terminated.
    EXPECT_EQ(std::string(s.name), long_text.substr(0, 9));
    EXPECT_EQ(std::string(s.tail), "abcde");
    EXPECT_EQ(std::memcmp(s.position, before.position, sizeof s.position), 0) << "words that are no numbers";
    EXPECT_EQ(+s.inner, +before.inner);
    const std::uint8_t flags[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(std::memcmp(s.flags, flags, 5), 0);
    EXPECT_EQ(+s.star[0], 7.0f);
    EXPECT_EQ(+s.star[1], 8.0f);
    EXPECT_EQ(+s.unsaved, +before.unsaved);
}

// A null key becomes "Value_" followed by the id as four uppercase hex digits. Other keys are cut
// to at most 20 bytes without splitting a multi-byte character.
TEST(ParamKeyTest, KeysAreCutAtTwentyBytesOnACharacterBoundary) {
    struct Case {
        const char* key;
        WORD id;
        const char* stored;
    };
    const Case cases[] = {
        {nullptr, 3000, "Value_0BB8"},
        {nullptr, 0x00a, "Value_000A"},
        {"", 5, ""},
        {"exactly_twenty_bytes", 5, "exactly_twenty_bytes"},
        {"twenty_one_bytes_long", 5, "twenty_one_bytes_lon"},
        // 18 ASCII bytes, then a three-byte character that would end at byte 21.
        {"eighteen_bytes_key中", 5, "eighteen_bytes_key"},
        {"七个中文字符键", 5, "七个中文字符"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Only the key and id matter here. Offset 0 and size 1 are never used, because nothing is
        // persisted.
        FieldControl control(c.key, c.id, 0, FX_INI_VALUE, 1);
        EXPECT_STREQ(control.GetKey(), c.stored);
        EXPECT_EQ(control.GetDecl().notify_code, FX_CMD_CHANGED);
        EXPECT_EQ(control.IsEnabled(), 1u);
    }
}

}  // namespace
