// Usage: effectart <source> <output folder> [<preview folder>]
// Draws the icons and bitmaps that an art source describes (ArtSource.h) into the output
// folder, and PNG pictures of them into the preview folder when one is given.

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/effectart/ArtPictures.h"
#include "tools/effectart/ArtPreviews.h"
#include "tools/effectart/ArtSource.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: effectart <source> <output folder> [<preview folder>]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "effectart: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    zn::Result<zn::effectart::ArtSource> source = zn::effectart::ParseArtSource(text.str());
    if (!source) {
        std::fprintf(stderr, "%s: %s\n", argv[1], source.Err().text.c_str());
        return 1;
    }
    const std::vector<zn::art::Canvas> pictures = zn::effectart::DrawPictures(*source);
    if (zn::Result<void> written = zn::effectart::WritePictures(*source, pictures, argv[2]); !written) {
        std::fprintf(stderr, "effectart: %s\n", written.Err().text.c_str());
        return 1;
    }
    if (argc == 4)
        if (zn::Result<void> shown = zn::effectart::WritePreviews(*source, pictures, argv[3]); !shown) {
            std::fprintf(stderr, "effectart: %s\n", shown.Err().text.c_str());
            return 1;
        }
    return 0;
}
