// A loaded scene to a glTF binary: gathers what the objects draw, the
// textures their triangles bind, the lights and the cameras, and writes them
// with GltfExport, each object's kind and the fields glTF has no place for
// in its node's extras (keys "vantor_kind", "vantor_fade", ...; see the
// venues page), which venue_import reads back. Needs the scene's GL context current (textures are
// read back from GL).
#pragma once

#include <string>
#include <vector>

#include "render/vector_math.h"

class Scene;
struct VenueProfile;

class VenueExport {
 public:
  // `eye`: where the camera-following backdrops are placed. `fileOfSlot`
  // names the scene file each object slot came from (may be shorter than the
  // table). `profile`: the program whose clip distances, leading group and
  // load list the objects' extras and the cameras record. `notes` gets one
  // line per object left out, and why.
  static bool Write(const Scene& scene, const Vec3& eye, const std::vector<std::string>& fileOfSlot,
                    const VenueProfile& profile, const std::string& name, const std::string& path,
                    std::vector<std::string>& notes, std::string& error);
};
