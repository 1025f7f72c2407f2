#pragma once

// Building blocks of the in-memory templates of this layer's own dialogs (message box,
// open-file, colour chooser). Internal.

#include <string>

#include "platform/res/DialogTemplate.h"
#include "platform/user/UserTypes.h"

namespace zn::user {

// A modal, centred dialog with caption and close box in the dialogs' font (Sans, 9 points);
// cx and cy in dialog units.
zn::res::DialogTemplate CommonDialogTemplate(std::string caption, int cx, int cy);
// Appends a visible child control; position and size in dialog units.
void AddDialogItem(zn::res::DialogTemplate& t, const char* class_name, std::string text, int id, DWORD style, int x,
                   int y, int cx, int cy, DWORD exstyle = 0);

}  // namespace zn::user
