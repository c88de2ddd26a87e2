// An ImportedModel as one scene file, written with the project's writer:
// every object becomes one record of the chosen kind, in the scene file's
// conventions, and every texture its faces use gets a slot.
//
// The records come from the writer's composer (MeshRecordFromDrawn,
// PolygonRecordFromDrawn in writer/scene_writer.h): the model's positions are
// where the kinds draw them (see GltfExport for the coordinates), its faces
// counter-clockwise from the front and its v up, as the composer takes them
// from a modelling tool.
//
// Textures: the file's faces number them from 0: first the file's own
// texture section (embedded, then placeholders that keep a replaced file's
// count), then the Targa images of its group in list order. Each image is written top row first,
// the row the loader makes t = 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/venue_import/imported_model.h"
#include "tools/venue_import/scene_file_parts.h"
#include "venues/venue_profile.h"
#include "writer/scene_writer.h"

struct ComposeOptions {
  // kPolygonMesh, kOutlinedMesh, kFadingMesh or kOctreeMesh
  ObjectKind kind = ObjectKind::kPolygonMesh;
  // The slot of the file's first texture in the table (from the files before
  // it in the load list), for the octree's faces, which name slots as
  // stored; -1 when unknown.
  int textureBase = -1;
  bool lit = false;    // lit flag of every face (the first face's counts)
  bool embed = false;  // textures without a named slot go into the file (a
                       // material's colour always does)
  // Targa file names, one per texture in order of first use, relative to the
  // scene file's folder.
  std::vector<std::string> textureNames;
  // The load-list group the file is written for: a texture named like one of
  // its images takes that image's slot, the others the group's free slots
  // (or the file, with embed). venueRoot is the folder the list's paths are
  // relative to.
  const VenueGroup* group = nullptr;
  std::string venueRoot;
  // The load list the group belongs to: an image that is there under a
  // name another group lists too (letter case ignored) is not written
  // unless `force`.
  const VenueProfile* profile = nullptr;
  bool force = false;
  // >= 0: the file's own section must hold exactly this many textures (the
  // file it replaces held them, and `laterFiles` rely on the slots after
  // them); fewer are padded with placeholders, more refuse the model.
  int keepSectionTextures = -1;
  std::string laterFiles;  // "Glass.ml, Bowl.ml and Roof.ml"
  size_t laterFileCount = 0;
  // The file the model's objects join (--add): its objects, section and
  // images stay, and the model's textures number on from its own section's
  // (a texture the same as one there, or as one of the group's images on
  // disk, takes that slot instead). The composed file holds the model's
  // objects and the textures that join the section; no image is written.
  const SceneFileParts* addTo = nullptr;
  std::string addToName;  // as the messages name it
};

struct TargaOutput {
  std::string path;  // where to write it
  RgbaImage image;
};

struct ComposedFile {
  SceneFileWriter writer;
  std::vector<TargaOutput> images;
  std::vector<std::string> notes;     // which texture went where
  std::vector<std::string> warnings;  // what will not look as the modeller expects
};

class SceneFileComposer {
 public:
  static constexpr uint32_t kMaxObjects = 1023;  // object slots a scene can append
  // An octree node holding more triangles is split (OctreeRecordFromDrawn).
  static constexpr std::size_t kOctreeLeafTriangles = 256;

  // False with the reason when the model cannot be written as a file that
  // loads right (too many objects or textures, no faces, textures without a
  // slot).
  static bool Compose(const ImportedModel& model, const ComposeOptions& options,
                      const std::string& sceneFileFolder, ComposedFile& out, std::string& error);
};
