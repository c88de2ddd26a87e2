// The mesh that travels with the viewer across the ground plane: its frame
// sits at the eye in x and z (plus the object's pose) at a fixed height, so
// the viewer can look up and down at it but never reach it. Drawn unlit,
// textured and blended at the kind's opacity. The base of TranslucentBackdrop
// and Backdrop, which differ only in that opacity and their sort keys.
#pragma once

#include "objects/mesh_object.h"

class CameraBackdrop : public MeshObject {
 public:
  explicit CameraBackdrop(float opacity) : opacity_(opacity) { sphereRadius = -1.0f; }

  int Update() override { return 0; }
  int Draw(const Camera& camera) override;
  template <class Gl>
  int DrawSteps(Gl& gl, const Camera& camera);

  // The alpha of the colour its faces are drawn with.
  float opacity() const { return opacity_; }

 private:
  float opacity_;
};

// The object as a camera-following backdrop (either kind); null for the
// other kinds.
const CameraBackdrop* CameraBackdropOf(const SceneObject& object);
