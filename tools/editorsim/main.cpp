// editorsim: drives hostbridge.so as the Zovov Eruziv editor does, for tests and for
// rendering sample frames without the editor.
//
//   editorsim info --dest DIR
//   editorsim defaults --dest DIR --save FILE
//   editorsim render --dest DIR [--a CLIP --b CLIP] --frames N --out DIR [--size WxH]
//                    [--field 0|1|2] [--record FILE | --module NAME | --preset FILE.FBP]
//   editorsim configure --dest DIR [--record FILE] [--a CLIP --b CLIP] --frames N
//   editorsim --help
//
// --dest records DIR as the installation folder (HKLM DestDir) first, as an installer
// would. A clip is an AVI file or a BMP or PNG picture; without clips two pictures drawn
// here are used.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/editorsim/EditorClip.h"
#include "tools/editorsim/EditorSession.h"
#include "platform/base/LeakCheck.h"

namespace fs = std::filesystem;
using namespace zn::editorsim;

namespace {

// Size of the two drawn sample pictures used when neither --a nor --b is given. It also becomes
// the render size then, unless --size overrides it.
constexpr int kSampleWidth = 720;
constexpr int kSampleHeight = 576;

const char kUsage[] =
    "usage:\n"
    "  editorsim info --dest DIR\n"
    "  editorsim defaults --dest DIR --save FILE\n"
    "  editorsim render --dest DIR [--a CLIP --b CLIP] --frames N --out DIR [--size WxH] [--field 0|1|2]\n"
    "                   [--record FILE | --module NAME | --preset FILE.FBP]\n"
    "  editorsim configure --dest DIR [--record FILE] [--a CLIP --b CLIP] --frames N\n"
    "  editorsim --help\n";

const char kHelp[] =
    "\n"
    "commands:\n"
    "  info        the adapter's effect record, then every installed effect with its presets by name\n"
    "  defaults    writes the adapter's default settings record\n"
    "  render      renders the transition from clip A to clip B, one PNG per frame\n"
    "  configure   opens the configuration window; prints accepted or cancelled\n"
    "\n"
    "options:\n"
    "  --dest DIR         the installation folder, recorded first as an installer would\n"
    "  --save FILE        defaults: the file the record is written to\n"
    "  --a CLIP           clip A: an AVI file or a BMP or PNG picture (two drawn pictures without --a and --b)\n"
    "  --b CLIP           clip B, as --a\n"
    "  --frames N         the transition's length in frames (1 or more)\n"
    "  --out DIR          render: the folder for frame-0000.png on\n"
    "  --size WxH         render: the frame size, 1 to 4096 each (default: clip A's)\n"
    "  --field 0|1|2      render: whole frames (0), or each frame as two fields of half height at their own\n"
    "                     times, the upper field first (1) or the lower field first (2)\n"
    "  --record FILE      a settings record file; configure saves the accepted record back to it\n"
    "  --module NAME      render: the defaults of the installed effect NAME (as info lists it)\n"
    "  --preset FILE.FBP  render: the record of an organizer preset file\n"
    "  -h, --help         this text\n";

// Reports a runtime failure on stderr with the program's prefix and returns the exit status, 1
// unless the caller asks otherwise, so call sites can write return Fail(...).
int Fail(const std::string& text, int status = 1) {
    std::fprintf(stderr, "editorsim: %s\n", text.c_str());
    return status;
}

// Command-line mistakes print the usage text after the message and exit with 2. This keeps them
// apart from runtime failures, which exit with 1 through Fail.
int Usage(const std::string& text) {
    std::fprintf(stderr, "editorsim: %s\n%s", text.c_str(), kUsage);
    return 2;
}

// The parsed command line: the command word, and each option's value keyed by its name without the
// leading dashes. For example, "--frames 24" is stored as values["frames"] = "24".
struct Arguments {
    std::string command;
    std::map<std::string, std::string> values;

    bool Has(const std::string& name) const { return values.count(name) != 0; }
    // An absent option reads as an empty string, which Number rejects, so a missing --frames
    // surfaces as that option's usage message.
    std::string Get(const std::string& name) const {
        auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    }
};

// Every option takes exactly one value and must be listed for its command; a repeated option keeps
// its last value. Only --dest is required here, since all four commands need it. Each command
// checks its own other options.
zn::Result<Arguments> Parse(int argc, char** argv) {
    static const std::map<std::string, std::vector<std::string>> kOptions = {
        {"info", {"dest"}},
        {"defaults", {"dest", "save"}},
        {"render", {"dest", "a", "b", "frames", "out", "size", "field", "record", "module", "preset"}},
        {"configure", {"dest", "record", "a", "b", "frames"}},
    };
    if (argc < 2)
        return zn::Error{0, "no command"};
    Arguments args;
    args.command = argv[1];
    auto known = kOptions.find(args.command);
    if (known == kOptions.end())
        return zn::Error{0, "unknown command \"" + args.command + "\""};
    for (int i = 2; i < argc; ++i) {
        std::string option = argv[i];
        // The second test rejects an option in last place, where no value follows, e.g. "render
        // --dest d --frames".
        if (option.rfind("--", 0) != 0 || i + 1 >= argc)
            return zn::Error{0, "\"" + option + "\" is not an option with a value"};
        option = option.substr(2);
        if (std::find(known->second.begin(), known->second.end(), option) == known->second.end())
            return zn::Error{0, "\"--" + option + "\" is not an option of " + args.command};
        args.values[option] = argv[++i];
    }
    if (!args.Has("dest"))
        return zn::Error{0, "--dest DIR is needed"};
    return args;
}

// Accepts only a whole decimal integer within [low, high]. stoi's used count must cover the whole
// text, so "24" passes while "24f" fails. Empty or out-of-int-range text makes stoi throw, which
// also yields nullopt.
std::optional<int> Number(const std::string& text, int low, int high) {
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used == text.size() && value >= low && value <= high)
            return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first 'x': "640x480" gives 640 and 480, while "640x" or "640*480" fail. Width
    // and height are written only when both halves are valid.
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    const auto w = Number(text.substr(0, x), 1, 4096), h = Number(text.substr(x + 1), 1, 4096);
    if (!w || !h)
        return false;
    width = *w;
    height = *h;
    return true;
}

// Clip A and B from --a and --b, or the two sample pictures.
zn::Result<std::pair<EditorClip, EditorClip>> Clips(const Arguments& args) {
    // Error code 2 marks a usage mistake. Render and Configure send code 2 to Usage and any other
    // code to Fail.
    if (args.Has("a") != args.Has("b"))
        return zn::Error{2, "--a and --b go together"};
    // Still clips of two different sample pictures stand in for A and B.
    if (!args.Has("a"))
        return std::pair{EditorClip::Still(SamplePicture(0, kSampleWidth, kSampleHeight)),
                         EditorClip::Still(SamplePicture(1, kSampleWidth, kSampleHeight))};
    auto a = EditorClip::Open(args.Get("a"));
    if (!a)
        return a.Err();
    auto b = EditorClip::Open(args.Get("b"));
    if (!b)
        return b.Err();
    return std::pair{std::move(a.Value()), std::move(b.Value())};
}

// Prints the adapter's info record, then every effect the session lists, each followed by its
// presets and custom presets.
int Info(EditorSession& session) {
    VxInfoRecord info;
    if (!session.GetEffInfo(&info))
        return Fail("vxDLLGetEffInfo failed");
    // The precisions cap how many characters each text field can print.
    std::printf("name: %.25s\nmaker: %.20s\ndescription: %.129s\n", info.name, info.maker, info.description);
    std::printf("info_c4: %u\ninfo_c8: %u\ninfo_cc: %u\ninfo_d0: %u\ninfo_d4: 0x%x\ninfo_d8: %u\ninfo_dc: %u\n",
                info.info_c4, info.info_c8, info.info_cc, info.info_d0, info.info_d4, info.info_d8, info.info_dc);
    std::printf("info_f8: %u\nsettings_size: %u\ninfo_108: %u\n", info.info_f8, info.settings_size, info.info_108);
    for (const EffectListing& effect : session.Effects()) {
        std::printf("effect %s: %s (%s)\n", effect.module.c_str(), effect.display_name.c_str(), effect.category.c_str());
        for (const std::string& preset : effect.presets)
            std::printf("  preset: %s\n", preset.c_str());
        for (const std::string& preset : effect.custom_presets)
            std::printf("  custom preset: %s\n", preset.c_str());
    }
    return 0;
}

// Fetches the adapter's default settings record from the session and writes it to the --save file,
// printing that path on success.
int Defaults(EditorSession& session, const Arguments& args) {
    if (!args.Has("save"))
        return Usage("defaults needs --save FILE");
    std::vector<std::uint8_t> record;
    if (auto result = session.Defaults(record); !result)
        return Fail(result.Err().text);
    if (auto result = SaveRecord(args.Get("save"), record); !result)
        return Fail(result.Err().text);
    std::printf("%s\n", args.Get("save").c_str());
    return 0;
}

// The settings record a render or configure command names; empty for the adapter's own
// default (a null settings pointer).
zn::Result<std::vector<std::uint8_t>> RecordFor(EditorSession& session, const Arguments& args) {
    // Each Has is a bool, so the sum counts how many of the three record sources were given.
    const int sources = args.Has("record") + args.Has("module") + args.Has("preset");
    if (sources > 1)
        return zn::Error{2, "--record, --module and --preset exclude each other"};
    if (args.Has("record"))
        return LoadRecord(args.Get("record"));
    if (args.Has("preset"))
        return LoadPresetFile(args.Get("preset"));
    if (args.Has("module"))
        return session.ModuleDefaults(args.Get("module"));
    return std::vector<std::uint8_t>();
}

int Render(EditorSession& session, const Arguments& args) {
    // The frame count must lie in 1 to 100000; a missing or other value is a usage error.
    const auto frames = Number(args.Get("frames"), 1, 100000);
    if (!frames)
        return Usage("--frames N (1 or more) is needed");
    if (!args.Has("out"))
        return Usage("--out DIR is needed");
    // Without --field, 0 (whole frames) is used. A given value outside 0 to 2 is rejected.
    const auto field = args.Has("field") ? Number(args.Get("field"), 0, 2) : std::optional<int>(0);
    if (!field)
        return Usage("--field takes 0, 1 or 2");
    auto clips = Clips(args);
    if (!clips)
        return clips.Err().code == 2 ? Usage(clips.Err().text) : Fail(clips.Err().text);
    auto& [a, b] = clips.Value();
    // The frame size defaults to clip A's size and is replaced only by a valid --size.
    int width = a.Width(), height = a.Height();
    if (args.Has("size") && !ParseSize(args.Get("size"), width, height))
        return Usage("--size takes WxH, 1 to 4096 each");
    // The record is resolved after the clip and size checks, so those usage mistakes are reported
    // before any record or preset file is read.
    auto record = RecordFor(session, args);
    if (!record)
        return record.Err().code == 2 ? Usage(record.Err().text) : Fail(record.Err().text);
    // The error_code overload reports a failure to create the output folder instead of throwing. A
    // folder that already exists is not an error.
    std::error_code error;
    fs::create_directories(args.Get("out"), error);
    if (error)
        return Fail(args.Get("out") + ": " + error.message());
    // The job holds pointers to the clips, which live in clips until this function returns, after
    // Render has finished with them.
    RenderJob job{&a, &b, *frames, width, height, *field, args.Get("out")};
    if (auto result = session.Render(job, record.Value()); !result)
        return Fail(result.Err().text);
    return 0;
}

int Configure(EditorSession& session, const Arguments& args) {
    const auto frames = Number(args.Get("frames"), 1, 100000);
    if (!frames)
        return Usage("--frames N (1 or more) is needed");
    auto clips = Clips(args);
    if (!clips)
        return clips.Err().code == 2 ? Usage(clips.Err().text) : Fail(clips.Err().text);
    auto& [a, b] = clips.Value();
    std::vector<std::uint8_t> record;
    // Configure reads only --record. Without it, the window opens on an empty record, the
    // adapter's own default.
    if (args.Has("record")) {
        auto loaded = LoadRecord(args.Get("record"));
        if (!loaded)
            return Fail(loaded.Err().text);
        record = std::move(loaded.Value());
    }
    // The record is passed so the session can update it in place. The result holds true when the
    // window was accepted and false when it was cancelled.
    auto accepted = session.Configure(&a, &b, *frames, record);
    if (!accepted)
        return Fail(accepted.Err().text);
    std::printf("%s\n", accepted.Value() ? "accepted" : "cancelled");
    // The record file is written back only on acceptance, so a cancelled window leaves it
    // untouched.
    if (accepted.Value() && args.Has("record")) {
        if (auto result = SaveRecord(args.Get("record"), record); !result)
            return Fail(result.Err().text);
    }
    return 0;
}

}  // namespace

static int Main(int argc, char** argv) {
    // Help is looked for in every argument before parsing, so -h or --help anywhere prints the
    // full text and exits 0, even next to an unknown command.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s%s", kUsage, kHelp);
            return 0;
        }
    zn::Result<Arguments> args = Parse(argc, argv);
    if (!args)
        return Usage(args.Err().text);
    // The session is opened on the --dest folder before the command runs, since every command
    // works through it.
    auto session = EditorSession::Open(args->Get("dest"));
    if (!session)
        return Fail(session.Err().text);
    if (args->command == "info")
        return Info(*session.Value());
    if (args->command == "defaults")
        return Defaults(*session.Value(), *args);
    if (args->command == "render")
        return Render(*session.Value(), *args);
    // Parse admits only four commands, so anything reaching this point is configure.
    return Configure(*session.Value(), *args);
}

int main(int argc, char** argv) {
    const int status = Main(argc, argv);
    // Main's locals, the session among them, are destroyed when it returns, so the leak check runs
    // after they are gone.
    zn::base::CheckLeaksNow();
    return status;
}
