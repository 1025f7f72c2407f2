/*
 * Turns an FxBackground record into a scene part, working on a copy of the record. The contents
 * choose the texture: a loaded bitmap, or the A or B source. Each source is the given texture or a
 * new video texture. Anything else, including a bitmap that fails to load, becomes a colour
 * background: the driver's clear colour, with null returned. A textured background is sized,
 * optionally to its aspect. It is then built either as one grid tile, or as a group of up to four
 * tiles that loop along a direction when the speed is not zero.
 */
#include "effects/shared/FxBackgroundNode.h"

#include <cmath>
#include <cstring>

#include "scene/CFxConstValues.h"
#include "scene/CFxGridSurface.h"
#include "scene/CFxGroupNode.h"
#include "scene/CFxImageTexture.h"
#include "scene/CFxMaterial.h"
#include "scene/CFxMaterialColors.h"
#include "scene/CFxRenderDriver.h"
#include "scene/CFxVideoTexture.h"

namespace {

// A given texture wins. Otherwise a video texture is made with the format's size (0 by 0 without a
// format), 32 and the index: 0 for A, 1 for B.
CFxTexture* SourceTexture(CFxRenderDriver* driver, const FxVideoFormat* format, CFxTexture* given, int index) {
    if (given)
        return given;
    FxFrameSize size;
    size.Set(format ? format->width : 0, format ? format->height : 0);
    return new CFxVideoTexture(driver, size, 32, index, 0);
}

CFxGridSurface* Tile(float width, float height, CFxMaterial* material, float x, float y, float z) {
    return new CFxGridSurface(new CFxConstVec2(width, height), material, new CFxConstVec3(x, y, z));
}

}  // namespace

CFxTransformNode* FxBuildBackgroundNode(CFxRenderDriver* driver, const FxVideoFormat* format, CFxGroupNode* group,
                                        const FxBackground* background, float z, float width, float height,
                                        CFxTexture* source_a, CFxTexture* source_b, CFxMaterialColors* colours) {
    if (!background)
        return nullptr;
    FxBackground bkg = *background;
    // The copy's path is forced to end in a terminator, so Load gets a terminated string even when
    // the record fills the array.
    bkg.bitmap[sizeof(bkg.bitmap) - 1] = 0;

    CFxTexture* texture = nullptr;
    float aspect = 1.0f;
    switch (bkg.contents) {
    case FX_BKG_BITMAP: {
        auto* image = new CFxImageTexture;
        if (image->Load(bkg.bitmap, 0)) {
            texture = image;
            aspect = image->GetAspect();
        } else {
            delete image;  // not referenced yet
            bkg.contents = FX_BKG_COLOR;
        }
        break;
    }
    case FX_BKG_SOURCE_A:
    case FX_BKG_SOURCE_B:
        texture = SourceTexture(driver, format, bkg.contents == FX_BKG_SOURCE_A ? source_a : source_b,
                                bkg.contents == FX_BKG_SOURCE_A ? 0 : 1);
        // The format's display aspect is used when it is positive; otherwise the frame's width /
        // height.
        aspect = format && format->display_aspect > 0.0f ? format->display_aspect : width / height;
        break;
    default:
        bkg.contents = FX_BKG_COLOR;
        break;
    }
    // A colour record, any other contents and a bitmap that failed all end here.
    if (!texture) {
        if (driver)
            driver->SetClearColor(new CFxConstColor(bkg.color[0], bkg.color[1], bkg.color[2], bkg.color[3]));
        return nullptr;
    }

    // Bit 0 grows one side so that the picture covers the frame. For 4 by 3 with aspect 16/9: 1.78
    // is not below 1.33, so width = 3 x 1.78 = 5.33; with aspect 1, height = 4 / 1 = 4.
    if (bkg.keep_aspect & 1) {
        if (aspect < width / height)
            height = width / aspect;
        else
            width = height * aspect;
    }

    if (!colours) {
        colours = new CFxMaterialColors;
        colours->SetAmbient(kFxWhite);
        colours->SetDiffuse(kFxWhite);
        colours->SetEmissive(kFxWhite);
    }
    auto* material = new CFxMaterial(colours, texture);

    // With setting 40 and duration 2, speed = 40 x 0.0025 x 2 = 0.2; a missing format or a zero
    // duration counts as 4.
    float speed = bkg.speed * 0.0025f;
    speed *= (format && format->duration != 0.0f) ? format->duration : 4.0f;

    CFxTransformNode* node = nullptr;
    if (speed == 0.0f) {
        node = Tile(width, height, material, 0.0f, 0.0f, z);
    } else {
        // The low three bits of animation pick one of eight direction entries; each entry's two
        // parts scale the frame width and height into the loop's travel (r, s).
        const auto& dir = kFxBackgroundDirections[bkg.animation & 7];
        const float dx = static_cast<float>(dir[0]);
        const float dy = static_cast<float>(dir[1]);
        float r = dx * width;
        float s = dy * height;
        auto* outer = new CFxGroupNode;
        outer->SetPosition(new CFxLoopVec3(FxVec3{0.0f, 0.0f, z}, FxVec3{r, s, 0.0f}, speed));
        auto* inner = new CFxGroupNode;
        // Along each axis whose direction is negative, the tiles start a full width or height
        // over, so the tiles' travel starts from that far side.
        inner->SetPosition(new CFxConstVec3(dx < 0 ? width : 0.0f, dy < 0 ? height : 0.0f, 0.0f));
        const float w = width * kFxBackgroundOverlap;
        const float h = height * kFxBackgroundOverlap;
        r = std::fabs(r);
        s = std::fabs(s);
        // Four is the most tiles added: the first, one per moving axis, and a corner tile when
        // both axes move.
        inner->Reserve(4);
        inner->AddChild(Tile(w, h, material, 0.0f, 0.0f, 0.75f));
        if (s != 0.0f)
            inner->AddChild(Tile(w, h, material, 0.0f, -kFxBackgroundTileStep * s, 0.0f));
        if (r != 0.0f)
            inner->AddChild(Tile(w, h, material, -kFxBackgroundTileStep * r, 0.0f, 2.25f));
        if (r != 0.0f && s != 0.0f)
            inner->AddChild(Tile(w, h, material, -kFxBackgroundTileStep * r, -kFxBackgroundTileStep * s, 1.5f));
        outer->AddChild(inner);
        node = outer;
    }
    // The node is returned even when there is no group to add it to.
    if (group)
        group->AddChild(node);
    return node;
}
