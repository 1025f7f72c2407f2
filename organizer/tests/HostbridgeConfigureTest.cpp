// Configure in the editor's process: the organizer window with OK and Cancel over the
// editor's record, answered by dialog scripts, while the editor may render on another
// thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

#include "organizer/CVxInstance.h"
#include "organizer/tests/HostbridgeKit.h"
#include "platform/user/User.h"
#include "platform/testing/UserTest.h"

namespace zn::organizer::testing {
namespace {

constexpr int kIdList = 3602;
constexpr int kIdOk = 3001;
constexpr int kIdCancel = 3002;
constexpr int kIdNextCategory = 3612;
constexpr int kIdPreviewSource = 3182;

// The editor's clips: solid frames, and every callback call noted.
struct EditorClips {
    std::vector<std::tuple<int, int, int>> calls;  // which, index, op
    std::vector<std::uint8_t> dib;

    EditorClips() : dib(40 + 16 * 12 * 3, 0x80) {
        VxBitmapHeader header{};
        header.size = 40;
        header.width = 16;
        header.height = 12;
        header.planes = 1;
        header.bit_count = 24;
        std::memcpy(dib.data(), &header, sizeof(header));
    }
    static void* Callback(int which, void* cookie, int index, int op) {
        auto* self = static_cast<EditorClips*>(cookie);
        self->calls.emplace_back(which, index, op);
        return op == VX_CALLBACK_FRAME ? self->dib.data() : nullptr;
    }
};

// Runs `action` on the organizer window once it is up; any other modal box that comes
// first (a one-time help message) is answered with its default button.
void OnOrganizerWindow(std::function<void(HWND)> action) {
    zn::user::SetDialogScript([action](HWND dialog) {
        if (!GetDlgItem(dialog, kIdList)) {
            OnOrganizerWindow(action);
            PostMessage(dialog, WM_COMMAND, IDOK, 0);
            return;
        }
        action(dialog);
    });
}

void Press(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(IsWindowVisible(button)) << id;
    // A click the button itself takes, whichever box a help message puts in front.
    SendMessage(button, BM_CLICK, 0, 0);
}

// Cancels the organizer window if it is still up after the timeout, so that a script that
// another box took cannot leave the test waiting for ever.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds timeout)
        : m_thread([this, timeout] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, timeout, [this] { return m_disarmed; })) {
                  m_fired = true;
                  if (HWND window = FindWindow(nullptr, "Orvanta 转场"))
                      PostMessage(window, WM_COMMAND, kIdCancel, 0);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(m_mutex);
            m_disarmed = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    bool Fired() const { return m_fired; }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_disarmed = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

// The first listed preset that is a saved one; -1 when the list shows none.
int FirstSavedPreset(HWND list) {
    const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        LVITEM item{};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
        if (item.lParam == 4 || item.lParam == 5)
            return i;
    }
    return -1;
}

class HostbridgeConfigureTest : public ::testing::Test {
protected:
    HostbridgeConfigureTest() {
        FakeEditor::Get();
        configure.frame_count = 25;
        configure.cookie = &clips;
        configure.callback = &EditorClips::Callback;
    }
    ~HostbridgeConfigureTest() override { zn::user::ClearDialogScripts(); }

    int Configure(FxPresetRecord* record) {
        configure.settings = record;
        return FakeEditor::Get().Apply(VX_MODE_CONFIGURE, &configure, 0);
    }

    EditorClips clips;
    VxConfigureRecord configure{};
};

TEST_F(HostbridgeConfigureTest, CancelLeavesTheRecordAsItWas) {
    EditorRecord record;
    ASSERT_EQ(FakeEditor::Get().GetDefault(record.Get()), 1);
    const std::vector<std::uint8_t> before = record.bytes;
    bool shown = false;
    OnOrganizerWindow([&](HWND window) {
        shown = true;
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, 3013)));  // Close belongs to the program
        const auto screens = zn::testing::BinaryDir() / "screens" / "hostbridge";
        std::filesystem::create_directories(screens);
        EXPECT_TRUE(zn::user::SaveWindowPng(window, screens / "organizer_headless.png"));
        Press(window, kIdNextCategory);
        zn::user::PumpMessages(window);
        Press(window, kIdCancel);
    });
    EXPECT_EQ(Configure(record.Get()), 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(record.bytes, before);
}

TEST_F(HostbridgeConfigureTest, AnotherPresetAndOkReplaceTheRecord) {
    EditorRecord record;
    ASSERT_EQ(FakeEditor::Get().GetDefault(record.Get()), 1);
    const std::vector<std::uint8_t> before = record.bytes;
    std::string chosen;
    OnOrganizerWindow([&](HWND window) {
        HWND list = GetDlgItem(window, kIdList);
        for (int step = 0; step < 8 && FirstSavedPreset(list) < 0; ++step) {
            SendMessage(window, WM_COMMAND, kIdNextCategory, 0);
            zn::user::PumpMessages(window);
        }
        const int index = FirstSavedPreset(list);
        ASSERT_GE(index, 0);
        char text[256] = {};
        LVITEM item{};
        item.iItem = index;
        item.mask = LVIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
        chosen = text;
        LVITEM state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
        zn::user::PumpMessages(window);
        Press(window, kIdOk);
    });
    EXPECT_EQ(Configure(record.Get()), 1);
    ASSERT_FALSE(chosen.empty());
    EXPECT_NE(record.bytes, before);
    FxPresetRecord* r = record.Get();
    EXPECT_EQ(r->capacity, 40960u);
    EXPECT_STREQ(r->preset_name, chosen.c_str());
    EXPECT_EQ(r->unsaved, 0u);
    EXPECT_TRUE(VxSettingsRecordValid(*r));
    // The editor renders the chosen preset.
    EditorPicture a = Pattern(64, 48, 0), b = Pattern(64, 48, 1), out(64, 48);
    VxBitmapHeader header{40, 64, 48, 1, 24, 0, 0, 0, 0, 0, 0};
    VxRenderRecord render{};
    render.header = &header;
    render.destination = out.pixels.data();
    render.source_a = a.pixels.data();
    render.source_b = b.pixels.data();
    render.progress = 0.5f;
    render.settings = r;
    EXPECT_EQ(FakeEditor::Get().Apply(VX_MODE_RENDER, &render, 0), 1);
}

TEST_F(HostbridgeConfigureTest, PreviewAsksTheEditorsFrames) {
    EditorRecord record;
    ASSERT_EQ(FakeEditor::Get().GetDefault(record.Get()), 1);
    configure.swap = 1;
    const auto asked = [&] {
        for (const auto& call : clips.calls)
            if (std::get<2>(call) == VX_CALLBACK_FRAME)
                return true;
        return false;
    };
    OnOrganizerWindow([&](HWND window) {
        HWND source = GetDlgItem(window, kIdPreviewSource);
        if (source && SendMessage(source, BM_GETCHECK, 0, 0) != BST_CHECKED)
            Press(window, kIdPreviewSource);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!asked() && std::chrono::steady_clock::now() < deadline)
            zn::user::PumpMessages(window);
        Press(window, kIdCancel);
    });
    Watchdog watchdog(std::chrono::seconds(30));
    EXPECT_EQ(Configure(record.Get()), 1);
    EXPECT_FALSE(watchdog.Fired());

    // Opened, the clip of the swapped source at an index of the transition, closed.
    int frames = 0;
    for (std::size_t i = 0; i < clips.calls.size(); ++i) {
        const auto [which, index, op] = clips.calls[i];
        if (op != VX_CALLBACK_FRAME)
            continue;
        ++frames;
        ASSERT_GE(i, 1u);
        EXPECT_EQ(std::get<2>(clips.calls[i - 1]), VX_CALLBACK_OPEN);
        ASSERT_LT(i + 1, clips.calls.size());
        EXPECT_EQ(std::get<2>(clips.calls[i + 1]), VX_CALLBACK_CLOSE);
        EXPECT_TRUE(which == VX_CLIP_A || which == VX_CLIP_B);
        EXPECT_GE(index, 0);
        EXPECT_LE(index, 24);
    }
    EXPECT_GT(frames, 0);
    // The preview's source A at its start comes from clip B with the swap flag.
    for (const auto& [which, index, op] : clips.calls)
        if (op == VX_CALLBACK_FRAME) {
            EXPECT_EQ(which, VX_CLIP_B);
            EXPECT_EQ(index, 0);
            break;
        }
}

// An editor's render thread: frames of the default record until stopped, each counted.
class RenderThread {
public:
    RenderThread() : m_thread([this] { Run(); }) {}
    ~RenderThread() { Stop(); }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    std::atomic<int> rendered{0}, failed{0};

private:
    void Run() {
        EditorRecord settings;
        FakeEditor::Get().GetDefault(settings.Get());
        EditorPicture a = Pattern(96, 64, 0), b = Pattern(96, 64, 1), out(96, 64);
        VxBitmapHeader header{40, 96, 64, 1, 24, 0, 0, 0, 0, 0, 0};
        VxRenderRecord render{};
        render.header = &header;
        render.destination = out.pixels.data();
        render.source_a = a.pixels.data();
        render.source_b = b.pixels.data();
        render.settings = settings.Get();
        for (int i = 0; !m_stop; ++i) {
            render.progress = static_cast<float>(i % 11) / 10.0f;
            (FakeEditor::Get().Apply(VX_MODE_RENDER, &render, 0) ? rendered : failed)++;
        }
    }
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST_F(HostbridgeConfigureTest, TwoRenderThreadsBesideManyConfigureWindowsLoseNoFrame) {
    EditorRecord record;
    ASSERT_EQ(FakeEditor::Get().GetDefault(record.Get()), 1);
    RenderThread first, second;
    int windows = 0;
    for (int i = 0; i < 300; ++i) {
        OnOrganizerWindow([&](HWND window) {
            ++windows;
            Press(window, kIdCancel);
        });
        Watchdog watchdog(std::chrono::seconds(30));
        ASSERT_EQ(Configure(record.Get()), 1) << i;
        ASSERT_FALSE(watchdog.Fired()) << i;
    }
    first.Stop();
    second.Stop();
    EXPECT_EQ(windows, 300);
    EXPECT_GT(first.rendered, 0);
    EXPECT_GT(second.rendered, 0);
    EXPECT_EQ(first.failed + second.failed, 0);
}

TEST_F(HostbridgeConfigureTest, RenderLoopOnAnotherThreadIsNotHeldUp) {
    EditorRecord record;
    ASSERT_EQ(FakeEditor::Get().GetDefault(record.Get()), 1);
    // The loop runs from before the window opens until after it closes, so that its frames
    // fall between the window's own uses of the stage: the presets' pictures and the preview
    // setting up and drawing. A message box of the render thread is answered like any box
    // that comes before the window.
    RenderThread renderer;
    std::atomic<int>& rendered = renderer.rendered;
    std::atomic<int>& failed = renderer.failed;
    int during = 0;
    OnOrganizerWindow([&](HWND window) {
        const int start = rendered + failed;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (rendered + failed < start + 5 && std::chrono::steady_clock::now() < deadline) {
            zn::user::PumpMessages(window);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        during = rendered + failed - start;
        Press(window, kIdCancel);
    });
    {
        Watchdog watchdog(std::chrono::seconds(30));
        EXPECT_EQ(Configure(record.Get()), 1);
        EXPECT_FALSE(watchdog.Fired());
    }
    renderer.Stop();
    // The render calls came back while the window was up.
    EXPECT_GE(during, 5);
    // Each side waits for the other at the stage, and no frame fails.
    EXPECT_GT(rendered, 0);
    EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace zn::organizer::testing
