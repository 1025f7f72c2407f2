#pragma once

// A plug-in's configuration pages visited headless as a user would open them: every tab of
// the main dialog, every tab of a tab control inside a page, every side page behind an
// enabled ">>" button. While the dialog is open its controls' chains are checked: a
// declared control that its page's template lacks, and a control id without a topic in the
// installed help, are reported (the libraries trace both; the visit listens). Id -2 declares
// a control that no page shows and is not reported.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "effects/testing/FxEffectHost.h"
#include "platform/base/WinTypes.h"

namespace zn::effects::testing {

struct FxPageVisit {
    // Where page-<template id>.png go (the whole dialog with the page shown); empty: none.
    std::filesystem::path screens;
    // More visits after the built-in ones, with the main dialog (pages the plug-in opens its
    // own way); save(page id) saves the dialog as that page's picture.
    std::function<void(HWND dialog, const std::function<void(UINT)>& save)> script;
    // Called with every page window the visit shows (tabs, inner tabs, side pages).
    std::function<void(HWND page)> each_page;
};

struct FxPageReport {
    bool ran = false;                       // the main dialog opened
    bool help_open = false;                 // the effect's help file opened
    std::vector<UINT> pages;                // template ids of the pages shown, in order
    std::vector<unsigned> missing_controls; // declared control ids their page's template lacks
    std::vector<unsigned> missing_topics;   // control ids without a help topic
};

// Configure on block (the host loaded), the visit, then Cancel.
FxPageReport FxVisitPages(FxEffectHost& host, std::vector<std::uint8_t> block, const FxPageVisit& visit);

// The page window shown inside `parent` (a page dialog of the ui framework, visible), null
// when none; its template id.
HWND FxShownPage(HWND parent);
UINT FxPageTemplate(HWND page);

// The control `id` somewhere inside the dialog exists and is enabled.
bool FxControlEnabled(HWND dialog, int id);
// Its text, "<missing>" when there is no such control.
std::string FxControlText(HWND dialog, int id);
// What a user would call the control: slider, check, radio, edit, combo, button, group,
// static (read-only edits too), pad (an XY pad) or other (the other widgets).
const char* FxControlKind(HWND control);

}  // namespace zn::effects::testing
