// Usage: mattelib <source> <installation folder>
// Builds the matte library, maps and built-in presets that the source describes
// (MatteSource.h) into the installation folder.

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/mattelib/MatteOutputs.h"
#include "tools/mattelib/MatteSource.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mattelib <source> <installation folder>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mattelib: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    zn::Result<zn::mattelib::MatteSource> source = zn::mattelib::ParseMatteSource(text.str());
    if (!source) {
        std::fprintf(stderr, "%s: %s\n", argv[1], source.Err().text.c_str());
        return 1;
    }
    if (zn::Result<void> done = zn::mattelib::WriteOutputs(*source, argv[2]); !done) {
        std::fprintf(stderr, "mattelib: %s\n", done.Err().text.c_str());
        return 1;
    }
    return 0;
}
