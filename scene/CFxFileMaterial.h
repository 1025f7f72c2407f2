#pragma once

// A material read from an object file: up to one colour record, one picture and one
// texture transform from its material tag. Without colours when the stage is ready it
// gets an ambient-only white.

#include "scene/CFxMaterial.h"

class CFxIdTable;
class CFxTagContainer;

class CFxFileMaterial : public CFxMaterial {
public:
    CFxFileMaterial() : CFxMaterial(nullptr) {}
    // Reads the children of the material container. Colour records, pictures and
    // transforms are shared through the id table; entries of -1 suppress them. false when
    // a tag could not be read.
    bool LoadTag(CFxIdTable* table, CFxTagContainer* material);

    int Notify(std::uint32_t event, void* argument) override;
};
