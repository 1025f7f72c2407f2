/*
 * Exercises the Win32-style registry calls against hive files in the fixture's folder. It covers
 * value types and odd names surviving a reload from a copied file, key and value names that ignore
 * case but keep their first spelling, enumeration order and short-buffer sizes, deletion rules,
 * and refused calls. Helpers open keys, store strings with their NUL and list sub-keys.
 * ReloadFromCopy points ZANTROP_REGISTRY at a fresh copy of HKCU.reg, so later reads must come
 * from the file.
 */
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/registry/tests/RegistryFixture.h"

namespace {

namespace reg = zn::registry;

constexpr const char* kProductKey = "SOFTWARE\\Zantrop\\Orvanta Transitions";

class RegistryTest : public RegistryFixture {
protected:
    // Each call is checked through EXPECT, so a failure is reported but the test goes on with a
    // null key; disposition, when given, receives whether the key was new or already existed.
    HKEY Create(HKEY root, const char* path, REGSAM sam = KEY_ALL_ACCESS, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, sam, nullptr, &key, disposition),
                  ERROR_SUCCESS);
        return key;
    }

    // The size counts the terminating NUL, so "abc" is stored as 4 bytes; the tests check that
    // queries report this same count.
    static LONG SetString(HKEY key, const char* name, const std::string& text) {
        return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1));
    }

    // Lists sub-key names by index until ERROR_NO_MORE_ITEMS; each name must fit 255 bytes plus
    // its NUL.
    static std::vector<std::string> SubKeys(HKEY key) {
        std::vector<std::string> names;
        char name[256];
        for (DWORD i = 0;; ++i) {
            // The size is in-out, so it is reset to the whole buffer before each call; the call
            // leaves the name length without its NUL, which the next check compares with strlen.
            DWORD size = sizeof name;
            const LONG status = RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_NO_MORE_ITEMS)
                return names;
            EXPECT_EQ(status, ERROR_SUCCESS);
            EXPECT_EQ(size, std::strlen(name));
            names.push_back(name);
        }
    }

    // Reads the hive again from a copy of its file in a fresh folder, so nothing cached helps.
    void ReloadFromCopy() {
        // std::list keeps each folder and setting at a stable address as more are added, and the
        // new setting is pushed only after its folder exists; the copy is taken from HivePath,
        // which still names the fixture's own folder.
        m_copies.emplace_back();
        std::filesystem::copy_file(HivePath(), m_copies.back().Path() / "HKCU.reg");
        m_copy_env.emplace_back("ZANTROP_REGISTRY", m_copies.back().Path().string());
    }

    std::list<zn::testing::ScopedTempDir> m_copies;
    // Declared after m_copies, so these settings are destroyed before the folders they name.
    std::list<zn::testing::ScopedEnv> m_copy_env;
};

TEST_F(RegistryTest, ValueTypesRoundTripThroughTheFile) {
    HKEY key = Create(HKEY_CURRENT_USER, kProductKey);
    // Quotes, backslashes, newline, carriage return, tab, non-ASCII text and control bytes must
    // all be escaped or passed through by the text file.
    const std::string tricky = "say \"hi\"\\path\\x\nline 2\r\ttab Orvanta 转场效果 \x01\x7f end";
    const DWORD number = 0x0001000a;
    const BYTE bytes[] = {0x00, 0xff, 0x10, 0x00, 0x7f};
    ASSERT_EQ(SetString(key, "Text", tricky), ERROR_SUCCESS);
    // A null name sets the key's default value, which is read back below with the empty name.
    ASSERT_EQ(SetString(key, nullptr, "默认"), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "CPU", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "Stage\"Data\\", 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
    // A zero-length binary value with null data is stored and later read as an empty vector, not
    // as the {1} default.
    ASSERT_EQ(RegSetValueEx(key, "Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    // A name and data that are not valid UTF-8 must still round-trip byte for byte.
    ASSERT_EQ(reg::WriteString(HKEY_CURRENT_USER, kProductKey, "Bad\xff", "raw \xc3 byte"), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // From here on every read goes through the copied file.
    ReloadFromCopy();
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    char text[256];
    DWORD type = 0;
    DWORD size = sizeof text;
    ASSERT_EQ(RegQueryValueEx(key, "Text", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, tricky.size() + 1);
    EXPECT_EQ(std::string(text), tricky);
    EXPECT_EQ(reg::ReadString(HKEY_CURRENT_USER, kProductKey, ""), "默认");
    EXPECT_EQ(reg::ReadDword(HKEY_CURRENT_USER, kProductKey, "CPU"), number);
    EXPECT_EQ(reg::ReadBinary(HKEY_CURRENT_USER, kProductKey, "Stage\"Data\\"),
              std::vector<BYTE>(std::begin(bytes), std::end(bytes)));
    EXPECT_EQ(reg::ReadBinary(HKEY_CURRENT_USER, kProductKey, "Empty", {1}), std::vector<BYTE>{});
    EXPECT_EQ(reg::ReadString(HKEY_CURRENT_USER, kProductKey, "Bad\xff"), "raw \xc3 byte");

    // Size queries: no buffer gives the size; a short buffer gives ERROR_MORE_DATA and the size.
    size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, tricky.size() + 1);
    // Four bytes cannot hold the string, so the call fails with ERROR_MORE_DATA but still writes
    // the needed size into size.
    size = 4;
    EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, tricky.size() + 1);
    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // The file stays plain text a person can read.
    const std::string file = zn::testing::FileBytes(HivePath());
    // Sections are key paths in brackets, DWORDs are eight hex digits, strings are tagged sz: and
    // binaries are comma-separated hex bytes; only the data of the value whose name holds a quote
    // and a backslash is matched here.
    EXPECT_NE(file.find("[SOFTWARE\\Zantrop\\Orvanta Transitions]\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\"CPU\"=dword:0001000a\n"), std::string::npos) << file;
    EXPECT_NE(file.find("@=sz:\"默认\"\n"), std::string::npos) << file;
    EXPECT_NE(file.find("=hex:00,ff,10,00,7f\n"), std::string::npos) << file;
}

// A typed read gives the caller's default when the value has another type, when the key is
// missing, or when the value lives in the other hive.
TEST_F(RegistryTest, AnotherTypeMeansTheDefault) {
    ASSERT_EQ(reg::WriteString(HKEY_CURRENT_USER, "GUI", "Tab", "3"), ERROR_SUCCESS);
    ASSERT_EQ(reg::WriteDword(HKEY_CURRENT_USER, "GUI", "WinPos", 7), ERROR_SUCCESS);
    EXPECT_EQ(reg::ReadDword(HKEY_CURRENT_USER, "GUI", "Tab", 42), 42u);
    EXPECT_EQ(reg::ReadString(HKEY_CURRENT_USER, "GUI", "WinPos", "none"), "none");
    EXPECT_EQ(reg::ReadBinary(HKEY_CURRENT_USER, "GUI", "WinPos", {9}), std::vector<BYTE>{9});
    EXPECT_EQ(reg::ReadDword(HKEY_CURRENT_USER, "NoSuchKey", "WinPos", 5), 5u);
    EXPECT_EQ(reg::ReadDword(HKEY_LOCAL_MACHINE, "GUI", "WinPos", 6), 6u);  // hives are apart

    // The Win32 query reports the stored type so callers can fall back themselves.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "GUI", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    // The string "3" with its NUL is 2 bytes, so it fits the 4-byte buffer and the call succeeds
    // while type reports REG_SZ.
    EXPECT_EQ(RegQueryValueEx(key, "Tab", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    RegCloseKey(key);
}

TEST_F(RegistryTest, KeysAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling) {
    DWORD disposition = 0;
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Zantrop\\ZRL", KEY_ALL_ACCESS, &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    // Different case and a trailing backslash still reach the key made above.
    key = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\zantrop\\zrl\\", KEY_ALL_ACCESS, &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    ASSERT_EQ(SetString(key, "DestDir", "/opt/a"), ERROR_SUCCESS);
    // The same name in other case replaces the data, and the file keeps the first spelling DestDir
    // with the later data /opt/b.
    ASSERT_EQ(SetString(key, "DESTDIR", "/opt/b"), ERROR_SUCCESS);
    RegCloseKey(key);

    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\ZANTROP", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(SubKeys(key), std::vector<std::string>{"ZRL"});
    char name[32];
    DWORD name_size = sizeof name;
    // The intermediate key holds only the sub-key and no values, so index 0 is already past the
    // end.
    ASSERT_EQ(RegEnumValue(key, 0, name, &name_size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
    // The root lists the first spelling, Software, not the SOFTWARE used later.
    EXPECT_EQ(SubKeys(HKEY_LOCAL_MACHINE), std::vector<std::string>{"Software"});
    EXPECT_EQ(reg::ReadString(HKEY_LOCAL_MACHINE, "software\\zantrop\\zrl", "destdir"), "/opt/b");
    EXPECT_NE(zn::testing::FileBytes(HivePath("HKLM.reg")).find("\"DestDir\"=sz:\"/opt/b\""), std::string::npos);
}

TEST_F(RegistryTest, EnumerationOrderAndBufferSizes) {
    HKEY key = Create(HKEY_CURRENT_USER, "GUI");
    for (const char* sub : {"b", "Messages", "A", "Dir", "c"})
        RegCloseKey(Create(key, sub));
    // Sub-keys come back sorted without regard to case, not in creation order.
    EXPECT_EQ(SubKeys(key), (std::vector<std::string>{"A", "b", "c", "Dir", "Messages"}));

    for (const char* value : {"Zeta", "alpha", "Mid"})
        ASSERT_EQ(reg::WriteDword(key, "", value, 1), ERROR_SUCCESS);
    std::vector<std::string> values;
    char name[16];
    BYTE data[4];
    // Name and data sizes are in-out and are reset on each pass; every value here is a 4-byte
    // DWORD.
    for (DWORD i = 0;; ++i) {
        DWORD name_size = sizeof name;
        DWORD data_size = sizeof data;
        DWORD type = 0;
        const LONG status = RegEnumValue(key, i, name, &name_size, nullptr, &type, data, &data_size);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        EXPECT_EQ(type, REG_DWORD);
        EXPECT_EQ(data_size, 4u);
        values.push_back(name);
    }
    // Values, unlike sub-keys, keep the order they were written in.
    EXPECT_EQ(values, (std::vector<std::string>{"Zeta", "alpha", "Mid"}));

    DWORD short_size = 4;  // "Messages" needs 9 with its NUL
    // Index 4 in the sorted list A, b, c, Dir, Messages is Messages; the short buffer makes the
    // call fail and size is set to what the name needs.
    EXPECT_EQ(RegEnumKeyEx(key, 4, name, &short_size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    EXPECT_EQ(short_size, 9u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeleteValuesAndKeys) {
    HKEY key = Create(HKEY_CURRENT_USER, "GUI\\Messages");
    ASSERT_EQ(reg::WriteDword(key, "", "0b80", 1), ERROR_SUCCESS);
    // Deletion matches the value name without regard to case, so a second delete finds nothing.
    EXPECT_EQ(RegDeleteValue(key, "0B80"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "0b80"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(reg::ReadDword(key, "", "0b80", 9), 9u);

    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "GUI"), ERROR_ACCESS_DENIED);  // still has a sub-key
    // Delete accepts any case in the path; a key goes only once it has no sub-keys.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "gui\\messages"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "GUI\\Messages"), ERROR_FILE_NOT_FOUND);
    DWORD size = 0;
    // The open handle outlives its key: reads and writes through it report ERROR_KEY_DELETED,
    // while closing it still succeeds.
    EXPECT_EQ(RegQueryValueEx(key, "x", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegSetValueEx(key, "x", 0, REG_BINARY, nullptr, 0), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "GUI"), ERROR_SUCCESS);
    EXPECT_EQ(SubKeys(HKEY_CURRENT_USER), std::vector<std::string>{});
    // The empty path is refused with ERROR_ACCESS_DENIED even though the hive is now empty.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, BadCallsAreRefused) {
    HKEY reader = nullptr;
    RegCloseKey(Create(HKEY_CURRENT_USER, "GUI"));
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "GUI", 0, KEY_READ, &reader), ERROR_SUCCESS);
    HKEY writer = Create(HKEY_CURRENT_USER, "GUI", KEY_WRITE);
    // Created and then closed at once, so its handle is stale for the cases below.
    HKEY closed = Create(HKEY_CURRENT_USER, "GUI");
    RegCloseKey(closed);
    const DWORD number = 1;
    const auto* bytes = reinterpret_cast<const BYTE*>(&number);
    HKEY out = nullptr;
    DWORD size = 4;
    char name[8];

    struct Case {
        const char* what;
        LONG got;
        LONG expected;
    };
    // Each call runs while the array is initialised, in the listed order, so earlier cases can
    // affect later ones; the results are checked afterwards under their labels.
    const Case cases[] = {
        {"open a missing key", RegOpenKeyEx(HKEY_CURRENT_USER, "Nope", 0, KEY_READ, &out), ERROR_FILE_NOT_FOUND},
        {"closed handle", RegSetValueEx(closed, "a", 0, REG_DWORD, bytes, 4), ERROR_INVALID_HANDLE},
        {"made-up handle", RegCloseKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE},
        {"set through a read handle", RegSetValueEx(reader, "a", 0, REG_DWORD, bytes, 4), ERROR_ACCESS_DENIED},
        {"create through a read handle",
         RegCreateKeyEx(reader, "Sub", 0, nullptr, 0, KEY_READ, nullptr, &out, nullptr), ERROR_ACCESS_DENIED},
        {"query through a write handle", RegQueryValueEx(writer, "a", nullptr, nullptr, nullptr, &size),
         ERROR_ACCESS_DENIED},
        {"enumerate through a write handle", RegEnumKeyEx(writer, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
         ERROR_ACCESS_DENIED},
        {"a DWORD of 3 bytes", RegSetValueEx(writer, "a", 0, REG_DWORD, bytes, 3), ERROR_INVALID_PARAMETER},
        {"an unkept type", RegSetValueEx(writer, "a", 0, 7, bytes, 4), ERROR_INVALID_PARAMETER},
        {"a key name with a control character",
         RegCreateKeyEx(HKEY_CURRENT_USER, "a\nb", 0, nullptr, 0, KEY_READ, nullptr, &out, nullptr),
         ERROR_INVALID_PARAMETER},
        {"no result pointer", RegOpenKeyEx(HKEY_CURRENT_USER, "GUI", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
    // None of the refused calls left a key behind: only GUI exists under the hive root.
    EXPECT_EQ(SubKeys(HKEY_CURRENT_USER), std::vector<std::string>{"GUI"});
    RegCloseKey(reader);
    RegCloseKey(writer);
}

}  // namespace
