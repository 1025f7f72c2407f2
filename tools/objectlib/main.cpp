// objectlib: builds an object library (a tagged file of object groups) from readable
// sources.
//
//   objectlib <output.KWO> <source>...
//
// Any fault in a source stops the build with "file:line: reason".

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/objectlib/ObjectLibraryBuilder.h"
#include "tools/objectlib/ObjectSource.h"
#include "tools/tagwriter/TagFileWriter.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: objectlib <output.KWO> <source>...\n");
        return 2;
    }
    zn::objectlib::LibrarySource source;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!zn::objectlib::ParseObjectSource(text.str(), argv[i], source, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    zn::tagwriter::TagFileWriter writer;
    std::string error;
    if (!zn::objectlib::BuildObjectLibrary(source, writer, error) || !writer.Write(argv[1], error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
