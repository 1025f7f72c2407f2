// helpc: builds a help file (a tagged file of RTF topics) from readable sources.
//
//   helpc <output.KWH> <source>...
//
// Any fault in a source stops the build with "file:line: reason".

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "fxcore/FxHelpFormat.h"
#include "tools/helpc/HelpSource.h"
#include "tools/tagwriter/TagFileWriter.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: helpc <output.KWH> <source>...\n");
        return 2;
    }
    zn::helpc::HelpTopics topics;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!zn::helpc::ParseHelpSource(text.str(), argv[i], topics, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    zn::tagwriter::TagFileWriter writer;
    for (const auto& [topic, body] : topics.bodies)
        writer.AddTag(FxHelpTopicTag(topic), body, {0, 0, 0, 0});
    std::string error;
    if (!writer.Write(argv[1], error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
