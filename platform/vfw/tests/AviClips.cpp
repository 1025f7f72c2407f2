/*
 * Makes test clips by running the ffmpeg program on a lavfi source: a black frame of the spec's
 * size and rate, repainted by geq colour expressions and encoded for the given number of frames.
 * The process is spawned and waited for. Success needs a clean exit and the output file on disk.
 * AviPatternColor computes the default pattern in C++ for checking decoded pixels.
 */
#include "platform/vfw/tests/AviClips.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace zn::testing {

bool MakeAviClip(const std::filesystem::path& out, const AviClipSpec& spec) {
    const std::string source = "color=c=black:s=" + std::to_string(spec.width) + "x" + std::to_string(spec.height) +
                               ":r=" + spec.rate + ",format=rgb24,geq=r='" + spec.red + "':g='" + spec.green +
                               "':b='" + spec.blue + "'";
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                                     "-f", "lavfi", "-i", source, "-frames:v", std::to_string(spec.frames),
                                     "-c:v", spec.codec};
    if (spec.codec == "mjpeg") {
        // Quality 2 with full-range 4:4:4 chroma keeps the colours within the tests' tolerance of
        // 3.
        args.insert(args.end(), {"-q:v", "2", "-pix_fmt", "yuvj444p"});
    } else if (spec.codec == "rawvideo") {
        // bgr24 stores bytes in the blue, green, red order of a 24-bit DIB.
        args.insert(args.end(), {"-pix_fmt", "bgr24"});
    }
    args.push_back(out.string());
    std::vector<char*> argv;
    // argv points into args, so args must outlive the spawn.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::filesystem::exists(out);
}

AviRgb AviPatternColor(int frame, int x, int y, int width, int height) {
    // Red rises 5 per frame, so frame 10 gives 50.
    return {frame * 5, 2 * y < height ? 240 : 16, 2 * x < width ? 200 : 40};
}

}  // namespace zn::testing
