#pragma once

// The loaders that turn the containers of an object library into scene elements. They
// read what FxCheckObjectGroup has checked; a failure means memory ran out or the file
// could not be read, and the caller drops what was made.
//
// Id tables hold family base pointers: CFxTransformNode* for groups and light nodes,
// CFxMaterial*, CFxMaterialColors*, CFxTexture*, CFxTexTransform*, or FxSuppressedEntry().

class CFxIdTable;
class CFxLightNode;
class CFxObjectNode;
class CFxTagContainer;
class CFxTexTransform;
class CFxTextureProjector;

// An object node (file variant) with its mesh, tracks and material. *mesh_read tells
// whether the vertices were read. Null when memory ran out.
CFxObjectNode* FxLoadObjectNode(CFxIdTable* table, CFxTagContainer* object, CFxTextureProjector* projector,
                                bool* mesh_read);
// A light node with position, rotation, colour (alpha 1) and the last light record; a
// node without record gets a light of kind 0.
CFxLightNode* FxLoadLightNode(CFxIdTable* table, CFxTagContainer* light);
// By the container's kind (attribute 1): 0 a window transform, 1 a rotating transform,
// 2 FxSuppressedEntry() (explicitly none), others null.
CFxTexTransform* FxLoadTexTransform(CFxTagContainer* transform);
