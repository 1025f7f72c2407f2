// rescomp: compiles a resource script into a C++ source of resource tables.
//
//   rescomp [-I dir]... [--depfile file] -o out.cpp script.rc
//
// -I folders are searched for #include files and for the files that BITMAP, ICON, CURSOR
// and WAVE statements name, after the folder of the file that names them. The depfile lists every file
// read, for the build's dependency tracking. Faults are reported as "file:line: error:
// text" and leave the output untouched.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/rescomp/CppWriter.h"
#include "tools/rescomp/Lexer.h"
#include "tools/rescomp/ScriptParser.h"

namespace fs = std::filesystem;
using namespace zn::rescomp;

namespace {

struct Options {
    std::vector<fs::path> search_dirs;
    fs::path output;
    fs::path depfile;
    fs::path script;
};

bool ParseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](fs::path& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (arg == "-I") {
            fs::path dir;
            if (!value(dir)) return false;
            options.search_dirs.push_back(dir);
        } else if (arg.rfind("-I", 0) == 0) {
            options.search_dirs.emplace_back(arg.substr(2));
        } else if (arg == "-o") {
            if (!value(options.output)) return false;
        } else if (arg == "--depfile") {
            if (!value(options.depfile)) return false;
        } else if (!arg.empty() && arg[0] == '-') {
            return false;
        } else if (options.script.empty()) {
            options.script = arg;
        } else {
            return false;
        }
    }
    return !options.script.empty() && !options.output.empty();
}

std::string DepEscape(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

// Writes beside the target and renames over it, so that a failed run never leaves a
// half-written file for the build to compile.
void WriteFile(const fs::path& path, const std::string& content) {
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << content;
        out.flush();
        if (!out) {
            throw std::runtime_error("cannot write '" + temp.string() + "'");
        }
    }
    fs::rename(temp, path);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArgs(argc, argv, options)) {
        std::cerr << "usage: rescomp [-I dir]... [--depfile file] -o out.cpp script.rc\n";
        return 2;
    }
    try {
        Lexer lexer(options.script, options.search_dirs);
        ScriptParser parser(lexer, options.script.parent_path(), options.search_dirs);
        const ResourceScript script = parser.Parse();
        WriteFile(options.output, WriteCpp(script, options.script.filename().string()));
        if (!options.depfile.empty()) {
            std::string deps = DepEscape(options.output.string()) + ":";
            for (const fs::path& file : lexer.Files()) deps += " \\\n  " + DepEscape(fs::absolute(file).string());
            for (const fs::path& file : parser.DataFiles()) deps += " \\\n  " + DepEscape(fs::absolute(file).string());
            WriteFile(options.depfile, deps + "\n");
        }
    } catch (const CompileError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "rescomp: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
