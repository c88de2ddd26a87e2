// The light kinds of the light section: code 7 PointLight, codes 8 and 9
// PlainLight. A light carries no mesh; Enable switches on the next GL light
// unit (nothing in the programs calls it, so faces see only global ambient).
#pragma once

#include "objects/mesh_object.h"

// Light record, 192 bytes. Diffuse comes before ambient in the file.
struct LightRecord {
  char name[128];
  Vec3 position;
  Quat rotation;
  float diffuse[4];
  float ambient[4];
  float constantAttenuation;
};
static_assert(sizeof(LightRecord) == 192, "light record is 192 bytes");

class Light : public MeshObject {
 public:
  Light() { sphereRadius = -1.0f; }
  int Cull(const Frustum&) override { return 0; }
  int Update() override = 0;
  int GetSortKey() const override = 0;
  int Load(ByteCursor& cursor, int textureBase) override;
  // Takes unit GL_LIGHT0 + *lightUnit and advances the counter.
  virtual int Enable(int unused, int* lightUnit);  // 26

  float diffuse[4] = {};
  float ambient[4] = {};
  float constantAttenuation = 0;
};

class PlainLight : public Light {
 public:
  static constexpr ObjectKind kKind = ObjectKind::kPlainLight;
  PlainLight() { kind_ = kKind; }
  int Update() override { return 0; }
  int GetSortKey() const override { return 0; }
  int Enable(int unused, int* lightUnit) override;
};

class PointLight : public Light {
 public:
  static constexpr ObjectKind kKind = ObjectKind::kPointLight;
  PointLight() { kind_ = kKind; }
  int Update() override { return 0; }
  int GetSortKey() const override { return 0; }
  int Enable(int unused, int* lightUnit) override;
};
