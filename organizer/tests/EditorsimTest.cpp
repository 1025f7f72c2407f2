// editorsim end to end: the program drives hostbridge.so of an installation folder as the
// editor would and writes the frames as PNG files.

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "organizer/tests/HostbridgeKit.h"
#include "platform/user/tests/ScreenHarness.h"
#include "platform/vfw/tests/AviClips.h"

extern char** environ;

namespace zn::organizer::testing {
namespace {

namespace fs = std::filesystem;

// Colour bytes of a picture file, rows from the top, blue, green, red per pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgr;
    const std::uint8_t* At(int x, int y) const { return &bgr[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

Picture ReadPicture(const fs::path& path) {
    Picture picture;
    FIBITMAP* loaded = FreeImage_Load(FreeImage_GetFileType(path.c_str(), 0), path.c_str(), 0);
    if (!loaded)
        return picture;
    FIBITMAP* rgb = FreeImage_ConvertTo24Bits(loaded);
    FreeImage_Unload(loaded);
    picture.width = static_cast<int>(FreeImage_GetWidth(rgb));
    picture.height = static_cast<int>(FreeImage_GetHeight(rgb));
    picture.bgr.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&picture.bgr[static_cast<std::size_t>(y) * picture.width * 3],
                    FreeImage_GetScanLine(rgb, picture.height - 1 - y), static_cast<std::size_t>(picture.width) * 3);
    FreeImage_Unload(rgb);
    return picture;
}

void WritePicture(const EditorPicture& source, const fs::path& path, FREE_IMAGE_FORMAT type) {
    FIBITMAP* bitmap = FreeImage_Allocate(source.width, source.height, 24);
    EditorPicture copy = source;
    for (int y = 0; y < source.height; ++y)
        std::memcpy(FreeImage_GetScanLine(bitmap, source.height - 1 - y), copy.At(0, y),
                    static_cast<std::size_t>(source.width) * 3);
    ASSERT_TRUE(FreeImage_Save(type, bitmap, path.c_str(), 0));
    FreeImage_Unload(bitmap);
}

int MaxDifference(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height || a.bgr.empty())
        return 1000;
    int most = 0;
    for (std::size_t i = 0; i < a.bgr.size(); ++i)
        most = std::max(most, std::abs(a.bgr[i] - b.bgr[i]));
    return most;
}

Picture FromEditor(EditorPicture source) {
    Picture picture{source.width, source.height, {}};
    for (int y = 0; y < source.height; ++y)
        picture.bgr.insert(picture.bgr.end(), source.At(0, y), source.At(0, y) + 3 * source.width);
    return picture;
}

// Runs a program with arguments and waits; its exit status.
int Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

class EditorsimTest : public ::testing::Test {
protected:
    // Only editorsim loads the copy's libraries.
    EditorsimTest() : m_dest(m_temp.Path() / "dist") { CopyInstallation(m_dest, zn::testing::Libraries::kLinked); }

    int Editorsim(std::vector<std::string> args) {
        args.insert(args.begin(), (zn::testing::BinaryDir() / "bin" / "editorsim").string());
        return Spawn(args);
    }
    fs::path Temp(const std::string& name) const { return m_temp.Path() / name; }

    zn::testing::ScopedTempDir m_temp;
    fs::path m_dest;
};

TEST_F(EditorsimTest, PicturePairRendersFromAToB) {
    const EditorPicture a = Pattern(162, 120, 0), b = Pattern(162, 120, 1);
    WritePicture(a, Temp("a.bmp"), FIF_BMP);
    WritePicture(b, Temp("b.png"), FIF_PNG);
    ASSERT_EQ(Editorsim({"render", "--dest", m_dest.string(), "--a", Temp("a.bmp").string(), "--b",
                         Temp("b.png").string(), "--frames", "5", "--out", Temp("out").string()}),
              0);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(fs::exists(Temp("out") / ("frame-000" + std::to_string(i) + ".png"))) << i;
    EXPECT_FALSE(fs::exists(Temp("out") / "frame-0005.png"));
    const Picture first = ReadPicture(Temp("out") / "frame-0000.png");
    const Picture middle = ReadPicture(Temp("out") / "frame-0003.png");
    const Picture last = ReadPicture(Temp("out") / "frame-0004.png");
    // The A/B quad reproduces its sources at t = 0 and 1 (rasteriser: within 2).
    EXPECT_LE(MaxDifference(first, FromEditor(a)), 2);
    EXPECT_LE(MaxDifference(last, FromEditor(b)), 2);
    EXPECT_GT(MaxDifference(middle, FromEditor(a)), 20);
    EXPECT_GT(MaxDifference(middle, FromEditor(b)), 20);
}

TEST_F(EditorsimTest, AviPairRendersTheLastFramesOfAIntoTheFirstOfB) {
    zn::testing::AviClipSpec spec;
    spec.codec = "rawvideo";
    spec.frames = 12;
    ASSERT_TRUE(zn::testing::MakeAviClip(Temp("a.avi"), spec));
    spec.frames = 8;
    spec.red = "250-N*5";
    ASSERT_TRUE(zn::testing::MakeAviClip(Temp("b.avi"), spec));
    ASSERT_EQ(Editorsim({"render", "--dest", m_dest.string(), "--a", Temp("a.avi").string(), "--b",
                         Temp("b.avi").string(), "--frames", "4", "--out", Temp("out").string(), "--size",
                         "62x48"}),
              0);
    const Picture first = ReadPicture(Temp("out") / "frame-0000.png");
    const Picture last = ReadPicture(Temp("out") / "frame-0003.png");
    ASSERT_EQ(first.width, 62);
    // Frame 0 shows A's frame 12 - 4 = 8, frame 3 shows B's frame 3; the colour of the
    // quarter centres, rawvideo through the rasteriser within 3.
    for (int qy : {12, 36})
        for (int qx : {15, 46}) {
            const zn::testing::AviRgb a = zn::testing::AviPatternColor(8, qx, qy, 62, 48);
            const zn::testing::AviRgb b = zn::testing::AviPatternColor(3, qx, qy, 62, 48);
            const std::uint8_t* p = first.At(qx, qy);
            EXPECT_NEAR(p[2], a.r, 3);
            EXPECT_NEAR(p[1], a.g, 3);
            EXPECT_NEAR(p[0], a.b, 3);
            const std::uint8_t* q = last.At(qx, qy);
            EXPECT_NEAR(q[2], 250 - 3 * 5, 3);
            EXPECT_NEAR(q[1], b.g, 3);
            EXPECT_NEAR(q[0], b.b, 3);
        }
}

// Every second row of two pictures of one size compared, from row a_first of a and b_first
// of b: the mean difference of a colour byte, and the share of the pixels in which a colour
// differs by more than 48.
struct RowsCompared {
    double mean = 1000.0;
    double apart = 1.0;
};

RowsCompared CompareRows(const Picture& a, int a_first, const Picture& b, int b_first) {
    RowsCompared result;
    if (a.width != b.width || a.height != b.height || a.bgr.empty())
        return result;
    long sum = 0, apart = 0, pixels = 0;
    for (int ya = a_first, yb = b_first; ya < a.height && yb < b.height; ya += 2, yb += 2)
        for (int x = 0; x < a.width; ++x, ++pixels) {
            const std::uint8_t *p = a.At(x, ya), *q = b.At(x, yb);
            int most = 0;
            for (int k = 0; k < 3; ++k) {
                sum += std::abs(p[k] - q[k]);
                most = std::max(most, std::abs(p[k] - q[k]));
            }
            apart += most > 48;
        }
    result.mean = static_cast<double>(sum) / static_cast<double>(3 * pixels);
    result.apart = static_cast<double>(apart) / static_cast<double>(pixels);
    return result;
}

// A field render hands each field as a frame of half height at its own time: its rows are
// those of the progressive frames at the fields' times (Ball Bounce's ball stays round), in
// the order the field type names. Two frames of fields are the times 0, 1/3, 2/3 and 1 of
// four progressive frames. Field type 2 puts the lower field first, so that a field type
// taken the other way round, or not at all, shows.
TEST_F(EditorsimTest, FieldRendersKeepTheGeometryOfProgressiveFrames) {
    const auto render = [&](const char* field, const char* frames, const std::string& out) {
        return Editorsim({"render", "--dest", m_dest.string(), "--module", "trans07", "--size", "160x120",
                          "--frames", frames, "--field", field, "--out", Temp(out).string()});
    };
    ASSERT_EQ(render("0", "4", "whole"), 0);
    ASSERT_EQ(render("2", "2", "fields"), 0);
    const auto frame = [&](const std::string& out, int i) {
        return ReadPicture(Temp(out) / ("frame-000" + std::to_string(i) + ".png"));
    };
    const Picture whole[4] = {frame("whole", 0), frame("whole", 1), frame("whole", 2), frame("whole", 3)};
    // The ball moves from one time to the next: a field of the wrong time differs.
    for (int i = 1; i < 4; ++i)
        ASSERT_GT(CompareRows(whole[i], 0, whole[i - 1], 0).apart, 0.1) << i;
    const Picture fields[2] = {frame("fields", 0), frame("fields", 1)};
    // The lower field's rows (1, 3, 5 ...) at the first time of each frame, the upper's at
    // the second.
    constexpr int kLower = 1, kUpper = 0;
    for (int i = 0; i < 2; ++i) {
        EXPECT_LT(CompareRows(fields[i], kLower, whole[2 * i], kLower).apart, 0.03) << "frame " << i;
        EXPECT_LT(CompareRows(fields[i], kUpper, whole[2 * i + 1], kUpper).apart, 0.03) << "frame " << i;
    }
    // Each field lies on its own rows: the two fields of the middle times are nearer to the
    // progressive rows they replace than to the rows next to them.
    const double own =
        CompareRows(fields[0], kUpper, whole[1], kUpper).mean + CompareRows(fields[1], kLower, whole[2], kLower).mean;
    const double next =
        CompareRows(fields[0], kUpper, whole[1], kLower).mean + CompareRows(fields[1], kLower, whole[2], kUpper).mean;
    EXPECT_LT(own * 1.15, next);
}

TEST_F(EditorsimTest, BadArgumentsAndFailuresExitNonZero) {
    EXPECT_EQ(Editorsim({}), 2);
    EXPECT_EQ(Editorsim({"paint", "--dest", m_dest.string()}), 2);
    EXPECT_EQ(Editorsim({"info"}), 2);
    EXPECT_EQ(Editorsim({"render", "--dest", m_dest.string(), "--frames", "0", "--out", Temp("o").string()}), 2);
    EXPECT_EQ(Editorsim({"render", "--dest", m_dest.string(), "--frames", "2", "--out", Temp("o").string(),
                         "--size", "10x0"}),
              2);
    EXPECT_EQ(Editorsim({"render", "--dest", m_dest.string(), "--frames", "2", "--out", Temp("o").string(),
                         "--field", "3"}),
              2);
    EXPECT_EQ(Editorsim({"render", "--dest", m_dest.string(), "--frames", "2", "--out", Temp("o").string(),
                         "--a", Temp("missing.png").string(), "--b", Temp("missing.png").string()}),
              1);
    EXPECT_EQ(Editorsim({"render", "--dest", m_dest.string(), "--frames", "2", "--out", Temp("o").string(),
                         "--module", "../trans31"}),
              1);
    EXPECT_EQ(Editorsim({"info", "--dest", Temp("nowhere").string()}), 1);
    // A saved default record renders as --record.
    ASSERT_EQ(Editorsim({"defaults", "--dest", m_dest.string(), "--save", Temp("record.bin").string()}), 0);
    EXPECT_EQ(fs::file_size(Temp("record.bin")), 40960u);
    EXPECT_EQ(Editorsim({"render", "--dest", m_dest.string(), "--frames", "2", "--out", Temp("r").string(),
                         "--size", "64x48", "--record", Temp("record.bin").string()}),
              0);
    EXPECT_EQ(Editorsim({"info", "--dest", m_dest.string()}), 0);
}

// The lines a program wrote to standard output, once it has ended with `status`.
std::vector<std::string> OutputOf(const std::vector<std::string>& argv, int* status) {
    zn::user::testing::Child child(argv, zn::user::testing::EnvironmentWith({}));
    *status = child.Wait();
    return child.Pending();
}

TEST_F(EditorsimTest, HelpNamesEveryCommandAndOptionAndInfoEveryEffectWithItsPresets) {
    const std::string program = (zn::testing::BinaryDir() / "bin" / "editorsim").string();
    for (const char* help : {"--help", "-h"}) {
        int status = -1;
        const std::vector<std::string> lines = OutputOf({program, help}, &status);
        EXPECT_EQ(status, 0) << help;
        for (const char* start : {"  info ", "  defaults ", "  render ", "  configure ", "  --dest DIR ", "  --save FILE ",
                                  "  --a CLIP ", "  --b CLIP ", "  --frames N ", "  --out DIR ", "  --size WxH ",
                                  "  --field 0|1|2 ", "  --record FILE ", "  --module NAME ", "  --preset FILE.FBP ",
                                  "  -h, --help "})
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const std::string& line) { return line.rfind(start, 0) == 0; }))
                << help << " has no line for \"" << start << "\"";
    }

    int status = -1;
    const std::vector<std::string> lines = OutputOf({program, "info", "--dest", m_dest.string()}, &status);
    EXPECT_EQ(status, 0);
    int listed = 0;
    for (const auto& entry : fs::directory_iterator(m_dest / "Modules")) {
        if (entry.path().extension() != ".so")
            continue;
        ++listed;
        const std::string effect = "effect " + entry.path().stem().string() + ": ";
        const auto at = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::string& line) { return line.rfind(effect, 0) == 0; });
        ASSERT_NE(at, lines.end()) << effect;
        // Its presets follow it by name (an effect without built-in ones offers "Default").
        ASSERT_NE(at + 1, lines.end()) << effect;
        EXPECT_EQ((at + 1)->rfind("  preset: ", 0), 0u) << *at << " / " << *(at + 1);
        EXPECT_GT((at + 1)->size(), std::string("  preset: ").size()) << *at;
    }
    EXPECT_GE(listed, 2);
}

TEST_F(EditorsimTest, RenderSamplesWritesFramesOfEveryInstalledEffect) {
    std::vector<std::string> modules;
    for (const auto& entry : fs::directory_iterator(m_dest / "Modules"))
        if (entry.path().extension() == ".so")
            modules.push_back(entry.path().stem().string());
    ASSERT_GE(modules.size(), 2u);
    const std::string script = (zn::testing::SourceDir() / "scripts" / "render-samples").string();
    setenv("EDITORSIM", (zn::testing::BinaryDir() / "bin" / "editorsim").c_str(), 1);
    setenv("SAMPLE_FRAMES", "3", 1);
    EXPECT_EQ(Spawn({"/bin/bash", script, m_dest.string(), Temp("samples").string()}), 0);
    for (const std::string& module : modules)
        for (const char* frame : {"frame-0000.png", "frame-0002.png"})
            EXPECT_TRUE(fs::exists(Temp("samples") / module / frame)) << module << " " << frame;
}

// The X window of a visible top-level window titled `title` at least min_width wide, with
// its geometry; 0 when none shows within the timeout.
struct ScreenWindow {
    std::string id;
    int x = 0, y = 0, width = 0, height = 0;
};

ScreenWindow FindScreenWindow(const zn::user::testing::XServer& server, const std::string& title, int min_width,
                              std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::string ids;
        server.Run({"xdotool", "search", "--onlyvisible", "--name", title}, &ids);
        std::istringstream list(ids);
        for (std::string id; list >> id;) {
            std::string shape;
            if (server.Run({"xdotool", "getwindowgeometry", "--shell", id}, &shape) != 0)
                continue;
            ScreenWindow window{id};
            std::istringstream lines(shape);
            for (std::string line; std::getline(lines, line);) {
                const auto eq = line.find('=');
                if (eq == std::string::npos)
                    continue;
                const std::string key = line.substr(0, eq);
                const int value = std::atoi(line.c_str() + eq + 1);
                if (key == "X")
                    window.x = value;
                else if (key == "Y")
                    window.y = value;
                else if (key == "WIDTH")
                    window.width = value;
                else if (key == "HEIGHT")
                    window.height = value;
            }
            if (window.width >= min_width)
                return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return {};
}

// Share of the window's toolbar band (the rows showing the toolbar's background colour)
// taken by something else: the buttons and the logo lying over it. A blank band gives ~0.
double ToolbarCoverage(const Picture& shot, const ScreenWindow& window) {
    constexpr std::uint8_t kBand[3] = {0xD8, 0xCE, 0xC8};  // RGB(0xC8, 0xCE, 0xD8) as BGR
    const int left = std::max(window.x, 0), right = std::min(window.x + window.width, shot.width);
    long band = 0, other = 0;
    for (int y = std::max(window.y, 0); y < std::min(window.y + window.height, shot.height); ++y) {
        int in_row = 0;
        for (int x = left; x < right; ++x)
            in_row += std::memcmp(shot.At(x, y), kBand, 3) == 0 ? 1 : 0;
        if (in_row * 10 < right - left)
            continue;
        band += in_row;
        other += right - left - in_row;
    }
    return band ? static_cast<double>(other) / static_cast<double>(band + other) : 0.0;
}

TEST_F(EditorsimTest, ConfigureOnAScreenShowsTheOrganizerWithOkAndCancel) {
    using namespace std::chrono_literals;
    std::string why;
    auto server = zn::user::testing::XServer::Start(1280, 1024, &why);
    if (!server)
        GTEST_SKIP() << why;
    // The adapter's test plug-in alone: the window is what is looked at, and the first
    // start's generation then takes one plug-in's presets, not every installed one's.
    std::vector<fs::path> others;
    for (const auto& entry : fs::directory_iterator(m_dest / "Modules"))
        if (entry.path().stem() != kTestModule)
            others.push_back(entry.path());
    for (const fs::path& other : others)
        fs::remove_all(other);
    ASSERT_EQ(Editorsim({"defaults", "--dest", m_dest.string(), "--save", Temp("record.bin").string()}), 0);
    const std::string before = zn::testing::FileBytes(Temp("record.bin"));
    zn::user::testing::Child sim(
        {(zn::testing::BinaryDir() / "bin" / "editorsim").string(), "configure", "--dest", m_dest.string(),
         "--frames", "25", "--record", Temp("record.bin").string()},
        zn::user::testing::EnvironmentWith({"DISPLAY=" + server->Display(), "LC_ALL=C.UTF-8", "ZANTROP_HEADLESS"}));
    ASSERT_TRUE(sim.Started());
    // The organizer window (the progress dialog of the first generation has the same title).
    const ScreenWindow window = FindScreenWindow(*server, "^Orvanta", 700, 300s);
    ASSERT_FALSE(window.id.empty()) << sim.Errors();
    // The one-time help messages of a first start come up over it: each is answered with
    // Return once it has the focus.
    const auto answer_hints = [&] {
        for (int i = 0; i < 10; ++i) {
            std::string visible;
            server->Run({"xdotool", "search", "--onlyvisible", "--name", "."}, &visible);
            std::istringstream ids(visible);
            std::string other;
            for (std::string id; ids >> id;)
                if (id != window.id)
                    other = id;
            if (other.empty())
                return;
            server->Run({"xdotool", "windowfocus", "--sync", other});
            server->Run({"xdotool", "key", "Return"});
            std::this_thread::sleep_for(1s);
        }
    };
    std::this_thread::sleep_for(2s);
    answer_hints();
    std::this_thread::sleep_for(1s);
    const fs::path screens = zn::testing::BinaryDir() / "screens" / "hostbridge";
    fs::create_directories(screens);
    // The toolbar's buttons and logo are on the screen, over the band that is their background
    // (a few shots: the display may not have shown the latest frame yet).
    const fs::path shot = screens / "configure_xvfb.png";
    double coverage = 0.0;
    for (int attempt = 0; attempt < 5 && coverage < 0.2; ++attempt) {
        if (attempt)
            std::this_thread::sleep_for(500ms);
        ASSERT_EQ(server->Run({"import", "-window", "root", shot.string()}), 0);
        coverage = ToolbarCoverage(ReadPicture(shot), window);
    }
    EXPECT_GE(coverage, 0.2) << "toolbar band blank in " << shot;

    // Escape ends the window as Cancel does. A help message that came up over the window
    // after those answered (late under the sanitizers) takes the key first: it is answered
    // and the key goes again, until the program says it cancelled.
    bool cancelled = false;
    for (int attempt = 0; attempt < 10 && !cancelled; ++attempt) {
        answer_hints();
        server->Run({"xdotool", "windowfocus", "--sync", window.id});
        server->Run({"xdotool", "key", "Escape"});
        cancelled = sim.WaitFor("cancelled", 10s) == "cancelled";
    }
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(sim.Wait(30s), 0) << sim.Errors();
    EXPECT_EQ(zn::testing::FileBytes(Temp("record.bin")), before);
}

}  // namespace
}  // namespace zn::organizer::testing
