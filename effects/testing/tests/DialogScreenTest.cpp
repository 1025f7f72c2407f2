// The configuration dialogs of installed plug-ins on an X server of the test's own, changed
// as a user changes them (xdotool): on every page a slider dragged, a slider's track
// clicked, an edit clicked into and typed in, a radio chosen and a check box ticked. After
// each change the page on the screen must still show every control that showed before, and
// must be what painting the whole dialog anew gives (nothing blanked or half drawn).
// Pictures of trans31's pages after their changes go to screens/usable.
// On trans31's pages F1 goes to a control of every kind, reached with Tab: the control's
// help shows. Trans19's row of tabs is wider than its dialog: its arrows bring the last tab
// into reach; on its background page a click on each choice of the radio group leaves only
// that one checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fxcore/FxCommonClient.h"
#include "platform/gdi/GdiPort.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "platform/user/User.h"
#include "platform/user/tests/ScreenHarness.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zn::user::testing::Child;
using zn::user::testing::ScreenPixels;
using zn::user::testing::XServer;

struct Box {
    long left = 0, top = 0, right = 0, bottom = 0;
    int X() const { return static_cast<int>((left + right) / 2); }
    int Y() const { return static_cast<int>((top + bottom) / 2); }
    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct Control {
    int id = 0;
    std::string kind;
    bool enabled = false;
    bool checked = false;
    Box box;
    Box thumb;
};

// What the host said about the page shown, up to a "settled" line.
struct Page {
    int index = -1;
    Box box;
    std::vector<Control> controls;
    std::vector<Box> live;
    int focus = 0;
    Box bubble;  // empty without one

    const Control* First(const std::string& kind, bool unchecked = false) const {
        for (const Control& c : controls)
            if (c.kind == kind && c.enabled && (!unchecked || !c.checked))
                return &c;
        return nullptr;
    }
};

Box ReadBox(std::istringstream& in) {
    Box b;
    in >> b.left >> b.top >> b.right >> b.bottom;
    return b;
}

fs::path Screens() {
    const fs::path dir = zn::testing::BinaryDir() / "screens" / "usable";
    fs::create_directories(dir);
    return dir;
}

// A change the test makes and what a person would call it.
struct Change {
    std::string what;
    std::vector<std::string> xdotool;
    int releases = 1;  // buttons and keys let go
    Box target;
    bool pad = false;  // a click into an XY pad: its marker must stay on the grid
};

class DialogScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = XServer::Start(1280, 1024, &s_why); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override {
        if (!s_server)
            GTEST_SKIP() << s_why;
        // No bubble comes over the page while the pointer rests.
        zn::registry::WriteDword(HKEY_CURRENT_USER, std::string(kFxProductKey) + "\\GUI", "BubbleHelpTimeIn", 0);
    }

    int Xdo(const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        return s_server->Run(argv);
    }

    // The host's report up to "settled <n>.": the page shown as it is now.
    ::testing::AssertionResult Settled(Child& host, int n, Page* page) {
        const std::string settled = "settled " + std::to_string(n) + ".";
        const auto until = std::chrono::steady_clock::now() + 30s;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            const std::string l = left > 0ms ? host.WaitFor("", left) : std::string();
            if (l.empty())
                return ::testing::AssertionFailure() << "no \"" << settled << "\"\n" << host.Errors();
            if (l == settled)
                break;
            std::istringstream in(l);
            std::string word;
            in >> word;
            if (word == "page") {
                *page = Page{};
                in >> page->index;
                page->box = ReadBox(in);
            } else if (word == "control") {
                Control c;
                int enabled = 0, checked = 0;
                in >> c.id >> c.kind >> enabled >> checked;
                c.enabled = enabled != 0;
                c.checked = checked != 0;
                c.box = ReadBox(in);
                page->controls.push_back(c);
            } else if (word == "thumb") {
                int id = 0;
                in >> id;
                const Box thumb = ReadBox(in);
                for (Control& c : page->controls)
                    if (c.id == id && c.kind == "slider")
                        c.thumb = thumb;
            } else if (word == "tab") {
                int index = 0;
                in >> index;
                if (index == 0) {
                    m_tabs.clear();
                    m_arrows = {};
                }
                m_tabs.push_back(ReadBox(in));
            } else if (word == "arrows") {
                m_arrows = ReadBox(in);
            } else if (word == "live") {
                page->live.push_back(ReadBox(in));
            } else if (word == "focus") {
                in >> page->focus;
            } else if (word == "bubble") {
                page->bubble = ReadBox(in);
            } else if (word == "help") {
                int id = 0;
                in >> id;
                m_helps.push_back(id);
            }
        }
        return ::testing::AssertionSuccess();
    }

    ScreenPixels Grab(const Box& b) const {
        auto grabbed = zn::user::testing::GrabScreen(s_server->Display(), static_cast<int>(b.left),
                                                     static_cast<int>(b.top), static_cast<int>(b.right - b.left),
                                                     static_cast<int>(b.bottom - b.top));
        EXPECT_TRUE(grabbed.has_value());
        return grabbed ? *grabbed : ScreenPixels{};
    }

    std::unique_ptr<Child> Start(const std::string& module, const std::string& preset) {
        std::vector<std::string> argv{(zn::testing::BinaryDir() / ZN_DIALOG_SCREEN_HOST).string(), module};
        if (!preset.empty())
            argv.push_back(preset);
        auto host = std::make_unique<Child>(argv,
                                            zn::user::testing::EnvironmentWith({"DISPLAY=" + s_server->Display(),
                                                                                "LC_ALL=C.UTF-8", "ZANTROP_HEADLESS"}));
        EXPECT_TRUE(host->Started());
        return host;
    }

    // Clicks at x, y and waits for the host to settle.
    ::testing::AssertionResult ClickAt(Child& host, int x, int y, int* released, Page* page) {
        Xdo({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
        return Settled(host, ++*released, page);
    }
    ::testing::AssertionResult Press(Child& host, const std::string& key, int* released, Page* page) {
        Xdo({"key", key});
        return Settled(host, ++*released, page);
    }

    // The host's dialog shown: where it is on the screen.
    static ::testing::AssertionResult Shown(Child& host, Box* dialog) {
        const std::string window = host.WaitFor("window ", 60s);
        if (window.empty())
            return ::testing::AssertionFailure() << "no dialog shown\n" << host.Errors();
        std::istringstream in(window.substr(7));
        unsigned long long id = 0;
        in >> id;
        *dialog = ReadBox(in);
        return ::testing::AssertionSuccess();
    }

    // preset: the index of the preset to load, empty for the defaults.
    void DriveEveryPage(const std::string& module, const std::string& preset, bool save_pages,
                        std::set<std::string>* helped = nullptr);
    void AskHelpOnEveryKind(Child& host, const Box& dialog, int* released, Page* page, std::set<std::string>* helped,
                            const std::string& module);

    static inline std::unique_ptr<XServer> s_server;
    static inline std::string s_why;
    std::vector<Box> m_tabs;
    Box m_arrows;  // the tab row's scroll arrows; empty while the tabs fit
    std::vector<int> m_helps;  // the help asked for, by control id
};

// The most common colour of a picture: the page's own background.
std::uint32_t Background(const ScreenPixels& p) {
    std::map<std::uint32_t, int> counts;
    for (std::uint32_t v : p.pixels)
        ++counts[v];
    std::uint32_t best = 0;
    int most = -1;
    for (auto [v, n] : counts)
        if (n > most)
            best = v, most = n;
    return best;
}

// Pixels of `b` that differ from `background`.
int Marks(const ScreenPixels& p, const Box& b, std::uint32_t background) {
    int marks = 0;
    for (long y = b.top; y < b.bottom; ++y)
        for (long x = b.left; x < b.right; ++x)
            if (p.Contains(static_cast<int>(x), static_cast<int>(y)) &&
                p.At(static_cast<int>(x), static_cast<int>(y)) != background)
                ++marks;
    return marks;
}

bool SavePng(const ScreenPixels& p, const fs::path& path) {
    void* bits = nullptr;
    HBITMAP bitmap = zn::gdi::CreateTopDownDib32(p.width, p.height, &bits);
    if (!bitmap)
        return false;
    std::copy(p.pixels.begin(), p.pixels.end(), static_cast<std::uint32_t*>(bits));
    const bool saved = zn::gdi::SavePng(bitmap, path).Ok();
    DeleteObject(bitmap);
    return saved;
}

// The changes to make on a page, each on the first enabled control of its kind.
std::vector<Change> ChangesFor(const Page& page) {
    auto at = [](int x, int y) { return std::vector<std::string>{"mousemove", std::to_string(x), std::to_string(y)}; };
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::vector<Change> changes;
    if (const Control* s = page.First("slider")) {
        const int x = s->thumb.X(), y = s->thumb.Y();
        const int step = x + 40 < s->box.right ? 20 : -20;
        changes.push_back({"drag slider " + std::to_string(s->id),
                           join(join(join(at(x, y), {"mousedown", "1"}), at(x + step / 2, y)),
                                join(at(x + step, y), {"mouseup", "1"})),
                           1, s->box});
        const int track = x < s->box.X() ? static_cast<int>(s->box.right) - 6 : static_cast<int>(s->box.left) + 6;
        changes.push_back({"click the track of slider " + std::to_string(s->id), join(at(track, y), {"click", "1"}), 1,
                           s->box});
    }
    if (const Control* e = page.First("edit"))
        changes.push_back({"click into edit " + std::to_string(e->id) + " and type",
                           join(at(e->box.X(), e->box.Y()), {"click", "1", "key", "End", "BackSpace"}), 3, e->box});
    if (const Control* r = page.First("radio", true))
        changes.push_back({"choose radio " + std::to_string(r->id), join(at(r->box.X(), r->box.Y()), {"click", "1"}), 1,
                           r->box});
    if (const Control* c = page.First("check"))
        changes.push_back({"tick check box " + std::to_string(c->id), join(at(c->box.X(), c->box.Y()), {"click", "1"}),
                           1, c->box});
    return changes;
}

// The grid of an XY pad: its window inset by a tenth of its width on every side.
Box PadGrid(const Box& pad) {
    const long inset = (pad.right - pad.left) / 10;
    return {pad.left + inset, pad.top + inset, pad.right - inset, pad.bottom - inset};
}

// Clicks into the corners of the first enabled XY pad's grid: its top-left (x 0, y 1) and
// bottom-right (x 1, y 0), where the marker rests against two edges at once.
std::vector<Change> PadChangesFor(const Page& page) {
    std::vector<Change> changes;
    const Control* pad = page.First("pad");
    if (!pad)
        return changes;
    const Box grid = PadGrid(pad->box);
    const struct {
        const char* corner;
        long x, y;
    } corners[] = {{"top-left", grid.left + 1, grid.top + 1}, {"bottom-right", grid.right - 2, grid.bottom - 2}};
    for (const auto& c : corners)
        changes.push_back({std::string("click the ") + c.corner + " corner of pad " + std::to_string(pad->id),
                           {"mousemove", std::to_string(c.x), std::to_string(c.y), "click", "1"}, 1, pad->box, true});
    return changes;
}

// Pixels of the pad's window outside its grid (the grid's last line included) that are not
// the pad's background: whatever the marker drew outside the pad.
int OutsideTheGrid(const ScreenPixels& p, const Box& pad) {
    const Box grid = PadGrid(pad);
    const std::uint32_t background = p.At(static_cast<int>(pad.left), static_cast<int>(pad.top));
    int outside = 0;
    for (long y = pad.top; y < pad.bottom; ++y)
        for (long x = pad.left; x < pad.right; ++x)
            if ((x < grid.left || x > grid.right || y < grid.top || y > grid.bottom) &&
                p.At(static_cast<int>(x), static_cast<int>(y)) != background)
                ++outside;
    return outside;
}

// Every control that showed something before still does, and the page is what painting
// it anew gives, apart from what draws by itself and the control just changed (a caret).
// Returns whether the page is what painting it anew gives.
bool ExpectPageDrawn(const Page& page, const Change& change, const ScreenPixels& before, const ScreenPixels& after,
                     const ScreenPixels& redrawn) {
    const std::uint32_t background = Background(before);
    for (const Control& c : page.controls) {
        if (c.box.left == change.target.left && c.box.top == change.target.top)
            continue;
        const int was = Marks(before, c.box, background);
        EXPECT_TRUE(was == 0 || Marks(after, c.box, background) > 0)
            << "control " << c.id << " (" << c.kind << ") blank after: " << change.what;
    }
    int differ = 0;
    Box first;
    for (int y = static_cast<int>(page.box.top); y < page.box.bottom; ++y)
        for (int x = static_cast<int>(page.box.left); x < page.box.right; ++x) {
            bool skip = !after.Contains(x, y) || change.target.Holds(x, y);
            for (const Box& l : page.live)
                skip = skip || l.Holds(x, y);
            if (skip || after.At(x, y) == redrawn.At(x, y))
                continue;
            if (differ++ == 0)
                first = {x, y, x + 1, y + 1};
        }
    EXPECT_EQ(differ, 0) << "pixels of page " << page.index << " not drawn after: " << change.what << " (first at "
                         << first.left << ", " << first.top << ")";
    return differ == 0;
}

Box Union(const Box& a, const Box& b) {
    if (b.right <= b.left)
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Tabs through the page's controls while it holds a kind not helped yet; on the first of
// each such kind, F1: the host hears that control's help asked for, and a bubble shows (its
// picture goes to screens/usable). Tab, the next key, closes it.
void DialogScreenTest::AskHelpOnEveryKind(Child& host, const Box& dialog, int* released, Page* page,
                                          std::set<std::string>* helped, const std::string& module) {
    std::map<int, std::string> kinds;
    std::set<std::string> left;  // the kinds of the page not helped yet
    for (const Control& c : page->controls)
        if (c.enabled && c.kind != "static" && c.kind != "group") {
            kinds[c.id] = c.kind;
            if (!helped->count(c.kind))
                left.insert(c.kind);
        }
    std::set<int> seen;
    for (int step = 0; step < 60 && !left.empty(); ++step) {
        ASSERT_TRUE(Press(host, "Tab", released, page));
        EXPECT_EQ(page->bubble.right, page->bubble.left) << "a key leaves the bubble open";
        if (!seen.insert(page->focus).second)
            break;
        auto kind = kinds.find(page->focus);
        if (kind == kinds.end() || helped->count(kind->second))
            continue;
        SCOPED_TRACE("F1 on " + kind->second + " " + std::to_string(kind->first));
        m_helps.clear();
        ASSERT_TRUE(Press(host, "F1", released, page));
        EXPECT_EQ(m_helps, std::vector<int>{kind->first});
        EXPECT_GT(page->bubble.right, page->bubble.left) << "no bubble";
        helped->insert(kind->second);
        left.erase(kind->second);
        SavePng(Grab(Union(dialog, page->bubble)), Screens() / (module + "-help-" + kind->second + ".png"));
    }
}

void DialogScreenTest::DriveEveryPage(const std::string& module, const std::string& preset, bool save_pages,
                                      std::set<std::string>* helped) {
    std::unique_ptr<Child> host = Start(module, preset);
    Box dialog;
    ASSERT_TRUE(Shown(*host, &dialog));
    int released = 0, redrawn = 0;
    Page page;
    ASSERT_TRUE(Settled(*host, released, &page));
    const std::vector<Box> tabs = m_tabs;
    ASSERT_FALSE(tabs.empty());
    for (size_t t = 0; t < tabs.size(); ++t) {
        if (page.index != static_cast<int>(t)) {
            Xdo({"mousemove", std::to_string(tabs[t].X()), std::to_string(tabs[t].Y()), "click", "1"});
            ASSERT_TRUE(Settled(*host, ++released, &page));
        }
        ASSERT_EQ(page.index, static_cast<int>(t));
        ScreenPixels before = Grab(dialog);
        std::vector<Change> changes = ChangesFor(page);
        bool pads_added = false;
        for (size_t c = 0; c < changes.size() || !pads_added; ++c) {
            if (c == changes.size()) {
                // The XY pad last: the changes before may have shown it.
                pads_added = true;
                const std::vector<Change> pads = PadChangesFor(page);
                changes.insert(changes.end(), pads.begin(), pads.end());
                if (c == changes.size())
                    break;
            }
            const Change change = changes[c];
            SCOPED_TRACE(module + " page " + std::to_string(t) + ": " + change.what);
            Xdo(change.xdotool);
            released += change.releases;
            Page now;
            ASSERT_TRUE(Settled(*host, released, &now));
            const ScreenPixels after = Grab(dialog);
            Xdo({"key", "F12"});
            ASSERT_FALSE(host->WaitFor("redrawn " + std::to_string(++redrawn) + ".").empty()) << host->Errors();
            const ScreenPixels anew = Grab(dialog);
            if (!ExpectPageDrawn(now, change, before, after, anew)) {
                const std::string stem = module + "-page" + std::to_string(t) + "-change" + std::to_string(redrawn);
                SavePng(after, Screens() / (stem + "-shown.png"));
                SavePng(anew, Screens() / (stem + "-anew.png"));
            }
            if (save_pages) {
                EXPECT_TRUE(SavePng(after, Screens() / (module + "-page" + std::to_string(t) + ".png")));
            }
            if (change.pad) {
                EXPECT_EQ(OutsideTheGrid(after, change.target), 0) << "the marker drawn outside the pad";
                const std::string corner = change.what.substr(10, change.what.find(' ', 10) - 10);
                EXPECT_TRUE(SavePng(after, Screens() / (module + "-xypad-" + corner + ".png")));
            }
            before = anew;
            page = now;
        }
        if (helped)
            AskHelpOnEveryKind(*host, dialog, &released, &page, helped, module);
    }
    Xdo({"key", "Escape"});
    EXPECT_FALSE(host->WaitFor("result ", 30s).empty()) << host->Errors();
    EXPECT_EQ(host->Wait(30s), 0) << host->Errors();
}

// Preset 3's object has textures: the material page has slots to change.
TEST_F(DialogScreenTest, Trans31PagesStayDrawnAfterEveryChangeAndHelpEveryKindOfControl) {
    std::set<std::string> helped;
    DriveEveryPage("trans31", "3", true, &helped);
    for (const char* kind : {"slider", "combo", "edit", "check", "radio", "button"})
        EXPECT_TRUE(helped.count(kind)) << "F1 never pressed on a " << kind;
}

TEST_F(DialogScreenTest, Trans19TabRowScrollsAndBackgroundRadiosChooseOne) {
    std::unique_ptr<Child> host = Start("trans19", "");
    Box dialog;
    ASSERT_TRUE(Shown(*host, &dialog));
    int released = 0;
    Page page;
    ASSERT_TRUE(Settled(*host, released, &page));
    ASSERT_EQ(m_tabs.size(), 7u);
    ASSERT_GT(m_arrows.right, m_arrows.left) << "no arrows beside a row wider than the dialog";
    EXPECT_LE(m_arrows.right, dialog.right);
    EXPECT_GT(m_tabs.back().right, m_arrows.left) << "the last tab fits";
    EXPECT_TRUE(SavePng(Grab(dialog), Screens() / "trans19-tabs-first.png"));

    // The forward arrow: one tab a click, until the last shows whole; no tab is chosen.
    const int forward = static_cast<int>(m_arrows.right - (m_arrows.right - m_arrows.left) / 4);
    for (int i = 0; i < 7 && m_tabs.back().right > m_arrows.left; ++i) {
        const long first = m_tabs.front().left;
        ASSERT_TRUE(ClickAt(*host, forward, m_arrows.Y(), &released, &page));
        EXPECT_LT(m_tabs.front().left, first);
    }
    EXPECT_LE(m_tabs.back().right, m_arrows.left);
    EXPECT_EQ(page.index, 0);
    ASSERT_TRUE(ClickAt(*host, m_tabs.back().X(), m_tabs.back().Y(), &released, &page));
    EXPECT_EQ(page.index, 6);
    EXPECT_TRUE(SavePng(Grab(dialog), Screens() / "trans19-tabs-last.png"));

    // The background page: a click on each choice unchecks the others (the hidden one too).
    const Box background = m_tabs[5];
    ASSERT_GT(background.left, dialog.left);
    ASSERT_TRUE(ClickAt(*host, background.X(), background.Y(), &released, &page));
    ASSERT_EQ(page.index, 5);
    const std::map<int, std::string> choices = {{3370, "颜色"}, {3371, "位图"}, {3373, "视频 A"}, {3374, "视频 B"}};
    for (int choice : {3371, 3370, 3374, 3373, 3374}) {
        const auto at = std::find_if(page.controls.begin(), page.controls.end(),
                                     [&](const Control& c) { return c.id == choice; });
        ASSERT_NE(at, page.controls.end()) << choices.at(choice);
        ASSERT_TRUE(ClickAt(*host, at->box.X(), at->box.Y(), &released, &page));
        std::string checked;
        for (const Control& c : page.controls)
            if (c.kind == "radio" && c.checked && c.id >= 3370 && c.id <= 3374)
                checked += (checked.empty() ? "" : " + ") + choices.at(c.id);
        EXPECT_EQ(checked, choices.at(choice)) << "after a click on " << choices.at(choice);
    }
    EXPECT_TRUE(SavePng(Grab(dialog), Screens() / "trans19-background.png"));
    Xdo({"key", "Escape"});
    EXPECT_FALSE(host->WaitFor("result ", 30s).empty()) << host->Errors();
    EXPECT_EQ(host->Wait(30s), 0) << host->Errors();
}

TEST_F(DialogScreenTest, Trans55PagesStayDrawnAfterEveryChange) { DriveEveryPage("trans55", "", false); }

}  // namespace
