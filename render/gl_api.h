// The OpenGL 1.1 + GLU headers and the three ARB_multitexture entry points
// that GLDevice::Initialize looks up by name (the kinds that draw with two
// texture units call them through these pointers).
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

namespace arb {
extern PFNGLACTIVETEXTUREARBPROC glActiveTextureARB;
extern PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB;
extern PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB;

// Looks the three up by name through `lookup`, in the order above. The first
// one missing ends the lookup (the rest are not fetched) and gives false.
bool LookUpEntryPoints(void* (*lookup)(const char* name));
}  // namespace arb
