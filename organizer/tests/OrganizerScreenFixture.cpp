// The category tree and the preset list on a real screen, for OrganizerScreenTest: the
// panes window over the library of the installation folder that the registry names, a
// category and a preset selected. It prints where things are (screen coordinates) and then
// runs until Escape:
//   box <left> <top> <right> <bottom>   the window
//   preset <x> <y>                      the middle of the preset's icon
//   target <x> <y>                      the middle of the target category's label
//   item <x> <y>                        the same for each further category, in order
//   cells <x0> <y0> <x1> <y1>           the middle of the list's first two icon places
//   window <X window id>
// and after every change of the selection:
//   texts <effect of the record> top <list's top index> selected <selected index>
// Usage: OrganizerScreenFixture <category> <preset> <target category> [<category>...]

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "fxcore/FxCommonClient.h"
#include "organizer/FxPresetRecord.h"
#include "organizer/tests/OrganizerPanesWindow.h"
#include "platform/base/LeakCheck.h"
#include "platform/testing/UserTest.h"

namespace {

using zn::organizer::testing::OrganizerPanesWindow;

class Client : public CFxCommonClient {
public:
    int GetAppName(char* buffer) override {
        std::strcpy(buffer, "Organizer");
        return 10;
    }
    int GetTitle(char* buffer, int size) override { return LoadText(100, buffer, size); }
};

class OwnerOrganizerScreenFixture : public CFxPresetLibraryOwner {
public:
    CFxModuleHost& GetModuleHost() override { return m_host; }
    CFxProgressSink* GetProgress() override { return nullptr; }
    CFxModuleHost m_host;
};

// The panes window that says what the organizer window would show after each change.
class ReportingPanes : public OrganizerPanesWindow {
public:
    void UpdateTexts() override {
        OrganizerPanesWindow::UpdateTexts();
        const std::string effect(m_record ? FxPresetModuleName(*m_record) : std::string_view());
        std::printf("texts %s top %d selected %d\n", effect.empty() ? "-" : effect.c_str(),
                    static_cast<int>(SendMessage(List(), LVM_GETTOPINDEX, 0, 0)),
                    static_cast<int>(SendMessage(List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)));
        std::fflush(stdout);
    }
};

}  // namespace

static int Main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: OrganizerScreenFixture <category> <preset> <target category> [<category>...]\n");
        return 2;
    }
    Client client;
    OwnerOrganizerScreenFixture owner;
    CFxPresetLibrary library;
    library.Init(&owner);
    std::vector<std::uint8_t> buffer(40960);
    auto* record = reinterpret_cast<FxPresetRecord*>(buffer.data());
    record->capacity = static_cast<std::uint32_t>(buffer.size());
    if (!owner.m_host.GetDefaults(record)) {
        std::fprintf(stderr, "no effect module\n");
        return 1;
    }
    int result = 0;
    {
        ReportingPanes panes;
        panes.SetQuitOnCancel();
        if (!panes.OpenPanes(&library, record)) {
            std::fprintf(stderr, "the window did not open\n");
            return 1;
        }
        HWND window = panes.GetPanesWindow();
        ShowWindow(window, SW_SHOW);
        SetForegroundWindow(window);
        if (!panes.SelectCategory(argv[1]) || !panes.SelectPreset(argv[2]) || !panes.Find(argv[3])) {
            std::fprintf(stderr, "no such category or preset\n");
            return 1;
        }
        // Further categories are shown (their parents expanded) before anything is measured.
        for (int i = 4; i < argc; ++i) {
            HTREEITEM item = panes.Find(argv[i]);
            if (!item) {
                std::fprintf(stderr, "no such category\n");
                return 1;
            }
            SendMessage(panes.Tree(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
        }
        RECT box{};
        GetWindowRect(window, &box);
        const POINT preset = panes.ListItemPoint(panes.IndexOf(argv[2]));
        const POINT target = panes.TreeItemPoint(panes.Find(argv[3]));
        std::printf("box %ld %ld %ld %ld\npreset %ld %ld\ntarget %ld %ld\n", static_cast<long>(box.left),
                    static_cast<long>(box.top), static_cast<long>(box.right), static_cast<long>(box.bottom),
                    static_cast<long>(preset.x), static_cast<long>(preset.y), static_cast<long>(target.x),
                    static_cast<long>(target.y));
        for (int i = 4; i < argc; ++i) {
            const POINT item = panes.TreeItemPoint(panes.Find(argv[i]));
            std::printf("item %ld %ld\n", static_cast<long>(item.x), static_cast<long>(item.y));
        }
        const POINT first = panes.ListItemPoint(0), second = panes.ListItemPoint(1);
        std::printf("cells %ld %ld %ld %ld\n", static_cast<long>(first.x), static_cast<long>(first.y),
                    static_cast<long>(second.x), static_cast<long>(second.y));
        std::fflush(stdout);
        // Polled until the first frame is on the screen.
        SetTimer(window, 1, 50, nullptr);
        bool announced = false;
        MSG msg{};
        while (GetMessage(&msg, nullptr, 0, 0) > 0) {
            if (!announced && IsWindow(window) && zn::user::ScreenWindowId(window)) {
                zn::user::FlushScreen();
                std::printf("window %llu\n", static_cast<unsigned long long>(zn::user::ScreenWindowId(window)));
                std::fflush(stdout);
                announced = true;
                KillTimer(window, 1);
            }
            if (!IsWindow(window) || !IsDialogMessage(window, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        result = static_cast<int>(msg.wParam);
    }
    owner.m_host.Unload();
    return result;
}

int main(int argc, char** argv) {
    const int status = Main(argc, argv);
    zn::base::CheckLeaksNow();
    return status;
}
