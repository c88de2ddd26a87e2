// Type code 0: a mesh drawn unlit with its bounding box outlined in red.
#pragma once

#include "objects/mesh_object.h"

class OutlinedMesh : public MeshObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::kOutlinedMesh;
  OutlinedMesh() { kind_ = kKind; }
  int Update() override { return PlaybackStep(); }
  int Draw(const Camera& camera) override;
  template <class Gl>
  int DrawSteps(Gl& gl, const Camera& camera);
};
