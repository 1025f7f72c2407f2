// The program's first start, in-process, on a copy of the installation folder with an
// empty preset library: the real common library, the installed plug-ins, the generation
// with its progress dialog, the window.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "organizer/CFxOrganizerHost.h"
#include "organizer/CFxOrganizerPanes.h"
#include "organizer/CFxOrganizerModule.h"
#include "organizer/CFxSingleInstance.h"
#include "organizer/FxOrganizerIds.h"
#include "organizer/FxOrganizerRun.h"
#include "platform/kernel/Files.h"
#include "organizer/tests/OrganizerInstallation.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/UserTest.h"
#include "platform/user/User.h"

namespace zn::organizer::testing {
namespace {

namespace fs = std::filesystem;

// Passes the generation's progress on to the real dialog and notes what it saw of it.
class WatchedProgress : public CFxProgressSink {
public:
    explicit WatchedProgress(CFxProgressDialog& dialog) : m_dialog(dialog) {}
    // Each call is passed on to the real dialog first, and the watcher then records what it sees.
    void Show(HWND parent, const char* text) override {
        m_dialog.Show(parent, text);
        shown = m_dialog.IsVisible() != 0;
    }
    void SetItemText(const char* text) override {
        m_dialog.SetItemText(text);
        items.emplace_back(text);
    }
    void SetProgress(float fraction) override {
        m_dialog.SetProgress(fraction);
        // The flag starts true and is AND-ed at each progress step, so a single moment without a
        // visible dialog turns it false for good.
        visible_while_working = visible_while_working && m_dialog.IsVisible();
        // The picture is taken at the first positive fraction once the window exists. If saving
        // fails, pictured stays false and it is tried again at the next step.
        if (!pictured && fraction > 0.0f && m_dialog.GetWindow())
            pictured = zn::user::SaveWindowPng(m_dialog.GetWindow(), OrganizerScreens() / "progress-first-start.png");
    }
    void Pump() override { m_dialog.Pump(); }
    void Close() override {
        m_dialog.Close();
        closed = true;
    }

    bool shown = false;
    bool visible_while_working = true;
    bool pictured = false;
    bool closed = false;
    std::vector<std::string> items;

private:
    CFxProgressDialog& m_dialog;
};

class WatchedHost : public CFxOrganizerHost {
public:
    // The base class is built first, so GetProgressDialog already returns its dialog when watched
    // is initialised.
    WatchedHost() : watched(GetProgressDialog()) {}
    // The override sends the generation's progress through the watcher instead of straight to the
    // dialog.
    CFxProgressSink* GetProgress() override { return &watched; }
    WatchedProgress watched;
};

std::string TextOrganizerFirstStartTest(HWND window) {
    char text[512] = {};
    GetWindowText(window, text, sizeof(text));
    return text;
}

// Answers every modal window of a run: the organizer window is looked at and closed, message
// boxes and one-time help messages are noted and confirmed.
struct ModalLog {
    int windows = 0;
    int messages = 0;
    int help = 0;
    std::vector<std::string> message_texts;
    std::string effect;

    void Answer(HWND dialog) {
        char cls[64] = {};
        GetClassName(dialog, cls, sizeof(cls));
        if (std::string(cls) == "KELDialog" && TextOrganizerFirstStartTest(dialog) == "Orvanta 转场效果") {
            ++windows;
            // The text of the effect-name control is kept so a test can check that an effect was
            // shown.
            effect = TextOrganizerFirstStartTest(GetDlgItem(dialog, FX_ID_EFFECT_NAME));
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, FX_ID_CATEGORY_TREE)));
            // The window is pictured before OK_CLOSE is posted, while it still shows its first
            // state.
            zn::user::SaveWindowPng(dialog, OrganizerScreens() / "organizer-first-start.png");
            PostMessage(dialog, WM_COMMAND, FX_ID_PAGE_OK_CLOSE, 0);
            return;
        }
        // The framework's message boxes carry its error and warning captions.
        const std::string title = TextOrganizerFirstStartTest(dialog);
        // Only these two captions count as messages. Any other modal window, such as the welcome
        // topic, counts as help.
        if (title == "Orvanta转变错误" || title == "Orvanta转变警告") {
            ++messages;
            std::string all;
            for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                all += TextOrganizerFirstStartTest(child) + "|";
            message_texts.push_back(all);
        } else {
            ++help;
        }
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
    }

    void Queue(int count) {
        for (int i = 0; i < count; ++i)
            zn::user::SetDialogScript([this](HWND dialog) { Answer(dialog); });
    }
};

class OrganizerFirstStartTest : public ::testing::Test {
protected:
    // Two real plug-ins (22 factory presets) give every case its categories and a library
    // that a small disk cannot hold; the generation over every installed plug-in is the
    // icons test's.
    OrganizerFirstStartTest() {
        m_dest = CopyInstallation(m_temp.Path(), std::vector<std::string>{"trans31", "trans22"});
    }
    ~OrganizerFirstStartTest() override { zn::user::ClearDialogScripts(); }

    // Every preset file below Effects/, relative to it, in order.
    std::vector<std::string> PresetNames() const {
        std::vector<std::string> names;
        for (const fs::path& file : PresetFiles())
            names.push_back(fs::relative(file, m_dest / "Effects").string());
        // The names are sorted, so comparing two runs does not depend on directory order.
        std::sort(names.begin(), names.end());
        return names;
    }
    // One start of the program with its modal windows answered.
    void Start(ModalLog& log) {
        // Each start gets a fresh unique name, so the single-instance check never sees an earlier
        // start. Unused scripts are cleared so they do not carry over to the next start.
        log.Queue(12);
        FxCustomizerMain({zn::testing::UniqueName("FxOrganizerTest").c_str()});
        zn::user::ClearDialogScripts();
    }
    static std::string InitPresets() {
        // An empty string comes back when the value is missing.
        return zn::registry::ReadString(HKEY_LOCAL_MACHINE, kFxProductKey, "InitPresets", "");
    }

    // Every preset file below Effects/.
    std::vector<fs::path> PresetFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(m_dest / "Effects"))
            if (entry.path().extension() == ".FBP")
                files.push_back(entry.path());
        return files;
    }

    zn::testing::ScopedTempDir m_temp;
    fs::path m_dest;
};

TEST_F(OrganizerFirstStartTest, GeneratesWithProgressThenOpensTheWindow) {
    ModalLog log;
    {
        CFxOrganizerModule module;
        // A nonzero binding error would stop the run before the window opens.
        ASSERT_EQ(module.GetBindingError(), 0u);
        WatchedHost host;
        log.Queue(12);
        EXPECT_EQ(FxOrganizerRun(host), 1);
        EXPECT_EQ(host.GetErrorsShown(), 0);
    }
    EXPECT_TRUE(log.message_texts.empty()) << log.message_texts.front();
    EXPECT_EQ(log.windows, 1);
    EXPECT_GE(log.help, 1);  // the welcome topic before the window
    EXPECT_FALSE(log.effect.empty());

    // After the first run, Organizer.cfg has exactly the size of one organizer record.
    EXPECT_TRUE(zn::testing::FileBytes(m_dest / "Organizer.cfg").size() == kFxOrganizerRecordSize);
    EXPECT_FALSE(PresetFiles().empty());
    for (const char* user : {"常用-1", "常用-2", "常用-3"})
        EXPECT_TRUE(fs::is_directory(m_dest / "Effects" / user)) << user;
    // "0" marks the generation as complete, so the next start does not regenerate.
    EXPECT_EQ(zn::registry::ReadString(HKEY_LOCAL_MACHINE, kFxProductKey, "InitPresets"), "0");
}

TEST_F(OrganizerFirstStartTest, PluginThatCannotRenderGivesOneMessageAndTheFxIcon) {
    ModalLog log;
    // Beta is added next to the copied plug-ins, so it is generated along with them.
    fs::copy_file(zn::testing::BinaryDir() / ZN_FAKE_MODULES / "Beta.so", m_dest / "Modules" / "Beta.so");
    {
        CFxOrganizerModule module;
        WatchedHost host;
        log.Queue(12);
        FxOrganizerRun(host);
        EXPECT_TRUE(host.watched.shown);
        EXPECT_TRUE(host.watched.visible_while_working);
        EXPECT_TRUE(host.watched.closed);
        EXPECT_TRUE(host.watched.pictured);
        EXPECT_NE(std::find(host.watched.items.begin(), host.watched.items.end(), "Beta"), host.watched.items.end());
        // Beta's failure shows one error, not one for each of its presets.
        EXPECT_EQ(host.GetErrorsShown(), 1);
    }
    EXPECT_EQ(log.messages, 1);
    EXPECT_EQ(log.windows, 1);

    const std::string file = zn::testing::FileBytes(m_dest / "Effects" / "Tests" / "Beta" / "Default.FBP");
    // The file must hold more than its 16 leading bytes plus one 64-pixel row of 4 bytes, since
    // the pixel is read from offset 16.
    ASSERT_GT(file.size(), 16u + 4u * 64u);
    // The "fx" picture's background in the top-left corner, opaque.
    const auto* pixel = reinterpret_cast<const unsigned char*>(file.data()) + 16;
    EXPECT_EQ(pixel[0], 119);
    EXPECT_EQ(pixel[1], 68);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(pixel[3], 255);
    // The installed plug-ins were generated too.
    EXPECT_GT(PresetFiles().size(), 1u);
}

TEST_F(OrganizerFirstStartTest, ExitStatusOfTheProgram) {
    const std::string name = zn::testing::UniqueName("FxOrganizerTest");
    ModalLog log;
    log.Queue(12);
    // A normal start that ends with the window closed returns 0.
    EXPECT_EQ(FxCustomizerMain({name.c_str()}), 0);
    EXPECT_EQ(log.windows, 1);
    zn::user::ClearDialogScripts();

    // A second start while another thread holds the instance: it ends at once with 0 and
    // opens nothing.
    std::promise<void> held, done;
    // The holder thread takes the instance under the same name. held signals that it owns the
    // instance, and done keeps it owned until the second start has returned.
    std::thread holder([&] {
        CFxSingleInstance running(name.c_str(), "Orvanta 转场效果");
        EXPECT_TRUE(running.IsFirst());
        held.set_value();
        done.get_future().wait();
    });
    held.get_future().wait();
    ModalLog second;
    // One script is enough, because any window at all would be counted and fail the check below.
    second.Queue(1);
    EXPECT_EQ(FxCustomizerMain({name.c_str()}), 0);
    EXPECT_EQ(second.windows + second.messages + second.help, 0);
    done.set_value();
    holder.join();
    zn::user::ClearDialogScripts();

    // A damaged Organizer.cfg is named in a message; the run ends with 1.
    const std::string other = zn::testing::UniqueName("FxOrganizerTest");
    // A new instance name is used, so only the damaged file, not the single-instance check,
    // decides the outcome.
    ASSERT_TRUE(zn::kernel::ReplaceFileAtomically(m_dest / "Organizer.cfg", std::string(2000, 'x')));
    ModalLog damaged;
    damaged.Queue(12);
    EXPECT_EQ(FxCustomizerMain({other.c_str()}), 1);
    ASSERT_EQ(damaged.messages, 1);
    EXPECT_NE(damaged.message_texts[0].find("Organizer.cfg"), std::string::npos) << damaged.message_texts[0];
    EXPECT_EQ(damaged.windows, 1);
    // The window still opens, and the run leaves Organizer.cfg rewritten at its proper size.
    EXPECT_EQ(zn::testing::FileBytes(m_dest / "Organizer.cfg").size(), kFxOrganizerRecordSize);
}

TEST_F(OrganizerFirstStartTest, ReadOnlyStateNamesItsFolder) {
    ModalLog first;
    first.Queue(12);
    ASSERT_EQ(FxCustomizerMain({zn::testing::UniqueName("FxOrganizerTest").c_str()}), 0);
    zn::user::ClearDialogScripts();
    // The first start created Organizer.cfg, and it is now made read-only for everyone.
    fs::permissions(m_dest / "Organizer.cfg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ModalLog log;
    log.Queue(12);
    EXPECT_EQ(FxCustomizerMain({zn::testing::UniqueName("FxOrganizerTest").c_str()}), 1);
    ASSERT_EQ(log.messages, 1);
    // The message names the installation folder, not only the file.
    EXPECT_NE(log.message_texts[0].find(m_dest.string()), std::string::npos) << log.message_texts[0];
    EXPECT_EQ(log.windows, 1);
}

TEST_F(OrganizerFirstStartTest, MissingCommonLibraryIsShownAndNothingOpens) {
    fs::remove(m_dest / "Orvanta.so");
    const std::string name = zn::testing::UniqueName("FxOrganizerTest");
    ModalLog log;
    // Four scripts are enough, because the run ends after one message and opens no window.
    log.Queue(4);
    EXPECT_EQ(FxCustomizerMain({name.c_str()}), 1);
    ASSERT_EQ(log.messages, 1);
    EXPECT_NE(log.message_texts[0].find("安装错误"), std::string::npos) << log.message_texts[0];
    EXPECT_EQ(log.windows, 0);
    // The run stops before any state is written.
    EXPECT_FALSE(fs::exists(m_dest / "Organizer.cfg"));
}

// A small file system (tmpfs) mounted over a folder in a mount namespace of the calling
// thread's own; unmounted again at the end.
class SmallDisk {
public:
    SmallDisk(const fs::path& folder, std::size_t bytes) : m_folder(folder) {
        // The static is set once, so the namespace is unshared and / is made private only on the
        // first construction. Private mounts keep the tmpfs from appearing in the parent
        // namespace.
        static const bool own_namespace =
            unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        // When either step fails, m_mounted stays false and errno is left for the skip message.
        m_mounted = own_namespace && mount("tmpfs", folder.c_str(), "tmpfs", 0, Size(bytes).c_str()) == 0;
    }
    ~SmallDisk() {
        // MNT_DETACH unmounts even while files on it are still open.
        if (m_mounted)
            umount2(m_folder.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    bool Grow(std::size_t bytes) {
        // Remounting with a larger size keeps the files already written.
        return mount("tmpfs", m_folder.c_str(), "tmpfs", MS_REMOUNT, Size(bytes).c_str()) == 0;
    }

private:
    static std::string Size(std::size_t bytes) { return "size=" + std::to_string(bytes); }
    fs::path m_folder;
    bool m_mounted = false;
};

TEST_F(OrganizerFirstStartTest, AFullDiskIsNamedAndTheNextStartCompletesTheLibrary) {
    ModalLog reference;
    // A start on enough disk gives the full list of preset names to compare against.
    Start(reference);
    const std::vector<std::string> all = PresetNames();
    ASSERT_GT(all.size(), 20u);
    fs::remove_all(m_dest / "Effects");
    fs::create_directories(m_dest / "Effects");
    // Setting "1" makes the next start generate the library again.
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "InitPresets", "1");

    // 160 * 1024 = 163840 bytes, less than the library needs.
    SmallDisk disk(m_dest / "Effects", 160 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "a full disk needs a small tmpfs mounted in a mount namespace of the test's own, which "
                        "takes root (CAP_SYS_ADMIN): "
                     << std::strerror(errno);
    ModalLog full;
    Start(full);
    EXPECT_LT(PresetNames().size(), all.size());
    // An incomplete generation leaves the value at "1", so the next start tries again.
    EXPECT_EQ(InitPresets(), "1");
    ASSERT_EQ(full.messages, 1);
    EXPECT_NE(full.message_texts[0].find("磁盘已满"), std::string::npos) << full.message_texts[0];
    EXPECT_NE(full.message_texts[0].find((m_dest / "Effects").string()), std::string::npos) << full.message_texts[0];

    // 256u << 20 = 268435456 bytes, room for the whole library.
    ASSERT_TRUE(disk.Grow(256u << 20));
    ModalLog freed;
    Start(freed);
    EXPECT_TRUE(freed.message_texts.empty()) << freed.message_texts.front();
    // The second start completes the library to exactly the reference set.
    EXPECT_EQ(PresetNames(), all);
    EXPECT_EQ(InitPresets(), "0");
}

// The folders created directly in Effects/ during a start: (name, made by a rename).
std::vector<std::pair<std::string, bool>> FoldersMade(int watch) {
    std::vector<std::pair<std::string, bool>> made;
    // The buffer is aligned for inotify_event, because events are read in place from it.
    alignas(inotify_event) char buffer[1 << 16];
    // The descriptor does not block, so read returns -1 once the queue is drained and the loop
    // ends.
    for (ssize_t n; (n = read(watch, buffer, sizeof(buffer))) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Only events that carry a name and concern a folder are kept. The flag is true when
            // the folder arrived by a rename.
            if (event->len && (event->mask & IN_ISDIR))
                made.emplace_back(event->name, (event->mask & IN_MOVED_TO) != 0);
            // Each event is followed by its name, padded to len bytes, so the next event starts
            // after both.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    return made;
}

TEST_F(OrganizerFirstStartTest, AFactoryCategoryAppearsOnlyMarkedSoThatNoStopLeavesItUnlocked) {
    const fs::path root = m_dest / "Effects";
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, root.c_str(), IN_CREATE | IN_MOVED_TO), 0);
    ModalLog log;
    Start(log);
    const auto made = FoldersMade(watch);
    close(watch);
    std::vector<std::string> categories;
    for (const auto& [name, renamed] : made) {
        // Hidden working folders and the user categories are skipped, so only factory categories
        // are checked.
        if (name.starts_with('.') || name.starts_with("常用-"))
            continue;
        // A category made under its own name would be an unmarked one until its marker came.
        EXPECT_TRUE(renamed) << name;
        // The read-only attribute must already be there once the folder has its final name.
        EXPECT_TRUE(GetFileAttributes((root / name).c_str()) & FILE_ATTRIBUTE_READONLY) << name;
        categories.push_back(name);
    }
    ASSERT_FALSE(categories.empty());

    // What a stop between making and renaming leaves: the hidden folder, not yet marked.
    // The next start takes it up.
    const std::string category = categories.front();
    fs::rename(root / category, root / ("." + category + ".new"));
    // The attribute is cleared and InitPresets is set back to "1", as after a stop before the
    // marking.
    SetFileAttributes((root / ("." + category + ".new")).c_str(), 0);
    zn::registry::WriteString(HKEY_LOCAL_MACHINE, kFxProductKey, "InitPresets", "1");
    ModalLog again;
    Start(again);
    EXPECT_TRUE(GetFileAttributes((root / category).c_str()) & FILE_ATTRIBUTE_READONLY);
    // The hidden folder is not left behind.
    EXPECT_FALSE(fs::exists(root / ("." + category + ".new")));
}

}  // namespace
}  // namespace zn::organizer::testing
