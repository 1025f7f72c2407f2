/*
 * Fills a material from the children of its material tag, creating each colour record, picture
 * texture or texture transform the first time its tag id is met and adding it to the id table, so
 * later materials with the same id reuse the same object. A colour or picture child is skipped
 * once the material already has one, and only the first transform child is looked at. Notify gives
 * an ambient white colour set at the ready event when no colour record was applied.
 */
#include "scene/CFxFileMaterial.h"

#include "fxcore/CFxIdTable.h"
#include "fxcore/CFxTagContainer.h"
#include "scene/CFxMemoryImageTexture.h"
#include "scene/FxObjectLoader.h"
#include "scene/FxObjectTags.h"

bool CFxFileMaterial::LoadTag(CFxIdTable* table, CFxTagContainer* material) {
    bool transform_done = false;
    // GetChildId returns 0 past the last child, which ends the loop; i is the child's index, used
    // again to open that child's stream.
    for (int i = 0; DWORD id = material->GetChildId(i); ++i) {
        const WORD type = FxTagType(id);
        if (type == FX_TAG_COLORS && !GetColors()) {
            // The id table caches decoded objects by tag id, so a record shared by several
            // materials is read only once.
            void* entry = table->Find(id);
            if (!entry) {
                CFxTagStream tag;
                FxMaterialColorTag record{};
                // A short read fails the whole load rather than leaving partly filled colours.
                if (!tag.Open(material, i, FALSE) || tag.ReadAt(0, &record, sizeof(record)) != sizeof(record))
                    return false;
                auto* colours = new CFxMaterialColors;
                colours->SetAmbient({record.ambient[0], record.ambient[1], record.ambient[2], record.ambient[3]});
                colours->SetDiffuse({record.diffuse[0], record.diffuse[1], record.diffuse[2], record.diffuse[3]});
                colours->SetSpecular({record.specular[0], record.specular[1], record.specular[2], record.specular[3]});
                colours->SetEmissive({record.emissive[0], record.emissive[1], record.emissive[2], record.emissive[3]});
                colours->SetPower(record.power);
                entry = colours;
                table->Add(id, entry);
            }
            // A suppressed entry stays in the table but is not applied, so the colour slot stays
            // empty and a later colour child can still fill it; the same holds for the picture.
            if (!FxIsSuppressed(entry))
                SetColors(static_cast<CFxMaterialColors*>(entry));
        } else if (type == FX_TAG_IMAGE && !GetTexture(0)) {
            void* entry = table->Find(id);
            if (!entry) {
                CFxTagStream tag;
                if (!tag.Open(material, i, FALSE))
                    return false;
                auto* image = new CFxMemoryImageTexture(&tag);
                if (!image->IsLoaded()) {
                    // Taking and releasing a reference frees the failed image through its
                    // reference count.
                    FxReleaseRef(FxAssignRef<CFxTexture>(nullptr, image));
                    return false;
                }
                entry = static_cast<CFxTexture*>(image);
                table->Add(id, entry);
            }
            if (!FxIsSuppressed(entry))
                SetTexture(static_cast<CFxTexture*>(entry));
        } else if (type == FX_TAG_TEXTRANSFORM && !transform_done) {
            // Set before the lookup, so only the first transform child is examined even when it
            // yields nothing or is suppressed.
            transform_done = true;
            void* entry = table->Find(id);
            if (!entry) {
                CFxTagContainer container;
                if (!container.Open(material, i, FALSE))
                    return false;
                // The result may be null; it is added to the table as it is, and the check below
                // skips a null.
                entry = FxLoadTexTransform(&container);
                table->Add(id, entry);
            }
            if (entry && !FxIsSuppressed(entry))
                SetTexTransform(static_cast<CFxTexTransform*>(entry));
        }
    }
    return true;
}

int CFxFileMaterial::Notify(std::uint32_t event, void* argument) {
    // The default colours are set before the base class handles the ready event.
    if (event == FX_EVENT_STAGE_READY && !GetColors())
        SetColors(CFxMaterialColors::Ambient(kFxWhite));
    return CFxMaterial::Notify(event, argument);
}

