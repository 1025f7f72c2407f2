// The adapter driven as the editor drives it: hostbridge.so from a copy of the
// installation folder, its three entry points, the editor's records.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "fxcore/FxCommonClient.h"
#include "organizer/CFxModuleHost.h"
#include "organizer/CVxInstance.h"
#include "organizer/tests/HostbridgeKit.h"
#include "platform/registry/Registry.h"
#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "runtime/Zrl.h"

// A function with C linkage. The layout test compares its result with 0x10C + 0x70 + 0x28, which
// is 0x1A4 (420).
extern "C" int VxRecordsCompileAsC(void);

namespace zn::organizer::testing {
namespace {

// Reads a T at any byte offset through memcpy, which avoids unaligned loads and aliasing problems;
// for example, At<std::uint32_t>(raw, 0xC4) reads the word at 0xC4.
template <typename T>
T At(const void* record, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const std::uint8_t*>(record) + offset, sizeof(T));
    return value;
}

// The render record points into this object's own members (header, out, a and b), so a call object
// must stay where it was built. A copy would still point at the original's data.
struct RenderCall {
    EditorPicture a;
    EditorPicture b;
    EditorPicture out;
    VxBitmapHeader header{};
    VxRenderRecord record{};

    // a is pattern 0 and b is pattern 1, so renders at progress 0 and progress 1 can be told
    // apart. out starts zero-filled.
    RenderCall(int width, int height)
        : a(Pattern(width, height, 0)), b(Pattern(width, height, 1)), out(width, height) {
        header.size = sizeof(header);
        header.width = width;
        header.height = height;
        header.planes = 1;
        header.bit_count = 24;
        record.header = &header;
        record.destination = out.pixels.data();
        record.source_a = a.pixels.data();
        record.source_b = b.pixels.data();
    }
    // Only progress and settings change from call to call; settings may be null. Returns the
    // adapter's result: 1 when it rendered and 0 when it refused.
    int Render(float t, FxPresetRecord* settings, int field_type = VX_FIELD_NONE) {
        record.progress = t;
        record.settings = settings;
        return FakeEditor::Get().Apply(VX_MODE_RENDER, &record, field_type);
    }
};

EditorRecord Defaults() {
    EditorRecord record;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // A failure is recorded and the record is still returned.
    EXPECT_EQ(FakeEditor::Get().GetDefault(record.Get()), 1);
    return record;
}

TEST(HostbridgeTest, RecordsKeepTheirLayoutInC) { EXPECT_EQ(VxRecordsCompileAsC(), 0x10C + 0x70 + 0x28); }

// The byte ranges of the info record that the adapter fills; the editor owns the rest.
bool InfoField(std::size_t offset) {
    // Each pair is a start and a length. For example, {0xC4, 7 * 4} covers 0xC4..0xDF, the seven
    // words checked at 0xC4 through 0xDC.
    const std::pair<std::size_t, std::size_t> fields[] = {{0x00, 25},  {0x2D, 20}, {0x41, 129},
                                                          {0xC4, 7 * 4}, {0xF8, 4},  {0x104, 8}};
    for (const auto& [start, size] : fields)
        if (offset >= start && offset < start + size)
            return true;
    return false;
}

TEST(HostbridgeTest, InfoRecordAtTheEditorsOffsetsAndNothingElseWritten) {
    // Sixteen extra bytes, all set to 0xEE like the rest, so a write past the end of the record is
    // caught by the same scan as a write between its fields.
    std::vector<std::uint8_t> raw(sizeof(VxInfoRecord) + 16, 0xEE);
    ASSERT_EQ(FakeEditor::Get().GetEffInfo(reinterpret_cast<VxInfoRecord*>(raw.data())), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(raw.data()), "Album");
    const char* maker = reinterpret_cast<const char*>(raw.data() + 0x2D);
    EXPECT_STREQ(maker, "Orvanta 转场");
    // The maker holds multibyte characters, so it is its byte length, not its character count,
    // that must stay under the 20-byte field, leaving room for the terminator.
    EXPECT_LT(std::strlen(maker), 20u);
    EXPECT_STREQ(reinterpret_cast<const char*>(raw.data() + 0x41), "Transitions");
    const std::pair<std::size_t, std::uint32_t> words[] = {{0xC4, 1}, {0xC8, 0}, {0xCC, 0},    {0xD0, 0},
                                                           {0xD4, 0x300}, {0xD8, 0}, {0xDC, 0}, {0xF8, 0},
                                                           {0x104, 40960}, {0x108, 40}};
    for (const auto& [offset, value] : words)
        EXPECT_EQ(At<std::uint32_t>(raw.data(), offset), value) << std::hex << offset;
    for (std::size_t offset = 0; offset < raw.size(); ++offset)
        if (!InfoField(offset))
            EXPECT_EQ(raw[offset], 0xEE) << std::hex << offset;
    // A null record still gives 1.
    EXPECT_EQ(FakeEditor::Get().GetEffInfo(nullptr), 1);
}

// Every window text of a message box, joined with '|'.
std::string MessageText(HWND box) {
    std::string all;
    char text[512];
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // Cleared first, so a child whose text cannot be read adds an empty entry rather than the
        // previous one's text.
        text[0] = '\0';
        GetWindowText(child, text, sizeof(text));
        // Each text is followed by '|', the last one as well.
        all += std::string(text) + "|";
    }
    return all;
}

// A second installation lacking Orvanta.so is loaded from its own path, so dlopen maps a copy
// separate from the editor's, and its load-time start-up shows the installation error.
TEST(HostbridgeTest, WithoutTheCommonLibraryTheInstallationErrorIsShownAndNothingIsOffered) {
    FakeEditor& editor = FakeEditor::Get();
    zn::testing::ScopedTempDir temp;
    const std::filesystem::path broken = temp.Path() / "dist";
    CopyInstallation(broken);
    std::filesystem::remove(broken / "Orvanta.so");
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", broken.string());
    std::vector<std::string> shown;
    // The script records each box and presses OK, so the load does not wait on a dialog.
    zn::user::SetDialogScript([&](HWND box) {
        shown.push_back(MessageText(box));
        PostMessage(box, WM_COMMAND, IDOK, 0);
    });
    void* library = dlopen((broken / "hostbridge.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    // DestDir is restored and the scripts are cleared before any ASSERT can leave the test, so
    // later tests still see the editor's installation.
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "DestDir", editor.DestDir().string());
    zn::user::ClearDialogScripts();
    ASSERT_NE(library, nullptr) << dlerror();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("安装错误: 不能查找共同的成分!"), std::string::npos) << shown[0];

    auto get_info = reinterpret_cast<VxGetEffInfoFunc>(dlsym(library, "vxDLLGetEffInfo"));
    auto get_default = reinterpret_cast<VxGetDefaultFunc>(dlsym(library, "vxDLLGetDefault"));
    ASSERT_TRUE(get_info && get_default);
    std::vector<std::uint8_t> raw(sizeof(VxInfoRecord), 0xEE);
    EXPECT_EQ(get_info(reinterpret_cast<VxInfoRecord*>(raw.data())), 0);
    EXPECT_EQ(get_info(nullptr), 0);
    // Every byte is still 0xEE, so a refused info call wrote nothing.
    EXPECT_EQ(std::count(raw.begin(), raw.end(), 0xEE), static_cast<std::ptrdiff_t>(raw.size()));
    EditorRecord record;
    EXPECT_EQ(get_default(record.Get()), 0);
    dlclose(library);
}

TEST(HostbridgeTest, DefaultsOfTheFirstModule) {
    EditorRecord record = Defaults();
    FxPresetRecord* r = record.Get();
    // 40960 is the capacity that EditorRecord wrote before the call, and it comes back unchanged.
    EXPECT_EQ(r->capacity, 40960u);
    EXPECT_STREQ(r->module, kTestModule);
    EXPECT_EQ(r->record_size, kFxPresetHeaderSize + r->settings_size);
    EXPECT_EQ(r->Settings()->header.size, r->settings_size);
    // A checksum stored correctly makes the dword sum of the whole block zero.
    EXPECT_EQ(FxSumDwords(r->Settings(), r->settings_size), 0u);
    EXPECT_EQ(FakeEditor::Get().GetDefault(nullptr), 0);
}

TEST(HostbridgeTest, NullSettingsRenderTheDefaultRecordFromAToB) {
    RenderCall call(720, 576);
    ASSERT_EQ(call.Render(0.0f, nullptr), 1);
    // A tolerance of 2 per byte. At 0.75 the output must differ from both sources by more than 20,
    // which the constant red channels (190 against 60) leave room for.
    EXPECT_LE(call.out.MaxDifference(call.a), 2);
    ASSERT_EQ(call.Render(1.0f, nullptr), 1);
    EXPECT_LE(call.out.MaxDifference(call.b), 2);
    ASSERT_EQ(call.Render(0.75f, nullptr), 1);
    EXPECT_GT(call.out.MaxDifference(call.a), 20);
    EXPECT_GT(call.out.MaxDifference(call.b), 20);
    const VxTestEffectState* state = FakeEditor::Get().TestEffectState();
    ASSERT_NE(state, nullptr);
    EXPECT_FLOAT_EQ(state->t, 0.75f);
    // The plug-in receives RGB24 frames, the editor's format, without conversion.
    EXPECT_EQ(state->format.pixel_format, FX_PIXFMT_RGB24);
}

// The customizer's road for the same frame: the module host renders into RGB32 frames,
// converted to the editor's RGB24 afterwards.
EditorPicture CustomizerFrame(FxPresetRecord* record, RenderCall& call, float t) {
    const int width = call.a.width, height = call.a.height;
    EditorPicture result(width, height);
    FxFrameDesc a, b, out;
    EXPECT_EQ(ZrlCreateImage(&a, width, height, FX_PIXFMT_RGB32), ZRL_OK);
    EXPECT_EQ(ZrlCreateImage(&b, width, height, FX_PIXFMT_RGB32), ZRL_OK);
    EXPECT_EQ(ZrlCreateImage(&out, width, height, FX_PIXFMT_RGB32), ZRL_OK);
    auto editor_frame = [&](EditorPicture& picture) {
        FxFrameDesc frame;
        frame.format = FX_PIXFMT_RGB24;
        frame.width = width;
        frame.height = height;
        frame.bpp = 24;
        // A negative stride with pixels at the top row, which is stored last, lets the converter
        // walk the bottom-up picture from top to bottom.
        frame.stride = -picture.RowBytes();
        frame.pixels = picture.At(0, 0);
        return frame;
    };
    FxFrameDesc source_a = editor_frame(call.a), source_b = editor_frame(call.b), target = editor_frame(result);
    ZrlConvertImage(&a, &source_a);
    ZrlConvertImage(&b, &source_b);
    {
        // The host is scoped so that it is closed and destroyed before out is converted back and
        // the images are freed.
        CFxModuleHost host;
        FxVideoFormat format = VxRenderFormat(width, height, VX_FIELD_NONE);
        // The same format the adapter builds, with only the pixel format changed to RGB32.
        format.pixel_format = FX_PIXFMT_RGB32;
        EXPECT_EQ(host.Open(&format, record), 1);
        FxFrameSet frames{a, b, out};
        EXPECT_EQ(host.Render(t, 0, record, &frames), 1);
        host.Close();
    }
    ZrlConvertImage(&target, &out);
    ZrlFreeImage(&a);
    ZrlFreeImage(&b);
    ZrlFreeImage(&out);
    return result;
}

TEST(HostbridgeTest, MiddleFrameEqualsTheCustomizersRoad) {
    EditorRecord record = Defaults();
    RenderCall call(720, 576);
    ASSERT_EQ(call.Render(0.6f, record.Get()), 1);
    EditorPicture customizer = CustomizerFrame(record.Get(), call, 0.6f);
    // Both roads must agree within 2 per byte, and the frame must be a real middle frame rather
    // than a copy of A.
    EXPECT_LE(call.out.MaxDifference(customizer), 2);
    EXPECT_GT(call.out.MaxDifference(call.a), 20);
}

TEST(HostbridgeTest, Trans31RendersFromAToBAsTheCustomizerDoes) {
    EditorRecord record;
    {
        CFxModuleHost host;
        // The defaults come from the module host loading trans31, so this record names a module
        // other than the adapter's first one.
        ASSERT_EQ(host.Load("trans31"), 1);
        ASSERT_EQ(host.GetDefaults(record.Get()), 1);
    }
    RenderCall call(720, 576);
    ASSERT_EQ(call.Render(0.0f, record.Get()), 1);
    EXPECT_LE(call.out.MaxDifference(call.a), 2);
    ASSERT_EQ(call.Render(1.0f, record.Get()), 1);
    EXPECT_LE(call.out.MaxDifference(call.b), 2);
    ASSERT_EQ(call.Render(0.5f, record.Get()), 1);
    EXPECT_GT(call.out.MaxDifference(call.a), 20);
    EXPECT_GT(call.out.MaxDifference(call.b), 20);
    EditorPicture customizer = CustomizerFrame(record.Get(), call, 0.5f);
    EXPECT_LE(call.out.MaxDifference(customizer), 2);
}

TEST(HostbridgeTest, UpperFieldUsesTheFormatOfTheWholeFrame) {
    EditorRecord record = Defaults();
    // With OverscanHandling the effect keeps the active area it was given.
    record.Get()->Settings()->header.flags |= FX_SETTINGS_OVERSCAN;
    // Changing the flags changes the block, so Seal renews the checksum and stamp.
    Seal(record.Get(), 4001);
    // 288 rows are one field of a 720 x 576 frame.
    RenderCall call(720, 288);
    ASSERT_EQ(call.Render(0.5f, record.Get(), VX_FIELD_UPPER), 1);
    const VxTestEffectState* state = FakeEditor::Get().TestEffectState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->flags & FX_RENDER_FIELDS, FX_RENDER_FIELD2);
    EXPECT_EQ(state->format.flags & FX_RENDER_FIELDS, FX_RENDER_FIELD2);
    EXPECT_EQ(state->format.width, 720);
    EXPECT_EQ(state->format.height, 288);
    // The table's 720 x 576 entry: its pixel aspect and safe area, halved in y.
    float aspect = 0.0f;
    std::int16_t underscan[4] = {};
    const FxCommonEntryPoints* entries = FxCommonEntries();
    // The key packs height into the high half and width into the low half: 576 << 16 | 720.
    ASSERT_TRUE(entries && entries->FXSCheckVideoFormat(576u << 16 | 720u, &aspect, underscan));
    EXPECT_FLOAT_EQ(state->format.pixel_aspect, aspect);
    EXPECT_NEAR(state->format.display_aspect, 720.0f / 576.0f * aspect, 1e-4f);
    EXPECT_EQ(state->format.active_x, underscan[0]);
    EXPECT_EQ(state->format.active_y, underscan[1] / 2);
    EXPECT_EQ(state->format.active_width, underscan[2]);
    EXPECT_EQ(state->format.active_height, underscan[3] / 2);
    // The lower field renders with the other field bit, on the scene built for the upper:
    // the two fields of one frame size share it.
    const int builds = state->builds;
    ASSERT_EQ(call.Render(0.5f, record.Get(), VX_FIELD_LOWER), 1);
    EXPECT_EQ(state->flags & FX_RENDER_FIELDS, FX_RENDER_FIELD1);
    ASSERT_EQ(call.Render(0.6f, record.Get(), VX_FIELD_UPPER), 1);
    EXPECT_EQ(state->flags & FX_RENDER_FIELDS, FX_RENDER_FIELD2);
    EXPECT_EQ(state->builds, builds);
    // A whole frame of the same size is another format.
    ASSERT_EQ(call.Render(0.6f, record.Get(), VX_FIELD_NONE), 1);
    // Rendering a whole frame counts as a new format, so exactly one more build follows.
    EXPECT_EQ(state->builds, builds + 1);
}

TEST(HostbridgeTest, StampDecidesWhenTheSceneIsBuiltAgain) {
    EditorRecord record = Defaults();
    // A fixed stamp; the renders that follow reuse its scene until the stamp changes.
    Seal(record.Get(), 1001);
    RenderCall call(96, 64);
    ASSERT_EQ(call.Render(0.2f, record.Get()), 1);
    VxTestEffectState* state = FakeEditor::Get().TestEffectState();
    const int builds = state->builds;
    ASSERT_EQ(call.Render(0.4f, record.Get()), 1);
    ASSERT_EQ(call.Render(0.6f, record.Get()), 1);
    EXPECT_EQ(state->builds, builds);
    TestParams(record.Get())->tint = 7;
    // Editing the params and resealing with a new stamp forces exactly one rebuild on the next
    // render.
    Seal(record.Get(), 1002);
    ASSERT_EQ(call.Render(0.6f, record.Get()), 1);
    EXPECT_EQ(state->builds, builds + 1);
    // Another frame size builds again as well.
    RenderCall larger(128, 64);
    // Only the width changes, from 96 to 128, and that alone costs another build.
    ASSERT_EQ(larger.Render(0.6f, record.Get()), 1);
    EXPECT_EQ(state->builds, builds + 2);
}

TEST(HostbridgeTest, FailureIsKeptForWhatFailedAndAGoodRecordRecovers) {
    EditorRecord bad = Defaults();
    // The test plug-in's params ask its build to fail; Seal keeps the record consistent, so only
    // the build fails.
    TestParams(bad.Get())->fail_build = 1;
    Seal(bad.Get(), 2001);
    RenderCall call(96, 64);
    VxTestEffectState* state = FakeEditor::Get().TestEffectState();
    const int builds = state->builds;
    EXPECT_EQ(call.Render(0.5f, bad.Get()), 0);
    EXPECT_EQ(state->builds, builds + 1);
    // The same record, size and change counter fail at once, without building.
    EXPECT_EQ(call.Render(0.5f, bad.Get()), 0);
    EXPECT_EQ(state->builds, builds + 1);
    // Another size tries again.
    RenderCall other(100, 64);
    EXPECT_EQ(other.Render(0.5f, bad.Get()), 0);
    EXPECT_EQ(state->builds, builds + 2);
    // A good record renders.
    EditorRecord good = Defaults();
    // A different stamp and a good record render again at the same 96 x 64 size that failed
    // before.
    Seal(good.Get(), 2002);
    EXPECT_EQ(call.Render(0.0f, good.Get()), 1);
    EXPECT_LE(call.out.MaxDifference(call.a), 2);
}

// A frame too wide or too tall for the 3D stage names the limit, in the system's language
// (a headless message box prints it), for every frame refused and not only the first.
TEST(HostbridgeTest, FramesTooLargeForTheStageSayWhyEveryTime) {
    const std::string wide = "帧太宽. 最大的帧宽度允许是1024像素.", tall = "帧太高. 最大的帧高度允许是768行.";
    const struct {
        int width, height;
        const std::string& message;
    } cases[] = {{1280, 720, wide}, {720, 800, tall}, {1024, 800, tall}, {1100, 900, wide}};
    EditorRecord record = Defaults();
    Seal(record.Get(), 2101);
    for (const auto& c : cases) {
        RenderCall call(c.width, c.height);
        for (int frame = 0; frame < 3; ++frame) {
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(call.Render(0.5f, record.Get()), 0);
            const std::string said = ::testing::internal::GetCapturedStderr();
            int shown = 0;
            // Counts every occurrence, so a message printed twice for one frame fails just as a
            // missing one does.
            for (std::size_t at = said.find(c.message); at != std::string::npos; at = said.find(c.message, at + 1))
                ++shown;
            EXPECT_EQ(shown, 1) << c.width << "x" << c.height << " frame " << frame << ": " << said;
            // The size message must not come with the separate initialisation error.
            EXPECT_EQ(said.find("初始化错误"), std::string::npos) << c.width << "x" << c.height << ": " << said;
        }
    }
}

TEST(HostbridgeTest, HostileRecordsGiveZero) {
    struct Case {
        const char* name;
        void (*spoil)(RenderCall&, FxPresetRecord*);
    };
    const Case cases[] = {
        {"no header", [](RenderCall& c, FxPresetRecord*) { c.record.header = nullptr; }},
        {"width 0", [](RenderCall& c, FxPresetRecord*) { c.header.width = 0; }},
        {"width -64", [](RenderCall& c, FxPresetRecord*) { c.header.width = -64; }},
        {"height 4097", [](RenderCall& c, FxPresetRecord*) { c.header.height = 4097; }},
        {"width 65536 + 64", [](RenderCall& c, FxPresetRecord*) { c.header.width = 65536 + 64; }},
        {"no destination", [](RenderCall& c, FxPresetRecord*) { c.record.destination = nullptr; }},
        {"no source A", [](RenderCall& c, FxPresetRecord*) { c.record.source_a = nullptr; }},
        {"no source B", [](RenderCall& c, FxPresetRecord*) { c.record.source_b = nullptr; }},
        {"16 bits", [](RenderCall& c, FxPresetRecord*) { c.header.bit_count = 16; }},
        {"32 bits", [](RenderCall& c, FxPresetRecord*) { c.header.bit_count = 32; }},
        {"run-length coded", [](RenderCall& c, FxPresetRecord*) { c.header.compression = 1; }},
        {"capacity above the record", [](RenderCall&, FxPresetRecord* r) { r->capacity = 40961; }},
        {"capacity below the size", [](RenderCall&, FxPresetRecord* r) { r->capacity = r->record_size - 1; }},
        {"size above capacity", [](RenderCall&, FxPresetRecord* r) { r->record_size = 40964; }},
        {"size below the headers", [](RenderCall&, FxPresetRecord* r) { r->record_size = 1056 + 100; }},
        {"settings size off by 4", [](RenderCall&, FxPresetRecord* r) { r->settings_size += 4; }},
        {"settings size huge", [](RenderCall&, FxPresetRecord* r) { r->settings_size = 0xFFFFFFF0u; }},
        {"module ../x", [](RenderCall&, FxPresetRecord* r) { std::strcpy(r->module, "../AdapterTest"); }},
        {"module a/b", [](RenderCall&, FxPresetRecord* r) { std::strcpy(r->module, "a/b"); }},
        {"module missing", [](RenderCall&, FxPresetRecord* r) { std::strcpy(r->module, "Nowhere"); }},
        {"module unterminated", [](RenderCall&, FxPresetRecord* r) { std::memset(r->module, 'a', 512); }},
        {"module empty", [](RenderCall&, FxPresetRecord* r) { r->module[0] = '\0'; }},
    };
    // Each case starts from a fresh, sealed default record and a fresh call, so exactly one thing
    // is spoiled at a time.
    for (const Case& c : cases) {
        EditorRecord record = Defaults();
        Seal(record.Get(), 3000);
        RenderCall call(64, 48);
        c.spoil(call, record.Get());
        EXPECT_EQ(call.Render(0.5f, record.Get()), 0) << c.name;
    }
    // A null render record and the unknown mode 7 are both refused.
    EXPECT_EQ(FakeEditor::Get().Apply(VX_MODE_RENDER, nullptr, 0), 0);
    EXPECT_EQ(FakeEditor::Get().Apply(7, nullptr, 0), 0);
    // Nothing of it keeps a good record from rendering.
    EditorRecord good = Defaults();
    RenderCall call(64, 48);
    EXPECT_EQ(call.Render(1.0f, good.Get()), 1);
    EXPECT_LE(call.out.MaxDifference(call.b), 2);
}

// Editor buffers of exactly the bytes a header describes, each ending where an unmapped
// page begins.
class GuardedBuffers {
public:
    // With a 4096-byte page and bytes = 6300: pages = 2 + 1, the third page is made inaccessible,
    // and the buffer starts at 8192 - 6300 = 1892. Reading one byte past its end faults.
    GuardedBuffers(std::size_t bytes, int count) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t pages = (bytes + page - 1) / page + 1;
        for (int i = 0; i < count; ++i) {
            void* base = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            EXPECT_NE(base, MAP_FAILED);
            auto* bytes_at = static_cast<std::uint8_t*>(base);
            mprotect(bytes_at + (pages - 1) * page, page, PROT_NONE);
            // The whole mapping is kept for munmap; the buffer pointer is an offset inside it.
            m_maps.emplace_back(base, pages * page);
            m_buffers.push_back(bytes_at + (pages - 1) * page - bytes);
        }
    }
    ~GuardedBuffers() {
        for (const auto& [base, size] : m_maps)
            munmap(base, size);
    }
    std::uint8_t* operator[](int i) const { return m_buffers[static_cast<std::size_t>(i)]; }

private:
    std::vector<std::pair<void*, std::size_t>> m_maps;
    std::vector<std::uint8_t*> m_buffers;
};

TEST(HostbridgeTest, FramesOfAnotherDepthAreRefusedBeforeAnyByteIsRead) {
    EditorRecord record = Defaults();
    constexpr int kWidth = 70, kHeight = 30;  // rows of 24-bit pixels need padding
    struct Case {
        std::uint16_t bit_count;
        std::uint32_t compression;
        int rendered;
    };
    const Case cases[] = {{16, 0, 0}, {8, 0, 0}, {1, 0, 0}, {32, 0, 0}, {24, 1, 0}, {24, 3, 0}, {24, 0, 1}};
    for (const Case& c : cases) {
        // Each case gets rows sized for its own depth: 24 bits give 212 bytes (210 plus 2 of
        // padding), and 16 bits give 140. A 24-bit read of a smaller buffer would run into the
        // inaccessible page.
        const std::size_t row = ((static_cast<std::size_t>(c.bit_count) * kWidth + 31) / 32) * 4;
        GuardedBuffers buffers(row * kHeight, 3);
        std::memset(buffers[1], 0x40, row * kHeight);
        std::memset(buffers[2], 0xC0, row * kHeight);
        // Header fields in order: size 40, width, height, one plane, bit count, compression, then
        // zeros.
        VxBitmapHeader header{40, kWidth, kHeight, 1, c.bit_count, c.compression, 0, 0, 0, 0, 0};
        VxRenderRecord render{};
        render.header = &header;
        render.destination = buffers[0];
        render.source_a = buffers[1];
        render.source_b = buffers[2];
        render.settings = record.Get();
        // At progress 1 the output must equal B, whose bytes are all 0xC0.
        render.progress = 1.0f;
        EXPECT_EQ(FakeEditor::Get().Apply(VX_MODE_RENDER, &render, VX_FIELD_NONE), c.rendered)
            << c.bit_count << " bits, compression " << c.compression;
        if (c.rendered) {
            EXPECT_EQ(buffers[0][0], 0xC0);
        }
    }
}

TEST(HostbridgeTest, ProgressIsHeldToTheTransition) {
    EditorRecord record = Defaults();
    RenderCall call(64, 48);
    const struct {
        float progress;
        float seen;
    } cases[] = {{NAN, 0.0f}, {INFINITY, 0.0f}, {-INFINITY, 0.0f}, {-3.0f, 0.0f}, {7.5f, 1.0f}, {0.25f, 0.25f}};
    for (const auto& c : cases) {
        ASSERT_EQ(call.Render(c.progress, record.Get()), 1) << c.progress;
        EXPECT_EQ(FakeEditor::Get().TestEffectState()->t, c.seen) << c.progress;
        // At the ends the output is compared with the matching source.
        EXPECT_LE(call.out.MaxDifference(c.seen == 1.0f ? call.b : c.seen == 0.0f ? call.a : call.out), 2);
    }
}

}  // namespace
}  // namespace zn::organizer::testing
