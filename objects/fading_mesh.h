// Type code 1: a mesh that fades out as the eye moves away from it along z.
#pragma once

#include "objects/mesh_object.h"

class FadingMesh : public MeshObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::kFadingMesh;
  FadingMesh() { kind_ = kKind; }
  int Draw(const Camera& camera) override;
  template <class Gl>
  int DrawSteps(Gl& gl, const Camera& camera);
  int GetSortKey() const override { return SortDepth() | 3; }
};
