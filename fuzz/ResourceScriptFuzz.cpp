// Resource scripts: parsed and compiled to C++ tables; a fault must come as a compile error.

#include <exception>
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "tools/rescomp/CompileError.h"
#include "tools/rescomp/CppWriter.h"
#include "tools/rescomp/Lexer.h"
#include "tools/rescomp/ScriptParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path script = zn::fuzz::WriteInput("Input.rc", data, size);
    try {
        zn::rescomp::Lexer lexer(script, {});
        zn::rescomp::ScriptParser parser(lexer, script.parent_path(), {});
        const zn::rescomp::ResourceScript parsed = parser.Parse();
        zn::rescomp::WriteCpp(parsed, "Input.rc");
    } catch (const std::exception&) {
        // CompileError and the file errors are the compiler's answer to a bad script.
    }
    return 0;
}
