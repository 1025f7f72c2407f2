#pragma once

// The options dialog of the organizer (template 222): tool tips on or off, tool tips only
// for buttons, and a button that shows the one-time help messages again.

#include "ui/CFxPage.h"

class CFxOptionsDialog : public CFxPage {
public:
    CFxOptionsDialog();

    LRESULT DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
    int OnInitDialog(HWND dialog) override;
    LRESULT OnOk(HWND dialog) override;
};
