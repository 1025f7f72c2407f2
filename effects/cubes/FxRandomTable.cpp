/*
 * Builds the cube effects' 1024-entry table from seed 112.
 */
#include "effects/cubes/FxRandomTable.h"

CFxLcgTable FxRandomTable() { return CFxLcgTable(kFxRandomTableSeed, kFxRandomTableSize); }
