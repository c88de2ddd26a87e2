/*
 * Holds the multitexture entry points, null until LookUpEntryPoints fills them.
 */
#include "render/gl_api.h"

namespace arb {
PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;

bool LookUpEntryPoints(void* (*lookup)(const char* name)) {
  glActiveTextureARB = reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(lookup("glActiveTextureARB"));
  // Stopping here leaves the later pointers at their previous values, so after a false result none
  // of the three may be assumed callable.
  if (!glActiveTextureARB) return false;
  glMultiTexCoord2fARB =
      reinterpret_cast<PFNGLMULTITEXCOORD2FARBPROC>(lookup("glMultiTexCoord2fARB"));
  if (!glMultiTexCoord2fARB) return false;
  glClientActiveTextureARB =
      reinterpret_cast<PFNGLCLIENTACTIVETEXTUREARBPROC>(lookup("glClientActiveTextureARB"));
  return glClientActiveTextureARB != nullptr;
}

}  // namespace arb
