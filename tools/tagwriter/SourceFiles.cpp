/*
 * Reads each source named on the command line whole and hands its text and name to the tool's
 * parser, stopping at the first file that cannot be opened or that the parser rejects.
 */
#include "tools/tagwriter/SourceFiles.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace zn::tagwriter {

int ParseSources(int argc, char** argv, const char* usage, const SourceParser& parse) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    // Sources start at argv[2] because argv[1] is the output path, which this loop never opens.
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        const Result<void> parsed = parse(text.str(), argv[i]);
        if (!parsed) {
            std::fprintf(stderr, "%s\n", parsed.Err().text.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace zn::tagwriter
