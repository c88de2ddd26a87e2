// venue_import's own code after the model library: a small glTF (JSON, its
// buffers inline as data: URIs) or OBJ read by Assimp from memory, then
// ModelReader::Convert, the bytes the child process hands back, and the
// scene-file composer. Files the model names are looked for through the
// tool's confined IOSystem in a folder that holds nothing, so no input
// reaches the disk. What must hold whatever the bytes: the converted model
// names only vertices and textures it has, its bytes come back the same,
// and the composer either refuses it or writes a file.
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_targets.h"
#include "tools/venue_import/confined_io_system.h"
#include "tools/venue_import/imported_model_bytes.h"
#include "tools/venue_import/model_reader.h"
#include "tools/venue_import/scene_file_composer.h"

namespace {

const std::string& EmptyFolder() {
  static std::string folder;
  if (folder.empty()) {
    char pattern[] = "/tmp/vantor-fuzz-model-XXXXXX";
    FUZZ_CHECK(mkdtemp(pattern) != nullptr);
    folder = pattern;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    });
  }
  return folder;
}

void CheckModel(const ImportedModel& model) {
  for (const ImportedObject& o : model.objects) {
    FUZZ_CHECK(!o.faces.empty());
    for (const ImportedFace& f : o.faces) {
      FUZZ_CHECK(f.cornerCount == 3 || f.cornerCount == 4);
      for (uint32_t c = 0; c < f.cornerCount; ++c) FUZZ_CHECK(f.corner[c] < o.vertices.size());
      FUZZ_CHECK(f.texture < model.textures.size());
    }
  }
  for (const ImportedTexture& t : model.textures)
    FUZZ_CHECK(t.image.rgba.size() == static_cast<size_t>(t.image.width) * t.image.height * 4);
}

}  // namespace

void ModelImportTarget(const uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::string& folder = EmptyFolder();
  // JSON is glTF; anything else is tried as OBJ, the most forgiving reader.
  const char* hint = data[0] == '{' ? "gltf" : "obj";
  // One importer for every input: making one registers every format's
  // reader, which costs more than reading a small model. A fresh IOSystem
  // each time (the importer owns it) keeps no state from the last input.
  static Assimp::Importer& importer = *new Assimp::Importer;
  importer.SetIOHandler(new ConfinedIOSystem(folder, 1 << 20));
  const aiScene* scene = importer.ReadFileFromMemory(
      data, size, aiProcess_ValidateDataStructure | aiProcess_GenNormals, hint);
  if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) return;

  for (const bool zUp : {false, true}) {
    ModelReadOptions options;
    options.zUp = zUp;
    ImportedModel model;
    std::string error;
    if (!ModelReader::Convert(*scene, folder, options, model, error)) {
      FUZZ_CHECK(!error.empty());
      continue;
    }
    CheckModel(model);
    const std::vector<uint8_t> bytes = ImportedModelBytes(model);
    ImportedModel back;
    FUZZ_CHECK(ReadImportedModelBytes(bytes.data(), bytes.size(), back));
    FUZZ_CHECK(ImportedModelBytes(back) == bytes);

    for (const ObjectKind kind : {ObjectKind::kPolygonMesh, ObjectKind::kOutlinedMesh}) {
      ComposeOptions compose;
      compose.kind = kind;
      compose.embed = true;
      ComposedFile out;
      if (SceneFileComposer::Compose(model, compose, folder, out, error)) {
        FUZZ_CHECK(out.writer.objectCount == model.objects.size());
        FUZZ_CHECK(!out.writer.Bytes().empty());
      } else {
        FUZZ_CHECK(!error.empty());
      }
    }
  }
}
