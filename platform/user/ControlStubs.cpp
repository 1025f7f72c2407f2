/*
 * Empty class registrations: each function returns without registering any window class.
 */
#include "platform/user/WindowSystem.h"
namespace zn::user {
void RegisterListBoxClasses() {}
void RegisterComboBoxClasses() {}
void RegisterScrollBarClasses() {}
void RegisterTrackbarClasses() {}
void RegisterProgressClasses() {}
void RegisterTabClasses() {}
void RegisterKelClasses() {}
}
