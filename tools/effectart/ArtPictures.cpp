/*
 * Turns a parsed art source into pixels and files. DrawPictures makes one canvas per picture, in
 * source order, by applying each of that picture's statements in turn. A copy statement reads
 * canvases that are already finished, so the order matters. The returned vector lines up index for
 * index with source.pictures, and Encode and WritePictures rely on that to pair each picture with
 * its canvas.
 */
#include "tools/effectart/ArtPictures.h"

#include "tools/artfiles/ArtPainter.h"

namespace zn::effectart {

namespace {

using art::Canvas;
using art::Point;

// Pairs the numbers as x, y in order: {0, 0, 10, 5} gives (0,0) and (10,5). An odd last number is
// dropped.
std::vector<Point> Points(const std::vector<double>& numbers) {
    std::vector<Point> points;
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
        points.push_back({numbers[i], numbers[i + 1]});
    return points;
}

// The drawn pixels of `from`, mirrored and then turned clockwise, over `to`.
void CopyOver(const Canvas& from, Mirror mirror, int rotate, Canvas& to) {
    const int w = from.width, h = from.height;
    for (int sy = 0; sy < h; ++sy)
        for (int sx = 0; sx < w; ++sx) {
            // Negative values are undrawn pixels and are skipped, so the target's own pixels show
            // through them.
            const int colour = from.At(sx, sy);
            if (colour < 0)
                continue;
            const int mx = mirror == Mirror::kHorizontal ? w - 1 - sx : sx;
            const int my = mirror == Mirror::kVertical ? h - 1 - sy : sy;
            // The mirror is applied first, then the turn. For a 4x2 source, pixel (0,0) turned 90
            // lands at (1,0), the top right of a 2-wide, 4-tall target; the parser has already
            // checked that the target has the turned size. Any other rotate value copies without
            // turning.
            switch (rotate) {
            case 90: to.Set(h - 1 - my, mx, colour); break;
            case 180: to.Set(w - 1 - mx, h - 1 - my, colour); break;
            case 270: to.Set(my, w - 1 - mx, colour); break;
            default: to.Set(mx, my, colour); break;
            }
        }
}

void Apply(const Statement& s, const ArtSource& source, const std::vector<Canvas>& drawn, Canvas& c) {
    const std::vector<double>& n = s.numbers;
    const art::Stroke stroke{s.width, s.dash, s.head};
    switch (s.shape) {
    case Shape::kFill: art::FillRect(c, 0, 0, c.width, c.height, s.paints[0]); break;
    // A positive stroke width draws only the outline. The parser leaves width at 0 for rect and
    // ellipse unless it is given, and 0 fills the shape.
    case Shape::kRect:
        if (s.width > 0)
            art::FrameRect(c, n[0], n[1], n[2], n[3], s.width, s.paints[0]);
        else
            art::FillRect(c, n[0], n[1], n[2], n[3], s.paints[0]);
        break;
    case Shape::kEllipse:
        if (s.width > 0)
            art::FillEllipseRing(c, {n[0], n[1]}, n[2], n[3], s.width, s.paints[0]);
        else
            art::FillEllipse(c, {n[0], n[1]}, n[2], n[3], s.paints[0]);
        break;
    case Shape::kPolygon: art::FillPolygon(c, Points(n), s.paints[0]); break;
    case Shape::kLine: art::StrokePath(c, Points(n), stroke, s.paints[0]); break;
    case Shape::kArc: art::StrokePath(c, art::ArcPoints({n[0], n[1]}, n[2], n[3], n[4], n[5]), stroke, s.paints[0]); break;
    case Shape::kRings: art::Rings(c, {n[0], n[1]}, n[2], n[3], n[4], s.paints[0], s.paints[1]); break;
    case Shape::kCopy:
        // drawn holds only the pictures finished before this one, and its indexes match
        // source.pictures, so each earlier picture with the named file is copied over the canvas.
        for (std::size_t i = 0; i < drawn.size(); ++i)
            if (source.pictures[i].file == s.picture)
                CopyOver(drawn[i], s.mirror, s.rotate, c);
        break;
    }
}

}  // namespace

std::vector<Canvas> DrawPictures(const ArtSource& source) {
    std::vector<Canvas> drawn;
    for (const Picture& picture : source.pictures) {
        Canvas c(picture.width, picture.height);
        for (const Statement& s : picture.statements)
            Apply(s, source, drawn, c);
        drawn.push_back(std::move(c));
    }
    return drawn;
}

std::vector<std::uint8_t> Encode(const Picture& picture, const Canvas& canvas) {
    if (picture.kind == PictureKind::kIcon)
        return art::Ico(canvas);
    if (picture.bits == 24)
        return art::ToBmp(canvas, 0x000000);
    return art::ToIndexedBmp(canvas, picture.bits, picture.palette);
}

Result<void> WritePictures(const ArtSource& source, const std::vector<Canvas>& canvases, const std::filesystem::path& folder) {
    std::error_code error;
    // The error_code overload keeps a folder failure from throwing. If the folder cannot be used,
    // the first WriteFile fails and that failure is reported instead.
    std::filesystem::create_directories(folder, error);
    for (std::size_t i = 0; i < source.pictures.size(); ++i) {
        const std::filesystem::path path = folder / source.pictures[i].file;
        // Writing stops at the first failure, and files written before it stay in the folder.
        if (!art::WriteFile(path, Encode(source.pictures[i], canvases[i])))
            return Error{0, "cannot write " + path.string()};
    }
    return {};
}

}  // namespace zn::effectart
