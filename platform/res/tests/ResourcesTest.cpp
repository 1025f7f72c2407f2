/*
 * Checks the resource API against two test libraries opened with dlopen, a plug-in and a common
 * library, and against the test program itself. TestLibrary turns each loaded library into an
 * HMODULE through its exported tag function. The fixture opens the plug-in before the common
 * library for every test. The tests look resources up across an ordered module list and compare
 * the found data with the files MakeTestImages wrote. They also read back parsed dialog templates,
 * pick languages, cut strings at character boundaries, and check that a closed library's resources
 * are gone.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/res/Resources.h"
#include "platform/res/tests/ids.h"
#include "platform/testing/TestEnv.h"

namespace {

// Window and dialog style bits, written out so that the expected styles below can be built by
// or-ing them.
constexpr DWORD kWsChild = 0x40000000, kWsVisible = 0x10000000, kWsTabstop = 0x10000, kWsGroup = 0x20000;
constexpr DWORD kWsBorder = 0x800000, kWsVscroll = 0x200000, kWsPopup = 0x80000000, kWsCaption = 0xC00000;
constexpr DWORD kWsSysmenu = 0x80000, kDsSetfont = 0x40, kDsModalframe = 0x80, kDsCenter = 0x800;
constexpr DWORD kDsControl = 0x400;

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, which then
// fails the size check in the case loop.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the resource's data: SizeofResource bytes, starting at the pointer that LockResource
// returns.
std::vector<std::uint8_t> ResourceBytes(HMODULE module, HRSRC resource) {
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, resource)));
    return {data, data + SizeofResource(module, resource)};
}

// Loads a string into a 256-byte buffer and checks that the returned count equals its length in
// bytes, not in characters.
std::string Text(HMODULE module, UINT id) {
    char buf[256];
    const int n = LoadString(module, id, buf, sizeof buf);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buf)));
    return buf;
}

// A test library opened with dlopen, and its HMODULE found as the platform does: the load
// base of the object that holds an address inside it.
class TestLibrary {
public:
    // RTLD_NOW binds every symbol at load time. RTLD_LOCAL keeps the library's symbols out of the
    // global scope, so both libraries can export ZnResTestModuleTag and dlsym on this handle finds
    // this library's own copy.
    explicit TestLibrary(const std::filesystem::path& path) : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (m_handle == nullptr) {
            // A failed load is recorded, but the constructor carries on. Module() then stays null,
            // which the tests assert against.
            ADD_FAILURE() << dlerror();
            return;
        }
        Dl_info info{};
        // dladdr on the tag's address gives the base the object was loaded at. If dlsym or dladdr
        // fails, m_module stays null.
        if (dladdr(dlsym(m_handle, "ZnResTestModuleTag"), &info) != 0) {
            m_module = static_cast<HMODULE>(info.dli_fbase);
        }
    }
    ~TestLibrary() { Close(); }
    // Not copyable, because two owners of one handle would close it twice.
    TestLibrary(const TestLibrary&) = delete;
    TestLibrary& operator=(const TestLibrary&) = delete;

    // Can be called early to unload the library. The handle is cleared so that the destructor's
    // call does nothing. m_module is kept, so a test can still query the unloaded module.
    void Close() {
        if (m_handle != nullptr) {
            dlclose(m_handle);
            m_handle = nullptr;
        }
    }
    HMODULE Module() const { return m_module; }

private:
    void* m_handle;
    HMODULE m_module = nullptr;
};

// Members are built in declaration order. So in each test the plug-in is loaded before the common
// library and unloaded after it.
class ResourcesTest : public ::testing::Test {
protected:
    TestLibrary m_plugin{zn::testing::BinaryDir() / ZN_RES_TEST_PLUGIN};
    TestLibrary m_common{zn::testing::BinaryDir() / ZN_RES_TEST_COMMON};
    HMODULE Plugin() const { return m_plugin.Module(); }
    HMODULE Common() const { return m_common.Module(); }
};

// Lookups over {plug-in, common} take the first module that has the resource. The two handles must
// differ, or the order would prove nothing.
TEST_F(ResourcesTest, PluginFirstThenCommonLibrary) {
    ASSERT_NE(Plugin(), nullptr);
    ASSERT_NE(Common(), nullptr);
    ASSERT_NE(Plugin(), Common());

    char buf[64];
    // In both: the plug-in's wins. Only in the common library: found there. In neither: 0.
    EXPECT_GT(zn::res::LoadStringInModules({Plugin(), Common()}, IDS_TITLE, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "插件标题");
    EXPECT_GT(zn::res::LoadStringInModules({Plugin(), Common()}, IDS_ONLY_COMMON, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "设定初值失败.");
    EXPECT_EQ(zn::res::LoadStringInModules({Plugin(), Common()}, 4711, buf, sizeof buf), 0);
    // A miss still writes an empty string and does not leave the previous result in buf.
    EXPECT_STREQ(buf, "");
    // A library that is not loaded (null) is passed over.
    EXPECT_GT(zn::res::LoadStringInModules({nullptr, Common()}, IDS_TITLE, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "共同标题");

    // IDD_ABOUT exists in both libraries, and the plug-in's one-item page is the one returned.
    const auto* about = zn::res::FindDialogTemplateInModules({Plugin(), Common()}, MAKEINTRESOURCE(IDD_ABOUT));
    ASSERT_NE(about, nullptr);
    ASSERT_EQ(about->items.size(), 1u);
    EXPECT_EQ(about->items[0].text, "插件页");
    const auto* main_dialog = zn::res::FindDialogTemplateInModules({Plugin(), Common()}, MAKEINTRESOURCE(IDD_MAIN));
    ASSERT_NE(main_dialog, nullptr);
    // Found through the list, it is the same object as a direct lookup in the common library.
    // FindDialogTemplate also takes a plain integer id here.
    EXPECT_EQ(main_dialog, zn::res::FindDialogTemplate(Common(), IDD_MAIN));

    struct Case {
        LPCSTR name;
        LPCSTR type;
        HMODULE expected_module;
        const char* file;  // the image file the data comes from
        std::size_t skip;  // bytes of the file that the resource leaves out
    };
    // Bitmaps leave out the 14-byte file header that MakeTestImages writes before the info header.
    // Icon, cursor and wave resources hold the whole file. "#350" names IDB_LOGO's id in string
    // form. RT_WAVE and "wave" must find the same data.
    const Case cases[] = {
        {MAKEINTRESOURCE(IDB_LOGO), RT_BITMAP, Plugin(), "small.bmp", 14},
        {MAKEINTRESOURCE(IDB_SOURCE_A), RT_BITMAP, Common(), "small.bmp", 14},
        {"LoGo", RT_BITMAP, Common(), "large.bmp", 14},
        {"#350", RT_BITMAP, Plugin(), "small.bmp", 14},
        {MAKEINTRESOURCE(IDI_APP), RT_ICON, Common(), "app.ico", 0},
        {MAKEINTRESOURCE(IDC_ARROW_X), RT_CURSOR, Common(), "arrow.cur", 0},
        {MAKEINTRESOURCE(IDW_CLICK), RT_WAVE, Common(), "click.wav", 0},
        {MAKEINTRESOURCE(IDW_CLICK), "wave", Common(), "click.wav", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const zn::res::FoundResource found = zn::res::FindInModules({Plugin(), Common()}, c.name, c.type);
        ASSERT_TRUE(found);
        EXPECT_EQ(found.module, c.expected_module);
        const auto file = ReadFile(zn::testing::BinaryDir() / ZN_RES_TEST_IMAGES / c.file);
        ASSERT_GT(file.size(), c.skip);
        // Equality with the file's tail, byte for byte, shows the data is stored unchanged.
        EXPECT_EQ(ResourceBytes(found.module, found.resource), std::vector<std::uint8_t>(file.begin() + c.skip, file.end()));
    }
    // Bitmap data starts with its info header and is aligned for reading it in place.
    const auto found = zn::res::FindInModules({Plugin(), Common()}, MAKEINTRESOURCE(IDB_LOGO), RT_BITMAP);
    const void* dib = LockResource(LoadResource(found.module, found.resource));
    // The pointer must be 4-aligned. Its first DWORD is 40, the header size that InfoHeader writes
    // first.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(dib) % 4, 0u);
    EXPECT_EQ(*static_cast<const DWORD*>(dib), 40u);

    // A resource matches only under its own type: IDI_APP exists, but as RT_ICON.
    EXPECT_FALSE(zn::res::FindInModules({Plugin(), Common()}, MAKEINTRESOURCE(IDI_APP), RT_BITMAP));
    EXPECT_FALSE(zn::res::FindInModules({Plugin(), Common()}, MAKEINTRESOURCE(999), RT_BITMAP));
    EXPECT_FALSE(zn::res::FindInModules({Plugin(), Common()}, "missing", RT_BITMAP));
    // An empty module list finds nothing.
    EXPECT_FALSE(zn::res::FindInModules({}, MAKEINTRESOURCE(IDB_LOGO), RT_BITMAP));
    // Plain FindResource looks in one module only. It does not fall back to the common library,
    // which holds the icon.
    EXPECT_EQ(FindResource(Plugin(), MAKEINTRESOURCE(IDI_APP), RT_ICON), nullptr);
    EXPECT_EQ(FreeResource(nullptr), FALSE);
}

// The RT_DIALOG resource's data is the parsed DialogTemplate itself. So its size is the size of
// the struct, and LoadResource's pointer can be cast to it.
TEST_F(ResourcesTest, DialogTemplateKeepsEveryControlKind) {
    const zn::res::DialogTemplate* d = zn::res::FindDialogTemplate(Common(), MAKEINTRESOURCE(IDD_MAIN));
    ASSERT_NE(d, nullptr);
    HRSRC resource = FindResource(Common(), MAKEINTRESOURCE(IDD_MAIN), RT_DIALOG);
    EXPECT_EQ(SizeofResource(Common(), resource), sizeof(zn::res::DialogTemplate));

    EXPECT_EQ(d->id, IDD_MAIN);
    EXPECT_EQ(d->caption, "转变设置");
    EXPECT_EQ(d->class_name, "FxDialog");
    EXPECT_EQ(d->style, kDsModalframe | kDsCenter | kWsPopup | kWsCaption | kWsSysmenu | kDsSetfont);
    EXPECT_EQ(d->exstyle, 0x10000u);
    EXPECT_EQ(d->help_id, 77u);
    EXPECT_EQ(d->x, 10);
    EXPECT_EQ(d->y, 20);
    EXPECT_EQ(d->cx, 300);
    EXPECT_EQ(d->cy, 200);
    EXPECT_EQ(d->font_face, "宋体");
    EXPECT_EQ(d->font_point_size, 9);
    EXPECT_EQ(d->font_weight, 700);
    EXPECT_TRUE(d->font_italic);
    EXPECT_EQ(d->font_charset, 134);

    const DWORD cv = kWsChild | kWsVisible;
    // Fields in order: class, text, text id, id, style, extended style, help id, x, y, cx, cy. The
    // two icon statics differ in how they name the icon. One names it by number, in text_id with
    // empty text; the other names it by name, in text.
    const zn::res::DialogItem expected[] = {
        {"STATIC", "名称:", 0, -1, cv | kWsGroup, 0, 0, 7, 9, 40, 8},
        {"STATIC", "右", 0, -1, cv | kWsGroup | 0x2 | 0x80, 0, 0, 7, 20, 40, 8},
        {"STATIC", "中", 0, -1, cv | kWsGroup | 0x1, 0, 0, 7, 30, 40, 8},
        {"EDIT", "", 0, IDC_NAME, cv | kWsBorder | kWsTabstop | 0x80, 0, 0, 50, 7, 120, 14},
        {"COMBOBOX", "", 0, IDC_MODE, cv | kWsTabstop | 0x3 | kWsVscroll, 0, 0, 50, 25, 120, 60},
        {"LISTBOX", "", 0, IDC_LIST, cv | kWsBorder | 0x1 | 0x2, 0x200, 0, 50, 45, 120, 60},
        {"BUTTON", "方向", 0, IDC_GROUP, cv | 0x7, 0, 0, 180, 7, 110, 50},
        {"BUTTON", "左", 0, IDC_RADIO1, cv | kWsTabstop | 0x9 | kWsGroup, 0, 0, 185, 20, 40, 10},
        {"BUTTON", "右", 0, IDC_RADIO2, cv | kWsTabstop | 0x9, 0, 0, 185, 32, 40, 10},
        {"BUTTON", "Disable saving in preset!", 0, IDC_CHECK, cv | 0x3, 0, 0, 5, 178, 200, 10},
        {"msctls_trackbar32", "", 0, IDC_SPEED, cv | 0x1 | kWsTabstop, 0, 0, 50, 110, 120, 15},
        {"KELButton", "按钮", 0, IDC_KEL, kWsChild | 0x3, 0x1, 55, 180, 110, 50, 14},
        {"STATIC", "", IDI_APP, IDC_ICON, cv | 0x3, 0, 0, 260, 110, 0, 0},
        {"STATIC", "APPICON", 0, -1, cv | 0x3, 0, 0, 260, 130, 20, 20},
        {"BUTTON", "确定", 0, IDC_BASE + 1, cv | kWsTabstop | 0x1, 0, 0, 180, 178, 50, 14},
        {"BUTTON", "取消", 0, IDC_BASE + 2, cv | kWsTabstop, 0, 0, 240, 178, 50, 14},
    };
    // Items must match in count and order. Each field is compared on its own, so a failure names
    // the field.
    ASSERT_EQ(d->items.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const zn::res::DialogItem& a = d->items[i];
        const zn::res::DialogItem& e = expected[i];
        EXPECT_EQ(a.class_name, e.class_name);
        EXPECT_EQ(a.text, e.text);
        EXPECT_EQ(a.text_id, e.text_id);
        EXPECT_EQ(a.id, e.id);
        // On a mismatch, styles are printed in hex so that the differing bits are easy to read.
        EXPECT_EQ(a.style, e.style) << std::hex << a.style << " vs " << e.style;
        EXPECT_EQ(a.exstyle, e.exstyle);
        EXPECT_EQ(a.help_id, e.help_id);
        EXPECT_EQ(a.x, e.x);
        EXPECT_EQ(a.y, e.y);
        EXPECT_EQ(a.cx, e.cx);
        EXPECT_EQ(a.cy, e.cy);
    }
    // A child page without a STYLE of its own keeps what it says, plus DS_SETFONT for FONT.
    const zn::res::DialogTemplate* page = zn::res::FindDialogTemplate(Common(), IDD_ABOUT);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->style, kDsControl | kWsChild | kDsSetfont);
}

// FindResource with no language picks the system-language version. FindResourceEx picks a named
// language. A language with no version of its own gets the same handle that FindResource gave.
TEST_F(ResourcesTest, LanguagesPreferTheSystemLanguage) {
    EXPECT_EQ(Text(Common(), IDS_LANGUAGES), "中文");
    HRSRC zh = FindResource(Common(), MAKEINTRESOURCE(IDD_ABOUT), RT_DIALOG);
    HRSRC en = FindResourceEx(Common(), RT_DIALOG, MAKEINTRESOURCE(IDD_ABOUT), MAKELANGID(LANG_ENGLISH, 1));
    HRSRC de = FindResourceEx(Common(), RT_DIALOG, MAKEINTRESOURCE(IDD_ABOUT), MAKELANGID(LANG_GERMAN, 1));
    ASSERT_NE(zh, nullptr);
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(static_cast<const zn::res::DialogTemplate*>(LoadResource(Common(), zh))->items[0].text, "共同页");
    EXPECT_EQ(static_cast<const zn::res::DialogTemplate*>(LoadResource(Common(), en))->items[0].text, "Common page");
    EXPECT_EQ(de, zh);
    // Resources of a script without LANGUAGE are the system's language, and any language
    // is taken when the wanted one is missing.
    EXPECT_NE(FindResourceEx(Plugin(), RT_BITMAP, MAKEINTRESOURCE(IDB_LOGO), zn::res::kSystemLanguage), nullptr);
    EXPECT_NE(FindResourceEx(Common(), RT_BITMAP, MAKEINTRESOURCE(IDB_LOGO), 1033), nullptr);
}

// A buffer of 19 holds 18 bytes plus the terminator, so the dot is dropped. 18 leaves 17 bytes,
// which would cut into the sixth character, so only five characters (15 bytes) fit. 3 leaves 2
// bytes, too few for any character, so the result is 0 and an empty string.
TEST_F(ResourcesTest, LoadStringCutsAtCharacterBoundaries) {
    // "设定初值失败." is six three-byte characters and a dot: 19 bytes.
    struct Case {
        int size;
        int result;
        const char* text;
    };
    const Case cases[] = {
        {64, 19, "设定初值失败."}, {20, 19, "设定初值失败."}, {19, 18, "设定初值失败"},
        {18, 15, "设定初值失"},    {17, 15, "设定初值失"},    {4, 3, "设"},
        {3, 0, ""},                {1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char buf[64];
        // The buffer is filled with 'x' first, so a missing terminator would show in the string
        // compare.
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(LoadString(Common(), IDS_ONLY_COMMON, buf, c.size), c.result);
        EXPECT_STREQ(buf, c.text);
    }
    // Size 0 writes nothing, not even a terminator. A null buffer returns 0.
    char untouched[4] = "abc";
    EXPECT_EQ(LoadString(Common(), IDS_ONLY_COMMON, untouched, 0), 0);
    EXPECT_STREQ(untouched, "abc");
    EXPECT_EQ(LoadString(Common(), IDS_ONLY_COMMON, nullptr, 10), 0);

    // The script's escape sequences must decode to exactly these bytes.
    EXPECT_EQ(Text(Common(), IDS_ESCAPES), "a\tb\"c\"\nAA\\");
    // A string that only the common library has is not found through the plug-in and comes back
    // empty.
    EXPECT_EQ(Text(Plugin(), IDS_ONLY_COMMON), "");
}

TEST(ResourcesModuleTest, MainProgramAndUnloadedLibraries) {
    // A null HMODULE is the main program, whose own table registered like any library's.
    EXPECT_EQ(Text(nullptr, IDS_PROGRAM), "程序");
    // ReadFile lives in the test program, so dladdr on it gives the program's own load base. That
    // base must reach the same table as a null HMODULE.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&ReadFile), &info), 0);
    EXPECT_EQ(Text(static_cast<HMODULE>(info.dli_fbase), IDS_PROGRAM), "程序");

    TestLibrary plugin(zn::testing::BinaryDir() / ZN_RES_TEST_PLUGIN);
    const HMODULE module = plugin.Module();
    ASSERT_NE(FindResource(module, MAKEINTRESOURCE(IDB_LOGO), RT_BITMAP), nullptr);
    // After unloading, the saved handle must find nothing. The library's table goes away with it,
    // for both resource and string lookups.
    plugin.Close();
    EXPECT_EQ(FindResource(module, MAKEINTRESOURCE(IDB_LOGO), RT_BITMAP), nullptr);
    EXPECT_EQ(Text(module, IDS_TITLE), "");
}

}  // namespace
