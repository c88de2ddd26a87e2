// Reads a model file with Assimp (glTF 2.0, OBJ, FBX, DAE and the other
// formats it reads) into an ImportedModel: one object per node that carries
// meshes (all the node's meshes together, as a modelling tool shows one
// object), node transforms baked in, points and lines left out, polygons of
// more than four corners split into a fan.
#pragma once

#include <assimp/postprocess.h>

#include <cstdint>
#include <functional>
#include <string>

#include "io/folder.h"
#include "tools/venue_import/imported_model.h"

// Assimp's steps after reading, the same in the tool and its fuzz target.
// No triangulation: quads stay quads. The structure check turns a damaged
// file into an error instead of a scene with bad indices. Spherical,
// cylindrical and planar mappings (LightWave, 3DS) become texture
// coordinates, which is all the programs draw with.
constexpr unsigned kPostProcessing =
    aiProcess_ValidateDataStructure | aiProcess_GenNormals | aiProcess_GenUVCoords;

struct ModelReadOptions {
  float scale = 1.0f;  // model units per scene unit
  bool zUp = false;    // the model's up axis is +z (else +y, as glTF's)
  std::string node;    // when not empty: only the node of this name and what hangs under it
  uint64_t maxFileBytes = uint64_t{1} << 32;  // each file the model reader opens
  // A texture reference without an image refuses the model (else: a note,
  // and the material's colour).
  bool strict = false;
  // Told as reading passes from one step to the next, so that a limit that
  // stops it can name the step.
  enum Step : char { kReading = 'R', kSearching = 'S', kConverting = 'C' };
  std::function<void(Step)> onStep;
};

struct aiScene;

class ModelReader {
 public:
  // False with the reason when the file is not a model Assimp reads, an
  // embedded texture cannot be decoded, or (strict) a texture reference
  // has no image. The files it opens (the model, its buffers and material
  // libraries, its textures) are regular files in the model's folder tree;
  // the others are refused and named.
  static bool Read(const std::string& path, const ModelReadOptions& options, ImportedModel& model,
                   std::string& error);
  // The conversion alone, of a scene Assimp has read; texture files are
  // looked for beneath root, the model's folder.
  static bool Convert(const aiScene& scene, const io::Folder& root, const ModelReadOptions& options,
                      ImportedModel& model, std::string& error);
};
