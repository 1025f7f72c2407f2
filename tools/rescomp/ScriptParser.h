#pragma once

// Parses the statements of a resource script (LANGUAGE, STRINGTABLE, DIALOGEX, MENU, and
// BITMAP / ICON / CURSOR / WAVE naming a file) into a ResourceScript. Throws
// CompileError at the first fault.

#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tools/rescomp/Lexer.h"
#include "tools/rescomp/ResourceScript.h"

namespace zn::rescomp {

class ScriptParser {
public:
    // Files named by the script are looked up beside the file that names them, beside the
    // script, then in `search_dirs`.
    ScriptParser(Lexer& lexer, std::filesystem::path script_dir, std::vector<std::filesystem::path> search_dirs);

    ResourceScript Parse();
    // The files that BITMAP, ICON, CURSOR and WAVE statements read.
    const std::vector<std::filesystem::path>& DataFiles() const { return m_data_files; }

private:
    void ParseStringTable();
    void ParseDialog(const ResName& name, const SourcePos& pos);
    void ParseControl(DialogResource& dialog);
    void ParseMenu(const ResName& name, const SourcePos& pos);
    std::vector<MenuItem> ParseMenuItems(int depth);
    void ParseFile(const ResName& name, const std::string& kind, const SourcePos& pos);

    ResName ParseResName();
    std::uint16_t ParseLanguage();
    void SkipMemoryFlags();
    long long ParseExpr();
    long long ParseSum();
    long long ParseUnary();
    std::uint32_t ParseStyle(std::uint32_t defaults);
    int ParseCoord();
    int ParseControlId();
    std::string ParseString(const char* what);
    void Expect(const char* punct);
    bool Accept(const char* punct);
    void ExpectBegin();
    bool AtEnd();
    bool IsKeyword(const Token& t, const char* keyword) const;
    [[noreturn]] void Fail(const Token& at, const std::string& text) const;
    std::string Describe(const Token& t) const;
    void CheckNewResource(const ResName& type, const ResName& name, std::uint16_t language, const SourcePos& pos);

    Lexer& m_lexer;
    std::filesystem::path m_script_dir;
    std::vector<std::filesystem::path> m_search_dirs;
    std::vector<std::filesystem::path> m_data_files;
    std::uint16_t m_language;
    int m_nesting = 0;  // ParseUnary calls under way
    ResourceScript m_script;
    std::set<std::tuple<std::uint16_t, std::string, std::uint16_t, std::string, std::uint16_t>> m_seen;
};

}  // namespace zn::rescomp
