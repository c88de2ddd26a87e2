/*
 * Fills a light from its fixed-size record and switches lights on in GL. Callers pass one counter
 * through successive Enable calls, so lights take consecutive units in call order. Load reads into
 * a local record first, so a short file leaves the light unchanged.
 */
#include "objects/light.h"

#include <cstring>

#include "core/status.h"
#include "files/byte_cursor.h"
#include "render/gl_api.h"

int Light::Load(ByteCursor& cursor, int) {
  LightRecord r;
  if (!cursor.Record(r)) return kFileRejected;
  std::memcpy(name, r.name, sizeof name);
  // A name that fills all 128 bytes has no terminator; it loses its last character here.
  name[sizeof name - 1] = '\0';
  position = r.position;
  sphereCentre = Vec3(0, 0, 0);
  sphereRadius = 1.0f;
  rotation = r.rotation;
  std::memcpy(diffuse, r.diffuse, sizeof diffuse);
  std::memcpy(ambient, r.ambient, sizeof ambient);
  constantAttenuation = r.constantAttenuation;
  return kOk;
}

int Light::Enable(int, int* lightUnit) {
  const int n = *lightUnit;
  glEnable(GL_LIGHT0 + n);
  *lightUnit = n + 1;
  return 0;
}

int PlainLight::Enable(int unused, int* lightUnit) {
  glPushMatrix();
  Light::Enable(unused, lightUnit);
  glPopMatrix();
  return 0;
}

// A positional light; the position goes to GL as stored (z not negated) and is
// transformed by the model-view matrix current at the call.
int PointLight::Enable(int, int* lightUnit) {
  glPushMatrix();
  const int n = *lightUnit;
  const GLenum unit = GL_LIGHT0 + n;
  glLightfv(unit, GL_AMBIENT, ambient);
  glLightfv(unit, GL_DIFFUSE, diffuse);
  // With w = 0 GL would read this as a direction and ignore the attenuation.
  const float pos[4] = {position.x, position.y, position.z, 1.0f};
  glLightfv(unit, GL_POSITION, pos);
  glLightf(unit, GL_CONSTANT_ATTENUATION, constantAttenuation);
  glEnable(unit);
  *lightUnit = n + 1;
  glPopMatrix();
  return 0;
}
