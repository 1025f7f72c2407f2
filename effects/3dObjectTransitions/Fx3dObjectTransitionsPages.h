#pragma once

// The configuration pages of 3D Object Transitions: lights (102), background, fades (104),
// material (150) with its side page (151).

#include "fxcore/FxSettingsView.h"

class CFxMainDialog;

// Adds the pages over view (the effect's params) to dialog.
void Fx3dObjectTransitionsPages(CFxMainDialog* dialog, FxSettingsView* view);
