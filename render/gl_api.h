// The OpenGL 1.1 + GLU headers and the three ARB_multitexture entry points
// that GLDevice::Initialize looks up by name (the kinds that draw with two
// texture units call them through these pointers).
#pragma once

#if defined(_WIN32) && !defined(_WINDOWS_)
// The Windows GL headers want three words from <windows.h>; defined here
// instead, so its macros stay out of every file that draws.
#ifndef APIENTRY
#define APIENTRY __stdcall
#endif
#ifndef WINGDIAPI
#define WINGDIAPI __declspec(dllimport)
#endif
#ifndef CALLBACK
#define CALLBACK __stdcall
#endif
#include <cstddef>
#endif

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
