// The help a user gets on each control: every control of every page of every installed
// plug-in (its tabs, inner tabs and side pages, and the main dialog's own controls) has a
// topic whose first words (up to "：", "，" or "。") hold the control's own caption, or for a
// control without one its role: the text of the label before it, unless the dialog's table
// names another.
// F1 on the main dialog's tab control shows the tab control's topic, and F1 on a control of
// every kind a page holds (slider, combo box, edit, check box, radio button, button, pad)
// shows a bubble.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "effects/testing/FxEffectHost.h"
#include "effects/testing/FxEffectSweep.h"
#include "effects/testing/FxPageCheck.h"
#include "fxcore/FxHelpFormat.h"
#include "platform/richedit/RtfDocument.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "tools/helpc/HelpSource.h"

namespace {

using namespace zn::effects::testing;

using Roles = std::map<int, std::string>;  // control id -> role

constexpr int kTabControl = 3180;

// The object effects' material page: a row per texture under the columns' labels.
Roles MaterialRoles() {
    Roles roles;
    for (int row = 0; row < 5; ++row) {
        roles[1100 + row] = "替换为";  // IDC_OBJECT_TEXTURE_REPLACE
        roles[1105 + row] = "纹理";    // IDC_OBJECT_TEXTURE_NAME (shows the texture's name)
        roles[1110 + row] = "纹理";    // IDC_OBJECT_TEXTURE_ACTIVE
        roles[1115 + row] = "替换为";  // IDC_OBJECT_TEXTURE_LABEL
    }
    return roles;
}

// Roles of controls whose label before them is not what names them, by page template; the
// main dialog's (template 306) hold for every plug-in.
const std::map<std::string, std::map<UINT, Roles>> kRoles = {
    {"", {{306, {{3180, "选项卡"}, {3181, "预览窗口"}, {3184, "位置条"}, {3185, "产品标志"}, {3186, "预览"}, {3192, "关于"}}},
          {305, {{3178, "背面"}, {3175, "位图文件"}}},  // the group's caption is the plug-in's
          {311, {{3376, "位图文件"}}},
          {317, {{3504, "倾斜中心"}, {3505, "倾斜中心"}, {3506, "倾斜中心"}}}}},
    {"trans01", {{101, {{1020, "透视"}, {1021, "透视"}}}}},
    {"trans02", {{103, {{1014, "页后面位图"}}}}},
    {"trans08", {{102, {{1010, "摆动"}, {1011, "摆动"}}}}},
    {"trans13", {{100, {{1013, "纸屑背面的颜色"}}}}},
    {"trans18", {{105, {{1028, "边框位图"}, {1030, "边框位图"}}}}},
    {"trans20", {{102, {{1028, "边界位图"}, {1030, "边界位图"}}}}},
    {"trans22", {{115, {{1037, "积木侧壁"}, {1038, "积木侧壁"}}}}},
    {"trans30", {{150, MaterialRoles()}}},
    {"trans31", {{102, {{1085, "灯光位置"}, {1086, "灯光位置"}, {1087, "灯光位置"}}}, {150, MaterialRoles()}}},
};

// The first paragraph of a topic as plain text.
std::string PlainText(const std::string& body) {
    auto document = zn::richedit::ReadRtf(std::string(kFxHelpRtfPrefix) + body + "}");
    if (!document)
        return "<unreadable>";
    std::string text;
    for (const auto& run : document.Value().paragraphs.front().runs)
        text += run.text;
    return text;
}

// The installed help files' topics, by file name (FxHelp, Universal, the effects').
class InstalledTopics {
public:
    InstalledTopics() {
        std::ifstream list(zn::testing::BinaryDir() / "HelpFiles.txt");
        for (std::string line; std::getline(list, line);) {
            const std::size_t equals = line.find('=');
            if (equals == std::string::npos)
                continue;
            std::ifstream in(line.substr(equals + 1), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            zn::helpc::HelpTopics& topics = m_files[line.substr(0, equals)];
            const zn::Result<void> parsed =
                zn::helpc::ParseHelpSource(text, line.substr(equals + 1), topics, {zn::testing::SourceDir()});
            EXPECT_TRUE(parsed) << parsed.Err().text;
        }
    }

    // The topic as the help server finds it: the effect's file, the application's, the general one.
    std::optional<std::string> Find(const std::string& effect, int id) const {
        for (const std::string& file : {effect, std::string("Universal"), std::string("FxHelp")}) {
            auto it = m_files.find(file);
            if (it == m_files.end())
                continue;
            auto topic = it->second.bodies.find(id);
            if (topic != it->second.bodies.end())
                return PlainText(topic->second);
        }
        return std::nullopt;
    }

private:
    std::map<std::string, zn::helpc::HelpTopics> m_files;
};

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassName(window, name, sizeof name);
    return name;
}

// A caption as it names the control: without mnemonics, trailing colons, "..." or ">>";
// empty when nothing but punctuation is left.
std::string Caption(HWND window) {
    char raw[260] = {};
    GetWindowText(window, raw, sizeof raw);
    std::string text;
    for (const char* c = raw; *c; ++c) {
        if (*c == '&' && c[1] != '&')
            continue;
        text += *c;
    }
    // "(X)": the mnemonic of a caption in another script.
    if (text.size() >= 3 && text.back() == ')' && text[text.size() - 3] == '(' && std::isalpha(static_cast<unsigned char>(text[text.size() - 2])))
        text.erase(text.size() - 3);
    for (const char* colon : {"：", ":"})
        if (auto at = text.find(colon); at != std::string::npos && at > 0)
            text.erase(at);
    for (const char* tail : {"...", ">>", "<<", " "})
        while (text.size() >= std::strlen(tail) && text.compare(text.size() - std::strlen(tail), std::string::npos, tail) == 0)
            text.erase(text.size() - std::strlen(tail));
    bool word = false;
    for (unsigned char c : text)
        word = word || std::isalnum(c) || c >= 0x80;
    return word ? text : std::string();
}

std::string WithoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

// The topic's first words: up to its first "：" or "。".
std::string Head(const std::string& topic) {
    std::size_t end = topic.size();
    for (const char* stop : {"：", "。", "，"})
        end = std::min(end, topic.find(stop));
    return topic.substr(0, end);
}

// Checks every control of one page or dialog against its topic.
class ControlWalk {
public:
    ControlWalk(const InstalledTopics& topics, std::string module, std::string effect)
        : m_topics(topics), m_module(std::move(module)), m_effect(std::move(effect)) {}

    void Walk(HWND page) {
        const UINT page_id = FxPageTemplate(page);
        std::string label;  // the caption of the control before, in the template's order
        for (HWND control = GetWindow(page, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
            const int id = GetDlgCtrlID(control);
            const std::string cls = ClassOf(control);
            // Edits, lists and framed or owner-drawn statics show values (paths, colours), not names.
            const LONG style = static_cast<LONG>(GetWindowLongPtr(control, GWL_STYLE));
            const bool value_static = cls == "Static" && ((style & SS_TYPEMASK) == SS_OWNERDRAW ||
                                                          (style & (SS_NOTIFY | SS_SUNKEN)) != 0 ||
                                                          (GetWindowLongPtr(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0);
            const bool shows_value = cls == "Edit" || cls == "ComboBox" || value_static;
            const std::string caption = shows_value ? std::string() : Caption(control);
            if (cls == WC_DIALOG || id <= 0 || id >= 0xFFFE) {
                if (!caption.empty())
                    label = caption;
                continue;
            }
            if (!m_seen.insert({page_id, id}).second)
                continue;
            std::string name = caption.empty() ? label : caption;
            if (auto role = Role(page_id, id))
                name = *role;
            if (!caption.empty())
                label = caption;
            ++m_checked;
            const std::optional<std::string> topic = m_topics.Find(m_effect, id);
            if (!topic) {
                ADD_FAILURE() << m_module << " page " << page_id << " control " << id << " (" << name << "): no topic";
                continue;
            }
            if (name.empty() || WithoutSpaces(Head(*topic)).find(WithoutSpaces(name)) == std::string::npos)
                ADD_FAILURE() << m_module << " page " << page_id << " control " << id << " " << cls << " named \""
                              << name << "\": \"" << *topic << "\"";
        }
    }

    int Checked() const { return m_checked; }
    bool HasTopic(int id) const { return m_topics.Find(m_effect, id).has_value(); }

private:
    std::optional<std::string> Role(UINT page, int id) const {
        for (const std::string& key : {m_module, std::string()}) {
            auto module = kRoles.find(key);
            if (module == kRoles.end())
                continue;
            auto dialog = module->second.find(page);
            if (dialog == module->second.end())
                continue;
            auto role = dialog->second.find(id);
            if (role != dialog->second.end())
                return role->second;
        }
        return std::nullopt;
    }

    const InstalledTopics& m_topics;
    std::string m_module, m_effect;
    std::set<std::pair<UINT, int>> m_seen;
    int m_checked = 0;
};

// What a user would call the control (widgets without a kind by their class); empty for one
// that takes no focus.
std::string KindOf(HWND control) {
    const std::string kind = FxControlKind(control);
    if (kind == "static" || kind == "group" || ClassOf(control) == WC_DIALOG)
        return "";
    return kind == "other" ? ClassOf(control) : kind;
}

// F1 on the first control of each kind not asked yet: a bubble shows, and the next key
// closes it.
void PressF1OnEveryKind(HWND page, const ControlWalk& walk, std::set<std::string>& asked, const std::string& module) {
    for (HWND control = GetWindow(page, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        const std::string kind = KindOf(control);
        const int id = GetDlgCtrlID(control);
        if (kind.empty() || asked.count(kind) || !IsWindowVisible(control) || !IsWindowEnabled(control) || id <= 0 ||
            !walk.HasTopic(id))
            continue;
        asked.insert(kind);
        SetFocus(control);
        zn::user::InjectKey(VK_F1);
        zn::user::PumpMessages();
        EXPECT_TRUE(FindWindow("FxHelp Window", nullptr)) << module << ": F1 on " << kind << " " << id << " shows no help";
        zn::user::InjectKey(VK_SHIFT);
        zn::user::PumpMessages();
        EXPECT_FALSE(FindWindow("FxHelp Window", nullptr)) << module << ": the next key leaves the bubble open";
    }
}

TEST(ControlHelpTest, EveryControlOfEveryInstalledDialogHasATopicThatNamesIt) {
    const InstalledTopics topics;
    const std::vector<std::string> modules = FxInstalledModules();
    std::set<std::string> kinds_asked;
    for (const std::string& module : modules) {
        FxEffectHost host(module);
        FxSweepPlugin plugin;
        plugin.module = module;
        ASSERT_NO_FATAL_FAILURE(FxSweepLoad(plugin, host));
        ControlWalk walk(topics, module, WithoutSpaces(host.Info().internal_name));
        FxPageVisit visit;
        std::set<std::string> asked;
        visit.each_page = [&](HWND page) {
            walk.Walk(page);
            PressF1OnEveryKind(page, walk, asked, module);
        };
        bool tab_help = false;
        visit.script = [&](HWND dialog, const auto&) {
            walk.Walk(dialog);
            // F1 on the tab control: its bubble (the walk checked its topic).
            SetFocus(GetDlgItem(dialog, kTabControl));
            zn::user::InjectKey(VK_F1);
            zn::user::PumpMessages();
            tab_help = FindWindow("FxHelp Window", nullptr) != nullptr;
            zn::user::InjectKey(VK_ESCAPE);
            zn::user::PumpMessages();
        };
        const FxPageReport report = FxVisitPages(host, host.Defaults(), visit);
        ASSERT_TRUE(report.ran) << module;
        EXPECT_TRUE(tab_help) << module << ": F1 on the tab control shows no help";
        EXPECT_GE(walk.Checked(), 10) << module;
        kinds_asked.insert(asked.begin(), asked.end());
    }
    EXPECT_GE(modules.size(), 30u);
    for (const char* kind : {"slider", "combo", "edit", "check", "radio", "button"})
        EXPECT_TRUE(kinds_asked.count(kind)) << "F1 never pressed on a " << kind;
    EXPECT_GE(kinds_asked.size(), 7u) << "F1 on no pad";
}

}  // namespace
