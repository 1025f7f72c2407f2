/*
 * Builds the replacement textures and live video pictures of an object effect's scene, and enters
 * them in the id table that the scene lookup reads. FxBuildObjectSources makes white plane colours
 * and two video textures of the format's frame size, then goes through the slots. A slot that
 * shows A or B gets a crop from the full frame to the active area plus that video texture. A
 * bitmap or clip slot gets its loaded picture. Every element it creates is passed through
 * holder.Keep. FxAddVideoPlaceholders must run after it, because it reads the slot_uses flags to
 * decide which video textures get filtering and mip levels.
 */
#include "effects/objects/FxObjectSources.h"

#include <cstdio>

#include "fxcore/CFxIdTable.h"
#include "fxcore/CFxTagFile.h"
#include "scene/CFxAviTexture.h"
#include "scene/CFxImageTexture.h"
#include "scene/CFxMaterialColors.h"
#include "scene/CFxVideoTexture.h"
#include "scene/FxObjectTags.h"

namespace {

// The replacement picture of one slot, or null when it does not load (error recorded).
CFxTexture* SlotPicture(const FxVideoFormat& format, const FxTextureSlotParams& slot) {
    if (slot.source == FX_TEXSRC_BITMAP && slot.bitmap[0]) {
        // snprintf writes at most sizeof path - 1 characters and then a terminator, so the path is
        // terminated even when the 260-byte field has no nul.
        char path[sizeof(slot.bitmap)];
        std::snprintf(path, sizeof path, "%s", slot.bitmap);
        auto* image = new CFxImageTexture;
        if (image->Load(path, 0)) {
            // A loaded picture gets linear filtering at once. The video textures start with it
            // off.
            image->SetLinear(1);
            return image;
        }
        delete image;  // not referenced yet
    } else if (slot.source == FX_TEXSRC_AVI && slot.avi[0]) {
        char path[sizeof(slot.avi)];
        std::snprintf(path, sizeof path, "%s", slot.avi);
        auto* clip = new CFxAviTexture;
        if (clip->Open(&format, path, slot.avi_flags, 0)) {
            clip->SetLinear(1);
            return clip;
        }
        delete clip;
    }
    return nullptr;
}

}  // namespace

FxObjectSources FxBuildObjectSources(CFxRenderDriver* driver, const FxVideoFormat& format, const FxPixelRect& active,
                                     const FxTextureSlotParams (&slots)[kFxTextureSlots], CFxIdTable& table,
                                     FxElementHolder& holder) {
    FxObjectSources sources;
    sources.plane_colours = holder.Keep(new CFxMaterialColors);
    sources.plane_colours->SetAmbient(kFxWhite);
    sources.plane_colours->SetEmissive(kFxWhite);
    FxFrameSize frame_size;
    frame_size.Set(format.width, format.height);
    // A and B differ only in the fourth constructor argument (0 and 1).
    sources.video_a = holder.Keep(new CFxVideoTexture(driver, frame_size, 32, 0, 0));
    sources.video_b = holder.Keep(new CFxVideoTexture(driver, frame_size, 32, 1, 0));
    sources.video_a->SetLinear(0);
    sources.video_b->SetLinear(0);

    // The crop maps this full-frame rectangle onto active, so a slot shows only the active area of
    // the live picture.
    const FxPixelRect frame_rect{0, 0, format.width, format.height};
    for (const FxTextureSlotParams& slot : slots) {
        // A slot without an image index would stand for every image of the file.
        if (!slot.replace || FxTagIndex(slot.texture_id) == 0)
            continue;
        // Any source value other than these four falls through to SlotPicture, which returns null
        // for it.
        if (slot.source == FX_TEXSRC_VIDEO_A || slot.source == FX_TEXSRC_VIDEO_B) {
            const bool is_a = slot.source == FX_TEXSRC_VIDEO_A;
            auto* crop = holder.Keep(new CFxTexTransformCrop(frame_rect, active));
            // The crop is entered under the texture-transform id that carries the same index as
            // the slot's image tag, which pairs it with that image.
            table.Add(FxMakeTagId(FX_TAG_TEXTRANSFORM, FxTagIndex(slot.texture_id)), static_cast<CFxTexTransform*>(crop));
            table.Add(slot.texture_id, static_cast<CFxTexture*>(is_a ? sources.video_a : sources.video_b));
            (is_a ? sources.slot_uses_a : sources.slot_uses_b) = true;
        } else if (CFxTexture* picture = SlotPicture(format, slot)) {
            // Only a picture that loaded is kept and entered. A slot whose picture fails leaves
            // its id out of the table.
            table.Add(slot.texture_id, holder.Keep(picture));
        }
    }
    return sources;
}

void FxAddVideoPlaceholders(CFxTagFile& file, const FxObjectSources& sources, CFxIdTable& table) {
    // FindEntry gives a negative index when the file has no such entry. A texture is upgraded when
    // the file has a placeholder for it or a slot shows it.
    if (file.FindEntry(0, kFxVideoAPlaceholderId) >= 0 || sources.slot_uses_a) {
        sources.video_a->SetLinear(1);
        sources.video_a->SetMip(1);
    }
    if (file.FindEntry(0, kFxVideoBPlaceholderId) >= 0 || sources.slot_uses_b) {
        sources.video_b->SetLinear(1);
        sources.video_b->SetMip(1);
    }
    // Both placeholders are entered whether or not either one was upgraded.
    table.Add(kFxVideoAPlaceholderId, static_cast<CFxTexture*>(sources.video_a));
    table.Add(kFxVideoBPlaceholderId, static_cast<CFxTexture*>(sources.video_b));
}
