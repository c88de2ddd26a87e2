// Type code 6: a textured mesh, typically flat, placed at its own position,
// drawn unlit and faded out by the eye's distance along z: opaque while near,
// fading over the last 16 units, not drawn beyond 64. Reads the plain mesh
// record; its vertices are in a frame centred on `position`.
#pragma once

#include "objects/mesh_object.h"

class FadingPanel : public MeshObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::kFadingPanel;
  FadingPanel() { kind_ = kKind; }
  int Update() override { return 0; }
  int Draw(const Camera& camera) override;
  template <class Gl>
  int DrawSteps(Gl& gl, const Camera& camera);
  int GetSortKey() const override { return SortDepth() | 3; }

  // Slot 26: builds the typical panel, an upright textured rectangle of width
  // w and height h standing on its base, two counter-clockwise triangles seen
  // from +z. The slot is stored as given (no texture base). kOk, or
  // kOutOfMemory when an array cannot be allocated.
  virtual int BuildQuad(const char* name, const Vec3* position, float width, float height,
                        int32_t textureSlot);
};
