#include "effects/testing/FxPageCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "fxcore/FxHelpClient.h"
#include "fxcore/FxSettingsBlock.h"
#include "platform/base/AsciiCase.h"
#include "platform/kernel/DebugOutput.h"
#include "platform/testing/UserTest.h"
#include "platform/user/User.h"
#include "ui/CFxPage.h"
#include "ui/testing/DialogInput.h"

namespace zn::effects::testing {

namespace {

constexpr WORD kIdCancel = FX_ID_PAGE_CANCEL;
// The id of a declared control that no page shows (a value kept only by presets): neither a
// template nor the help has it.
constexpr unsigned kNoDialogControl = 0xFFFE;
// The application whose help file plug-ins open beside the general and the effect's.
constexpr const char* kAppName = "Universal";

// The traces of the libraries from construction to Stop.
class TraceLog {
public:
    TraceLog() {
        zn::kernel::SetDebugListener([this](const char* text) { m_lines.emplace_back(text); });
    }
    ~TraceLog() { Stop(); }
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    void Stop() { zn::kernel::SetDebugListener({}); }

    // The ids after `prefix` of the lines that start with it and hold `rest`, each once
    // (kNoDialogControl left out).
    std::vector<unsigned> Ids(const char* prefix, const char* rest) const {
        std::vector<unsigned> ids;
        for (const std::string& line : m_lines) {
            if (line.rfind(prefix, 0) != 0 || line.find(rest) == std::string::npos)
                continue;
            const unsigned id = static_cast<unsigned>(std::strtoul(line.c_str() + std::strlen(prefix), nullptr, 10));
            if (id != kNoDialogControl && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
        return ids;
    }

private:
    std::vector<std::string> m_lines;  // written under the platform's listener lock
};

// The ui framework binds each of its windows to its object through GWLP_USERDATA; a bound
// dialog is a page.
CFxPageBase* PageObject(HWND window) {
    auto* object = reinterpret_cast<CFxWindow*>(GetWindowLongPtr(window, GWLP_USERDATA));
    return static_cast<CFxPageBase*>(object);
}

bool IsDialog(HWND window) {
    char name[32] = {};
    GetClassName(window, name, sizeof name);
    return std::strcmp(name, WC_DIALOG) == 0;
}

std::string Text(HWND window) {
    char text[128] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

// Every descendant of root of the class, depth first.
void Descendants(HWND root, const char* cls, std::vector<HWND>& out) {
    for (HWND child = GetWindow(root, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[64] = {};
        GetClassName(child, name, sizeof name);
        if (std::strcmp(name, cls) == 0)
            out.push_back(child);
        Descendants(child, cls, out);
    }
}

class Visitor {
public:
    Visitor(HWND dialog, const FxPageVisit& visit, FxPageReport& report)
        : m_dialog(dialog), m_visit(visit), m_report(report) {}

    void Save(UINT page) {
        m_report.pages.push_back(page);
        if (m_visit.screens.empty())
            return;
        const std::filesystem::path path = m_visit.screens / ("page-" + std::to_string(page) + ".png");
        EXPECT_TRUE(zn::user::SaveWindowPng(m_dialog, path)) << path;
    }

    void Shown(HWND page) {
        Save(FxPageTemplate(page));
        if (m_visit.each_page)
            m_visit.each_page(page);
    }

    // The page shown: its picture, the tabs of its tab controls, its side pages.
    void Page(HWND page) {
        if (!page)
            return;
        Shown(page);
        std::vector<HWND> tabs;
        Descendants(page, WC_TABCONTROL, tabs);
        for (HWND inner : tabs) {
            const int count = static_cast<int>(SendMessage(inner, TCM_GETITEMCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                ClickTabOf(inner, i);
                if (HWND shown = FxShownPage(GetParent(inner)); shown && shown != page)
                    Shown(shown);
            }
            if (count > 0)
                ClickTabOf(inner, 0);
        }
        SidePages(page);
    }

    // Buttons whose caption holds ">>" open a page beside the dialog.
    void SidePages(HWND page) {
        std::vector<HWND> buttons;
        Descendants(page, "Button", buttons);
        for (HWND button : buttons) {
            if (Text(button).find(">>") == std::string::npos || !IsWindowEnabled(button) || !IsWindowVisible(button))
                continue;
            std::vector<HWND> before;
            Descendants(m_dialog, WC_DIALOG, before);
            zn::user::InjectClick(zn::user::ScreenPoint(button));
            zn::user::PumpMessages();
            std::vector<HWND> after;
            Descendants(m_dialog, WC_DIALOG, after);
            for (HWND side : after)
                if (std::find(before.begin(), before.end(), side) == before.end() && IsWindowVisible(side))
                    Shown(side);
            zn::user::InjectClick(zn::user::ScreenPoint(button));
            zn::user::PumpMessages();
        }
    }

    void Tabs() {
        HWND tabs = GetDlgItem(m_dialog, kFxTestIdTabs);
        const int count = tabs ? static_cast<int>(SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
        for (int i = 0; i < count; ++i) {
            ClickTab(m_dialog, i);
            Page(FxShownPage(m_dialog));
        }
    }

private:
    HWND m_dialog;
    const FxPageVisit& m_visit;
    FxPageReport& m_report;
};

}  // namespace

HWND FxShownPage(HWND parent) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsDialog(child) && IsWindowVisible(child) && PageObject(child))
            return child;
    return nullptr;
}

UINT FxPageTemplate(HWND page) {
    CFxPageBase* object = page ? PageObject(page) : nullptr;
    return object ? object->GetTemplateId() : 0;
}

bool FxControlEnabled(HWND dialog, int id) {
    HWND control = FindControl(dialog, id);
    return control && IsWindowEnabled(control);
}

std::string FxControlText(HWND dialog, int id) {
    HWND control = FindControl(dialog, id);
    if (!control)
        return "<missing>";
    char text[260] = {};
    GetWindowText(control, text, sizeof text);
    return text;
}

const char* FxControlKind(HWND control) {
    char raw[64] = {};
    GetClassName(control, raw, sizeof raw);
    const std::string name = raw;
    const auto style = static_cast<DWORD>(GetWindowLongPtr(control, GWL_STYLE));
    auto is = [&](const char* other) { return zn::EqualsNoCase(name, other); };
    if (is(TRACKBAR_CLASS))
        return "slider";
    if (is(WC_BUTTON) || is("KELButton")) {
        switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: return "check";
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return "radio";
        case BS_GROUPBOX: return "group";
        default: return "button";
        }
    }
    if (is(WC_EDIT) || is("KELEdit"))
        return (style & ES_READONLY) ? "static" : "edit";
    if (is(WC_STATIC))
        return "static";
    if (is(WC_COMBOBOX))
        return "combo";
    // On a page the toolkit's plain windows that take the focus are XY pads.
    if (is("KELWindow") && (style & WS_TABSTOP))
        return "pad";
    return "other";
}

FxPageReport FxVisitPages(FxEffectHost& host, std::vector<std::uint8_t> block, const FxPageVisit& visit) {
    FxPageReport report;
    const FxEffectInfo info = host.Info();
    {
        TraceLog traces;
        ScriptMainDialog([&](HWND dialog) {
            report.ran = true;
            // Every control's topic, asked through the chain of the main dialog, which holds
            // every page (the pages behind buttons too).
            FxHelpClient help;
            help.Link(host.Harness().Common());
            report.help_open = help.Open(kAppName, info.internal_name, 0) != 0;
            if (auto* main = static_cast<CFxPage*>(PageObject(dialog)); main && main->GetChain() && report.help_open)
                main->GetChain()->CheckHelp(&help);
            Visitor visitor(dialog, visit, report);
            visitor.Tabs();
            if (visit.script)
                visit.script(dialog, [&](UINT page) { visitor.Save(page); });
            Click(dialog, kIdCancel);
        });
        FxDialogRequest request{};
        request.preview_rate = 30;
        request.preview_duration = 1.0f;
        host.Effect()->Configure(&request, reinterpret_cast<FxSettingsBlock*>(block.data()));
        zn::user::ClearDialogScripts();
        traces.Stop();
        report.missing_controls = traces.Ids("Control ID ", "missing in the dialog");
        report.missing_topics = traces.Ids("Help missing for ID:", "");
    }
    return report;
}

}  // namespace zn::effects::testing
