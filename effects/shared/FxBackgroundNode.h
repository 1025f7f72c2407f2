#pragma once

// Turns an effect's background sub-record into its scene part: a colour background is the
// driver's clear colour and no node; a picture or a source frame is a grid surface,
// scrolled in tiles when the record asks for motion.

#include "fxcore/FxEffectRecords.h"
#include "ui/FxBackground.h"

class CFxRenderDriver;
class CFxGroupNode;
class CFxTexture;
class CFxMaterialColors;
class CFxTransformNode;

// The overlap of scrolling tiles, and where each one sits behind the previous.
inline constexpr float kFxBackgroundOverlap = 1.003f;
inline constexpr float kFxBackgroundTileStep = 0.997f;

// background is only read: the fall-backs (a picture that does not load, AVI, unknown
// contents) are decided on a copy, so the host's block and its checksum stay as they are.
// source_a, source_b: the effect's source textures (null: new video textures); colours:
// the material's lighting colours (null: ambient, diffuse and emissive white). The node
// is added to group when given; null for a colour background.
CFxTransformNode* FxBuildBackgroundNode(CFxRenderDriver* driver, const FxVideoFormat* format, CFxGroupNode* group,
                                        const FxBackground* background, float z, float width, float height,
                                        CFxTexture* source_a, CFxTexture* source_b, CFxMaterialColors* colours);
