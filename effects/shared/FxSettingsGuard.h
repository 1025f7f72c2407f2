#pragma once

// The settings guard: a scene is built from a checked copy of the host's record, never
// from the host's block itself, so that whatever a stored or hand-made block holds, every
// value the scene reads is one its row allows.

#include <cstddef>
#include <cstring>

#include "effects/shared/FxSettingRow.h"
#include "fxcore/FxSettingsBlock.h"

// Each row's value in the record (bytes long; rows past it are skipped) held to its row:
// a non-finite float or colour component takes the row's default, a finite one is held
// to the range; ints and uints are held to their range; an enum outside its values takes
// its default; flags keep only the row's mask; a text without a terminator inside its
// field is ended at its last byte.
void FxGuardSettings(FxSettingRows rows, void* record, std::size_t bytes);

// A checked copy of the host's record; the host's block is only read. The block holds
// the whole record (the framework hands over blocks of the effect's size only).
template <typename Record>
Record FxGuardedCopy(const FxEffectParams* params, FxSettingRows rows) {
    Record record;
    std::memcpy(&record, params, sizeof(record));
    FxGuardSettings(rows, &record, sizeof(record));
    return record;
}
