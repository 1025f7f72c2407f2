// helpc: builds a help file (a tagged file of RTF topics) from readable sources.
//
//   helpc [-I <folder>]... <output.KWH> <source>...
//
// The folders are searched for the ids headers that the sources include.
// Any fault in a source stops the build with "file:line: reason".

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fxcore/FxHelpFormat.h"
#include "tools/helpc/HelpSource.h"
#include "tools/tagwriter/SourceFiles.h"
#include "tools/tagwriter/TagFileWriter.h"

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> include_dirs;
    while (argc > 2 && std::string(argv[1]) == "-I") {
        include_dirs.emplace_back(argv[2]);
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    zn::helpc::HelpTopics topics;
    const int parsed = zn::tagwriter::ParseSources(
        argc, argv, "helpc [-I <folder>]... <output.KWH> <source>...",
        [&](const std::string& text, const char* file) {
            return zn::helpc::ParseHelpSource(text, file, topics, include_dirs);
        });
    if (parsed != 0)
        return parsed;
    zn::tagwriter::TagFileWriter writer;
    for (const auto& [topic, body] : topics.bodies)
        writer.AddTag(FxHelpTopicTag(topic), body, {0, 0, 0, 0});
    const zn::Result<void> written = writer.Write(argv[1]);
    if (!written) {
        std::fprintf(stderr, "%s: %s\n", argv[1], written.Err().text.c_str());
        return 1;
    }
    return 0;
}
