// The factory library generated from the installed plug-ins, end to end: a copy of the
// built installation folder with the real common library, stage and plug-ins. Every
// preset file is listed, read back and opened at 64 x 64; its icon is the plug-in's own
// frame over the placeholder pictures at t = 0.33, or at the middle when that frame still
// shows mostly A. The icons of a matte plug-in's category differ from one another. All
// icons go onto a contact sheet in build/screens/organizer/icons.png, those of the matte
// plug-ins onto build/screens/usable/alpha-icons.png, for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fxcore/FxSettings.h"
#include "organizer/CFxModuleHost.h"
#include "organizer/CFxOrganizerModule.h"
#include "organizer/CFxPresetLibrary.h"
#include "organizer/tests/OrganizerInstallation.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPort.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "runtime/FxFrameDesc.h"

namespace zn::organizer::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kCapacity = 1u << 20;

// The plug-ins the build installs; each gets its folder in the library.
const char* const kInstalled[] = {"trans31", "trans50", "trans51", "trans52", "trans53", "trans54", "trans55"};
// The matte plug-ins: their presets differ in the matte's shape, which the icon shows.
const char* const kMattes[] = {"trans50", "trans51", "trans52", "trans53", "trans54", "trans55"};

class OwnerPresetIconsTest : public CFxPresetLibraryOwner {
public:
    CFxModuleHost& GetModuleHost() override { return host; }
    CFxProgressSink* GetProgress() override { return nullptr; }
    CFxModuleHost host;
};

struct PresetPresetIconsTest {
    std::string folder;  // relative to the root
    std::string name;    // as listed, with the extension
    int kind;            // of the file
    std::vector<std::uint8_t> icon;
    std::string module;
};

FxFrameDesc Rgb32(std::uint8_t* pixels) { return CFxModuleHost::IconFrame(pixels, kFxIconSize); }

// Largest difference of blue, green and red over the picture, the number of pixels that
// differ by more than 2 and of those that differ plainly (by more than 48).
struct Difference {
    int largest = 0;
    int pixels = 0;
    int plain = 0;
};
Difference Compare(const std::uint8_t* a, const std::uint8_t* b) {
    Difference d;
    for (std::uint32_t i = 0; i < kFxPresetIconBytes; i += 4) {
        int pixel = 0;
        for (int k = 0; k < 3; ++k)
            pixel = std::max(pixel, std::abs(a[i + k] - b[i + k]));
        d.largest = std::max(d.largest, pixel);
        d.pixels += pixel > 2;
        d.plain += pixel > 48;
    }
    return d;
}

// Presets named after a shape, which shows only with a sharp edge between A and B.
const char* const kSharpShapes[] = {"八角星", "旋转方块", "三瓣漩涡", "五瓣漩涡", "八瓣漩涡",
                                    "六角星", "四角星",   "摇动星形", "对称扫描"};

// The pixels of an icon that are plainly neither picture a nor picture b: a soft edge.
int Mixed(const std::uint8_t* icon, const std::uint8_t* a, const std::uint8_t* b) {
    int mixed = 0;
    for (std::uint32_t i = 0; i < kFxPresetIconBytes; i += 4) {
        int to_a = 0, to_b = 0;
        for (int k = 0; k < 3; ++k) {
            to_a = std::max(to_a, std::abs(icon[i + k] - a[i + k]));
            to_b = std::max(to_b, std::abs(icon[i + k] - b[i + k]));
        }
        mixed += to_a > 48 && to_b > 48;
    }
    return mixed;
}

// Icons at twice their size, twelve to a row, each plug-in's folder on a row of its own,
// names below.
void SaveContactSheet(const std::vector<PresetPresetIconsTest>& presets, const fs::path& png) {
    constexpr int kColumns = 12, kCellW = 140, kCellH = 170, kScale = 2;
    std::vector<std::pair<int, int>> cells;
    int row = 0, column = 0;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        if (i > 0 && (column == kColumns || presets[i].folder != presets[i - 1].folder)) {
            ++row;
            column = 0;
        }
        cells.emplace_back(column++ * kCellW, row * kCellH);
    }
    const int width = kColumns * kCellW, height = (row + 1) * kCellH;
    void* bits = nullptr;
    HBITMAP sheet = zn::gdi::CreateTopDownDib32(width, height, &bits);
    ASSERT_NE(sheet, nullptr);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    std::fill_n(pixels, static_cast<std::size_t>(width) * height, 0x00303440u);
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const auto [cx, cy] = cells[i];
        const std::uint8_t* icon = presets[i].icon.data();
        for (int y = 0; y < kFxIconSize * kScale; ++y)
            for (int x = 0; x < kFxIconSize * kScale; ++x) {
                const std::uint8_t* p = icon + 4 * ((y / kScale) * kFxIconSize + x / kScale);
                pixels[static_cast<std::size_t>(cy + 6 + y) * width + cx + 6 + x] = p[2] << 16 | p[1] << 8 | p[0];
            }
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old_sheet = SelectObject(dc, sheet);
    HFONT font = CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "WenQuanYi Micro Hei");
    HGDIOBJ old_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const auto [cx, cy] = cells[i];
        SetTextColor(dc, RGB(150, 170, 200));
        RECT folder{cx + 2, cy + 136, cx + kCellW - 2, cy + 151};
        DrawText(dc, presets[i].folder.c_str(), -1, &folder, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        SetTextColor(dc, RGB(235, 235, 235));
        RECT name{cx + 2, cy + 151, cx + kCellW - 2, cy + 167};
        const std::string shown = fs::path(presets[i].name).stem().string();
        DrawText(dc, shown.c_str(), -1, &name, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    SelectObject(dc, old_font);
    DeleteObject(font);
    SelectObject(dc, old_sheet);
    DeleteDC(dc);
    EXPECT_TRUE(zn::gdi::SavePng(sheet, png).Ok());
    DeleteObject(sheet);
}

class PresetIconsTest : public ::testing::Test {
protected:

    // Every preset below folder ("" = the root), as the library lists them.
    void List(const std::string& folder, std::vector<PresetPresetIconsTest>& out) {
        char name[256];
        int kind = 0;
        HANDLE search = m_library.FindFirstEntry(folder.empty() ? nullptr : folder.c_str(), name, &kind, 0);
        if (search == INVALID_HANDLE_VALUE)
            return;
        std::vector<std::string> folders;
        do {
            if (kind == FX_ENTRY_PRESET)
                out.push_back({folder, name, 0, {}, {}});
            else
                folders.push_back(folder.empty() ? name : folder + "/" + name);
        } while (m_library.FindNextEntry(search, name, &kind, 0));
        m_library.FindClose(search);
        for (const std::string& sub : folders)
            List(sub, out);
    }

    // The effect's own frame of the record at t, over the placeholders.
    std::vector<std::uint8_t> Frame(FxPresetRecord* record, float t) {
        std::vector<std::uint8_t> a(kFxPresetIconBytes), b(a.size()), out(a.size());
        CFxModuleHost& host = m_owner.host;
        if (!host.Load(record->module))
            return {};
        const FxVideoFormat format = CFxModuleHost::IconFormat(kFxIconSize);
        FxFrameSet frames{Rgb32(a.data()), Rgb32(b.data()), Rgb32(out.data())};
        m_client.LoadPlaceholder(&frames.a, TRUE);
        m_client.LoadPlaceholder(&frames.b, FALSE);
        CFxEffect* effect = host.GetEffect();
        if (effect->Prepare(&format, record->Settings()) != 0)
            return {};
        FxRenderRequest request{t, FX_RENDER_PREVIEW, record->Settings()};
        const std::uint32_t error = effect->RenderFrame(&request, &frames);
        effect->Unprepare();
        return error ? std::vector<std::uint8_t>() : out;
    }

    zn::testing::ScopedTempDir m_temp;
    fs::path m_dest = CopyInstallation(m_temp.Path());
    CFxOrganizerModule m_client;
    OwnerPresetIconsTest m_owner;
    CFxPresetLibrary m_library;
};

TEST_F(PresetIconsTest, EveryIconIsThePluginsFrame) {
    ASSERT_EQ(m_client.GetBindingError(), 0u);
    m_library.Init(&m_owner);
    ASSERT_EQ(m_library.Generate(nullptr), 1) << m_library.GetFailure();
    EXPECT_EQ(m_client.GetError(), 0u);
    EXPECT_EQ(zn::registry::ReadString(HKEY_LOCAL_MACHINE, kFxProductKey, "InitPresets"), "0");

    std::vector<PresetPresetIconsTest> presets;
    List("", presets);
    std::vector<std::uint8_t> fx(kFxPresetIconBytes);
    FxFrameDesc fx_frame = Rgb32(fx.data());
    ASSERT_TRUE(m_client.DrawPlaceholderText(&fx_frame, "fx", RGB(255, 255, 255), RGB(0, 68, 119)));

    auto memory = std::make_unique<std::uint8_t[]>(kCapacity);
    auto* record = reinterpret_cast<FxPresetRecord*>(memory.get());
    auto header = std::make_unique<FxPresetFileHeader>();
    std::vector<std::string> modules;
    for (PresetPresetIconsTest& preset : presets) {
        SCOPED_TRACE(preset.folder + "/" + preset.name);
        std::memset(memory.get(), 0, kCapacity);
        record->capacity = kCapacity;
        ASSERT_EQ(m_library.ReadPresetFile(preset.folder.c_str(), preset.name.c_str(), record, 0), 1);
        ASSERT_EQ(m_library.ReadPresetIcon(preset.folder.c_str(), preset.name.c_str(), header.get(), 0), 1);
        EXPECT_EQ(record->capacity, kCapacity);
        EXPECT_EQ(record->kind, header->kind);
        preset.kind = static_cast<int>(header->kind);
        preset.icon.assign(header->icon, header->icon + kFxPresetIconBytes);
        modules.emplace_back(record->module);
        preset.module = record->module;

        int nearest = 255;
        for (const float t : {kFxIconTime, kFxIconShapeTime}) {
            const std::vector<std::uint8_t> frame = Frame(record, t);
            ASSERT_EQ(frame.size(), kFxPresetIconBytes) << "the plug-in does not render its record at 64 x 64";
            nearest = std::min(nearest, Compare(header->icon, frame.data()).largest);
        }
        EXPECT_LE(nearest, 2) << "the icon is none of the plug-in's frames";
        const Difference from_fx = Compare(header->icon, fx.data());
        EXPECT_GT(from_fx.pixels, kFxIconSize * kFxIconSize / 4) << "the \"fx\" picture";
        bool opaque = true;
        for (std::uint32_t i = 3; i < kFxPresetIconBytes; i += 4)
            opaque = opaque && header->icon[i] == 255;
        EXPECT_TRUE(opaque);
    }
    // Every installed plug-in gave its presets.
    for (const char* installed : kInstalled)
        EXPECT_NE(std::find(modules.begin(), modules.end(), installed), modules.end()) << installed;
    SaveContactSheet(presets, OrganizerScreens() / "icons.png");

    // A matte preset's icon shows its shape: no two of one category alike, and those named
    // after a shape with a sharp edge (a soft one is barely more than a tint).
    std::vector<std::uint8_t> a(kFxPresetIconBytes), b(a.size());
    FxFrameDesc a_frame = Rgb32(a.data()), b_frame = Rgb32(b.data());
    m_client.LoadPlaceholder(&a_frame, TRUE);
    m_client.LoadPlaceholder(&b_frame, FALSE);
    std::vector<PresetPresetIconsTest> mattes;
    for (const PresetPresetIconsTest& preset : presets)
        if (std::find_if(std::begin(kMattes), std::end(kMattes),
                         [&](const char* m) { return preset.module == m; }) != std::end(kMattes))
            mattes.push_back(preset);
    ASSERT_GT(mattes.size(), 100u);
    for (std::size_t i = 0; i < mattes.size(); ++i) {
        const std::string name = fs::path(mattes[i].name).stem().string();
        if (std::find(std::begin(kSharpShapes), std::end(kSharpShapes), name) != std::end(kSharpShapes))
            EXPECT_LT(Mixed(mattes[i].icon.data(), a.data(), b.data()) * 32, kFxIconSize * kFxIconSize)
                << name << ": no sharp edge shows its shape";
        for (std::size_t j = i + 1; j < mattes.size() && mattes[j].folder == mattes[i].folder; ++j)
            EXPECT_GT(Compare(mattes[i].icon.data(), mattes[j].icon.data()).plain, 16)
                << mattes[i].folder << ": " << mattes[i].name << " and " << mattes[j].name << " look alike";
    }
    const fs::path usable = zn::testing::BinaryDir() / "screens" / "usable";
    fs::create_directories(usable);
    SaveContactSheet(mattes, usable / "alpha-icons.png");
}

}  // namespace
}  // namespace zn::organizer::testing
