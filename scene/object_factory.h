// The table of object type codes a scene file may name.
#pragma once

#include <cstdint>

class SceneObject;

// A new object of the kind that `code` names, or null when the code names no
// kind or the object cannot be allocated (both end a load with kOutOfMemory).
SceneObject* CreateObjectOfKind(uint32_t code);

// A new light for light-section codes 7, 8 and 9; null otherwise.
SceneObject* CreateLightOfKind(uint32_t code);

// The kind's class name for a code, or null when the code names no kind.
const char* KindName(uint32_t code);

// How the faces of a kind name their textures. Mesh-record kinds, polygon
// and articulated meshes store slots relative to their scene file's texture
// base and their Load adds the base; octree and vertex-array meshes use the
// slots as stored (absolute slots of the whole table), so they show the right
// images only while every file before them takes as many slots as when they
// were written. Markers, point lists and lights name no texture.
enum class TextureSlotRule { kNoTextures, kAddsTextureBase, kAsStored };

// The rule for an object type code (kNoTextures for a code that names no kind).
TextureSlotRule TextureSlotRuleOf(uint32_t code);
