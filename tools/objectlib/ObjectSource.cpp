/*
 * Reads object-library text into a LibrarySource. Tokenize first splits the text into lines of
 * words, dropping comments and blank lines. Parser then walks those lines with one cursor, m_at:
 * Run dispatches image, material and group statements, and Block reads nested node and object
 * blocks recursively. Each handler advances the cursor, appends its spec and checks counts, ranges
 * and key order. The first failure stops parsing, with a file:line message in m_error.
 */
#include "tools/objectlib/ObjectSource.h"

#include <cstdlib>
#include <sstream>

namespace zn::objectlib {

int TrackSpec::KeyCount() const {
    const int stride = Stride();
    // A zero stride gives no keys rather than a division by zero.
    return stride > 0 ? static_cast<int>(keys.size()) / stride : 0;
}

namespace {

struct Line {
    int number = 0;
    std::vector<std::string> words;
    // One flag per word, set when the word was quoted.
    std::vector<bool> quoted;
};

// Splits the text into statements of words; quoted texts keep their spaces.
// A fault names its line number.
Result<std::vector<Line>> Tokenize(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // Drops the carriage return of a CRLF line ending.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        Line line;
        line.number = number;
        for (std::size_t i = 0; i < raw.size();) {
            const char c = raw[i];
            if (c == ' ' || c == '\t') {
                ++i;
            } else if (c == '#') {
                break;
            } else if (c == '"') {
                // There are no escapes: a quoted word ends at the next quote, and "" gives an
                // empty word.
                const std::size_t close = raw.find('"', i + 1);
                if (close == std::string::npos)
                    return Error{0, std::to_string(number) + ": the text has no closing quote"};
                line.words.push_back(raw.substr(i + 1, close - i - 1));
                line.quoted.push_back(true);
                i = close + 1;
            } else {
                // An unquoted word ends at a space, tab or '#', so "a#b" yields "a" and then a
                // comment.
                std::size_t end = raw.find_first_of(" \t#", i);
                if (end == std::string::npos)
                    end = raw.size();
                line.words.push_back(raw.substr(i, end - i));
                line.quoted.push_back(false);
                i = end;
            }
        }
        // Lines with no words are dropped, so every kept line has a words[0] for Run and Block to
        // read.
        if (!line.words.empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

bool IsNumber(const std::string& word, float* value) {
    if (word.empty())
        return false;
    char* end = nullptr;
    // The whole word must parse, so "3x" fails. strtof also accepts forms such as "1e3" and "inf".
    const float v = std::strtof(word.c_str(), &end);
    if (*end != 0)
        return false;
    if (value)
        *value = v;
    return true;
}

class Parser {
public:
    Parser(std::vector<Line> lines, std::string file, LibrarySource& library)
        : m_lines(std::move(lines)), m_file(std::move(file)), m_library(library) {}

    // Each handler moves m_at past what it read, so the loop only stops at the end of input or on
    // the first failure.
    Result<void> Run() {
        while (m_at < m_lines.size()) {
            const Line& line = m_lines[m_at];
            const std::string& head = line.words[0];
            bool ok = false;
            if (head == "image")
                ok = Image(line);
            else if (head == "material")
                ok = Material(line);
            else if (head == "group")
                ok = Group(line);
            else
                Fail(line, "unknown statement \"" + head + "\"");
            if (!ok)
                return Error{0, m_error};
        }
        return {};
    }

private:
    // Always returns false so callers can write return Fail(...). A later Fail overwrites the
    // message.
    bool Fail(const Line& line, const std::string& reason) {
        m_error = m_file + ":" + std::to_string(line.number) + ": " + reason;
        return false;
    }

    // Reads count numbers from word `at` on.
    bool Numbers(const Line& line, std::size_t at, std::size_t count, float* out) {
        // Checks the bounds before reading. On a bad word, out may already hold the numbers before
        // it.
        if (at + count > line.words.size())
            return Fail(line, "too few numbers");
        for (std::size_t i = 0; i < count; ++i)
            if (!IsNumber(line.words[at + i], &out[i]))
                return Fail(line, "\"" + line.words[at + i] + "\" is not a number");
        return true;
    }

    bool Id(const Line& line, std::size_t at, std::uint32_t* id) {
        if (at >= line.words.size())
            return Fail(line, "an id is missing");
        char* end = nullptr;
        // Base 0 takes "0x" as hex and a leading 0 as octal, so 0x80020001 and 2147614721 give the
        // same id.
        const unsigned long value = std::strtoul(line.words[at].c_str(), &end, 0);
        if (*end != 0 || value > 0xFFFFFFFFul)
            return Fail(line, "\"" + line.words[at] + "\" is not an id");
        *id = static_cast<std::uint32_t>(value);
        return true;
    }

    bool Image(const Line& line) {
        // The cursor moves first, so it already points past this line if the statement fails.
        ++m_at;
        ImageSpec image;
        float size[2];
        // The usage text replaces any more specific message that Id or Numbers gave. Sizes are
        // truncated: 2.7 becomes 2.
        if (line.words.size() < 6 || !Id(line, 2, &image.id) || !Numbers(line, 3, 2, size))
            return Fail(line, "image NAME ID W H PATTERN ...");
        image.name = line.words[1];
        image.width = static_cast<int>(size[0]);
        image.height = static_cast<int>(size[1]);
        image.pattern = line.words[5];
        std::size_t i = 6;
        float v;
        for (; i < line.words.size() && IsNumber(line.words[i], &v); ++i)
            image.args.push_back(v);
        // Numbers stop at the first word that is not one. What follows must be exactly replaceable
        // and two names.
        if (i < line.words.size()) {
            if (line.words[i] != "replaceable" || i + 3 != line.words.size())
                return Fail(line, "expected replaceable \"name 2052\" \"name 1033\"");
            image.replaceable = true;
            image.name_2052 = line.words[i + 1];
            image.name_1033 = line.words[i + 2];
        }
        // These counts match what Pixels reads: 3 colour values for solid, two colours for
        // gradient, and two colours plus a band count for the rest.
        const std::size_t needed = image.pattern == "solid" ? 3 : image.pattern == "gradient" ? 6 : 7;
        if (image.pattern != "solid" && image.pattern != "checker" && image.pattern != "stripes" &&
            image.pattern != "gradient" && image.pattern != "rings")
            return Fail(line, "unknown pattern \"" + image.pattern + "\"");
        if (image.args.size() != needed)
            return Fail(line, "pattern " + image.pattern + " takes " + std::to_string(needed) + " numbers");
        if (image.width < 1 || image.height < 1 || image.width > 1024 || image.height > 1024)
            return Fail(line, "picture sizes run from 1 to 1024");
        m_library.images.push_back(std::move(image));
        return true;
    }

    bool Material(const Line& line) {
        ++m_at;
        if (line.words.size() < 2)
            return Fail(line, "material NAME ...");
        MaterialSpec material;
        material.name = line.words[1];
        // Properties may come in any order, and a repeated one overwrites the earlier value. Each
        // colour takes 3 numbers and gets alpha 1.
        for (std::size_t i = 2; i < line.words.size();) {
            const std::string& key = line.words[i];
            std::array<float, 4>* colour = key == "ambient"    ? &material.ambient
                                           : key == "diffuse"  ? &material.diffuse
                                           : key == "specular" ? &material.specular
                                           : key == "emissive" ? &material.emissive
                                                               : nullptr;
            if (colour) {
                if (!Numbers(line, i + 1, 3, colour->data()))
                    return false;
                (*colour)[3] = 1.0f;
                i += 4;
            } else if (key == "power") {
                if (!Numbers(line, i + 1, 1, &material.power))
                    return false;
                i += 2;
            } else if (key == "image" && i + 1 < line.words.size()) {
                material.image = line.words[i + 1];
                i += 2;
            } else {
                return Fail(line, "unknown material property \"" + key + "\"");
            }
        }
        m_library.materials.push_back(std::move(material));
        return true;
    }

    bool Group(const Line& line) {
        ++m_at;
        GroupSpec group;
        group.file = m_file;
        // Exactly group ID {. The root's line is used by the builder's errors about the top-level
        // group.
        if (line.words.size() != 3 || line.words[2] != "{" || !Id(line, 1, &group.id))
            return Fail(line, "group ID {");
        group.root.line = line.number;
        if (!Block(group.root, &group))
            return false;
        m_library.groups.push_back(std::move(group));
        return true;
    }

    bool Track(const Line& line, TrackSpec* track, int dimension, bool rotation) {
        // Checked before anything is set, so a second position line fails even if it would parse.
        if (track->present)
            return Fail(line, "the track is given twice");
        if (line.words.size() < 2)
            return Fail(line, "the track kind is missing");
        const std::string& kind = line.words[1];
        track->dimension = dimension;
        if (kind == "const")
            track->kind = TrackKind::Constant;
        else if (kind == "linear")
            track->kind = TrackKind::Linear;
        else if (kind == "spline")
            track->kind = TrackKind::Spline;
        else if (kind == "quat" && rotation)
            track->kind = TrackKind::Quaternion, track->dimension = 4;
        else
            return Fail(line, "unknown track kind \"" + kind + "\"");
        const std::size_t count = line.words.size() - 2;
        track->keys.resize(count);
        if (!Numbers(line, 2, count, track->keys.data()))
            return false;
        const int stride = track->Stride();
        // Timed tracks need whole keys, and a constant track needs exactly one. Three numbers for
        // a timed position fail because each key also needs its time.
        if (count == 0 || count % static_cast<std::size_t>(stride) != 0 ||
            (track->kind == TrackKind::Constant && count != static_cast<std::size_t>(stride)))
            return Fail(line, "the keys need " + std::to_string(stride) + " numbers each");
        // Compares each key's time with the one before. Equal times pass, so keys 0 and 0 are
        // allowed but 1 then 0 fails.
        for (std::size_t k = stride; track->kind != TrackKind::Constant && k < count; k += stride)
            if (track->keys[k] < track->keys[k - stride])
                return Fail(line, "key times must not fall");
        track->present = true;
        return true;
    }

    bool Mesh(const Line& line, MeshSpec* mesh) {
        if (line.words.size() < 2)
            return Fail(line, "mesh SHAPE ...");
        mesh->shape = line.words[1];
        // Argument counts per shape match what BuildMesh reads from args; 0 marks an unknown
        // shape.
        const std::size_t arity = mesh->shape == "panel"      ? 2
                                  : mesh->shape == "box"      ? 3
                                  : mesh->shape == "sphere"   ? 3
                                  : mesh->shape == "cylinder" ? 3
                                  : mesh->shape == "torus"    ? 4
                                  : mesh->shape == "pyramid"  ? 3
                                                              : 0;
        if (arity == 0)
            return Fail(line, "unknown shape \"" + mesh->shape + "\"");
        mesh->args.resize(arity);
        if (!Numbers(line, 2, arity, mesh->args.data()))
            return false;
        // Options after the arguments may come in any order and repeat. face needs a following
        // word, uv 4 numbers and at 3.
        for (std::size_t i = 2 + arity; i < line.words.size();) {
            const std::string& key = line.words[i];
            if (key == "face" && i + 1 < line.words.size()) {
                mesh->face = line.words[i + 1];
                i += 2;
            } else if (key == "uv") {
                if (!Numbers(line, i + 1, 4, mesh->uv.data()))
                    return false;
                i += 5;
            } else if (key == "at") {
                if (!Numbers(line, i + 1, 3, mesh->at.data()))
                    return false;
                i += 4;
            } else {
                return Fail(line, "unknown mesh option \"" + key + "\"");
            }
        }
        return true;
    }

    bool Light(const Line& line, LightSpec* light) {
        // Fixed form of 10 words: light KIND color r g b at x y z.
        if (line.words.size() != 10 || line.words[2] != "color" || line.words[6] != "at")
            return Fail(line, "light KIND color r g b at x y z");
        const std::string& kind = line.words[1];
        // The kind numbers are stored as written; 99 only marks an unknown name.
        light->kind = kind == "directional" ? 0 : kind == "point" ? 2 : kind == "spot" ? 3 : 99;
        if (light->kind == 99)
            return Fail(line, "unknown light kind \"" + kind + "\"");
        return Numbers(line, 3, 3, light->colour.data()) && Numbers(line, 7, 3, light->at.data());
    }

    // The statements up to the closing "}" of node.
    bool Block(NodeSpec& node, GroupSpec* top) {
        while (m_at < m_lines.size()) {
            const Line& line = m_lines[m_at++];
            const std::string& head = line.words[0];
            const bool object = node.type == NodeSpec::Type::Object;
            if (head == "}") {
                if (line.words.size() != 1)
                    return Fail(line, "\"}\" stands alone");
                // The check runs at the closing brace, so mesh and material may come in any order
                // inside the block.
                if (object && (node.mesh.shape.empty() || node.material.empty()))
                    return Fail(line, "an object needs a mesh and a material");
                return true;
            }
            bool ok = true;
            if (head == "position")
                ok = Track(line, &node.position, 3, false);
            else if (head == "rotation")
                ok = Track(line, &node.rotation, 3, true);
            else if (head == "scale")
                ok = Track(line, &node.scale, 1, false);
            else if (head == "opacity")
                ok = Track(line, &node.opacity, 1, false);
            else if (head == "mesh" && object)
                ok = Mesh(line, &node.mesh);
            else if (head == "material" && object && line.words.size() == 2)
                node.material = line.words[1];
            else if (head == "info" && top && &node == &top->root) {
                for (std::size_t i = 1; i < line.words.size(); ++i) {
                    if (line.words[i] == "start")
                        top->start = true;
                    else if (line.words[i] == "end")
                        top->end = true;
                    else
                        return Fail(line, "info takes start and end");
                }
            } else if (head == "light" && !object) {
                NodeSpec light;
                light.type = NodeSpec::Type::Light;
                light.line = line.number;
                ok = Light(line, &light.light);
                // The light is added even when its line failed, but the false result then stops
                // parsing.
                node.children.push_back(std::move(light));
            } else if ((head == "node" || head == "object") && !object) {
                if (line.words.size() != 2 || line.words[1] != "{")
                    return Fail(line, head + " {");
                NodeSpec child;
                child.type = head == "node" ? NodeSpec::Type::Group : NodeSpec::Type::Object;
                child.line = line.number;
                ok = Block(child, nullptr);
                node.children.push_back(std::move(child));
            } else {
                return Fail(line, "\"" + head + "\" does not belong here");
            }
            if (!ok)
                return false;
        }
        // Running out of lines inside a block is reported at the last line of the text. There is
        // always one, because the block was opened by a line.
        return Fail(m_lines.back(), "a block is not closed");
    }

    std::vector<Line> m_lines;
    std::string m_file;
    LibrarySource& m_library;
    std::size_t m_at = 0;
    std::string m_error;
};

}  // namespace

// Results are appended to library, so several files can be parsed into one LibrarySource. Each
// group keeps its file name for the builder's errors.
Result<void> ParseObjectSource(const std::string& text, const std::string& file, LibrarySource& library) {
    Result<std::vector<Line>> lines = Tokenize(text);
    if (!lines)
        return Error{0, file + ":" + lines.Err().text};
    return Parser(std::move(*lines), file, library).Run();
}

}  // namespace zn::objectlib
