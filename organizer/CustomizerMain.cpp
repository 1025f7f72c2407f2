// The customizer program.

#include "organizer/FxOrganizerRun.h"

int main() { return FxCustomizerMain(); }
