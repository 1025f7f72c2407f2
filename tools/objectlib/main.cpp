// objectlib: builds an object library (a tagged file of object groups) from readable
// sources.
//
//   objectlib <output.KWO> <source>...
//
// Any fault in a source stops the build with "file:line: reason".

#include <cstdio>
#include <string>

#include "tools/objectlib/ObjectLibraryBuilder.h"
#include "tools/objectlib/ObjectSource.h"
#include "tools/tagwriter/SourceFiles.h"
#include "tools/tagwriter/TagFileWriter.h"

int main(int argc, char** argv) {
    zn::objectlib::LibrarySource source;
    const int parsed = zn::tagwriter::ParseSources(
        argc, argv, "objectlib <output.KWO> <source>...",
        [&](const std::string& text, const char* file) { return zn::objectlib::ParseObjectSource(text, file, source); });
    if (parsed != 0)
        return parsed;
    zn::tagwriter::TagFileWriter writer;
    const zn::Result<void> built = zn::objectlib::BuildObjectLibrary(source, writer);
    if (!built) {
        std::fprintf(stderr, "%s\n", built.Err().text.c_str());
        return 1;
    }
    const zn::Result<void> written = writer.Write(argv[1]);
    if (!written) {
        std::fprintf(stderr, "%s: %s\n", argv[1], written.Err().text.c_str());
        return 1;
    }
    return 0;
}
