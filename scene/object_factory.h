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
