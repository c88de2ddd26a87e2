// Placeholder until the texture table lands.
#include "scene/scene.h"
#include "scene/byte_cursor.h"
uint32_t Scene::GetTexture(int32_t slot) const { return (uint32_t)slot < textureCount ? textures[slot].glName : kNoTexture; }
int Scene::FindTextureBase(const char*, int* out) const { if (out) *out = textureCount; return 0; }
int Scene::LoadTextureSection(const char*, ByteCursor& c, int) { uint32_t n; if(!c.U32(n)) return 4; return n==0?0:4; }
int Scene::LoadTargaTexture(const char*, int, int*) { return 4; }
