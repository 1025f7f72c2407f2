#pragma once

// AVI clips made for tests by Debian's ffmpeg program (an outside encoder, so that the
// reader is checked against files it did not write).

#include <cstdint>
#include <filesystem>
#include <string>

namespace zn::testing {

struct AviClipSpec {
    int width = 62;  // even, not a multiple of 4: 24-bit rows need padding
    int height = 48;
    std::string rate = "25";  // frames per second, as ffmpeg reads it ("30000/1001")
    int frames = 50;
    std::string codec = "mjpeg";  // or "rawvideo"
    // The pixel colours as ffmpeg geq expressions of X, Y, W, H and the frame number N.
    // The default is AviPatternColor below.
    std::string red = "N*5";
    std::string green = "if(lt(Y,H/2),240,16)";
    std::string blue = "if(lt(X,W/2),200,40)";
};

// Writes the clip; false when ffmpeg is missing or fails.
bool MakeAviClip(const std::filesystem::path& out, const AviClipSpec& spec);

struct AviRgb {
    int r, g, b;
};

// The default pattern: red 5 n, green 240 in the top half and 16 below, blue 200 in the
// left half and 40 to the right.
AviRgb AviPatternColor(int frame, int x, int y, int width, int height);

}  // namespace zn::testing
