// venue_import's own reading path: the input's files on disk, in a folder of
// their own, read by ModelReader::Read as the tool's model reader reads them
// (Assimp given the model's name, every file it opens through the confined
// IO system on that folder's descriptor, the tool's post-processing steps,
// the texture search listing the folder once), then the bytes the model
// reader hands back and the scene-file composer. What must hold whatever the
// bytes: the converted model names only vertices and textures it has, its
// bytes come back the same, and the composer either refuses it or writes a
// file.
//
// The input is the model file, optionally followed by more files of its
// folder, each after a line "==> NAME" (NAME: letters, digits, '.', '_' and
// '-', at most 64 bytes): its material library, buffers, images. The model
// is model.gltf when it starts with '{', model.glb when it starts with
// "glTF", model.obj otherwise.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_targets.h"
#include "io/folder.h"
#include "tools/venue_import/imported_model_bytes.h"
#include "tools/venue_import/model_reader.h"
#include "tools/venue_import/scene_file_composer.h"

namespace {

bool GoodName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
      return false;
  return true;
}

// The input's files, the model first, into the folder emptied before.
std::string WriteFiles(const uint8_t* data, std::size_t size) {
  const std::string& folder = FuzzFolder();
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    std::filesystem::remove(entry.path());
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string model = text.compare(0, 1, "{") == 0      ? "model.gltf"
                      : text.compare(0, 4, "glTF") == 0 ? "model.glb"
                                                        : "model.obj";
  std::string name = model;
  size_t start = 0;
  for (;;) {
    const size_t mark = text.find("\n==> ", start);
    const size_t end = mark == std::string::npos ? text.size() : mark + 1;
    const int fd = open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(write(fd, text.data() + start, end - start) == static_cast<ssize_t>(end - start));
    close(fd);
    if (mark == std::string::npos) break;
    const size_t line = text.find('\n', mark + 5);
    if (line == std::string::npos) break;
    name = text.substr(mark + 5, line - mark - 5);
    if (!GoodName(name) || name == model) break;
    start = line + 1;
  }
  return folder + "/" + model;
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
  const std::string model = WriteFiles(data, size);
  // Both up axes; the length picks one, so the same bytes take one path.
  ModelReadOptions options;
  options.zUp = size % 2 == 1;
  options.maxFileBytes = 1 << 20;
  ImportedModel imported;
  std::string error;
  if (!ModelReader::Read(model, options, imported, error)) {
    FUZZ_CHECK(!error.empty());
    return;
  }
  CheckModel(imported);
  const std::vector<uint8_t> bytes = ImportedModelBytes(imported);
  ImportedModel back;
  FUZZ_CHECK(ReadImportedModelBytes(bytes.data(), bytes.size(), back));
  FUZZ_CHECK(ImportedModelBytes(back) == bytes);

  for (const ObjectKind kind : {ObjectKind::kPolygonMesh, ObjectKind::kOutlinedMesh}) {
    ComposeOptions compose;
    compose.kind = kind;
    compose.embed = true;
    ComposedFile out;
    if (SceneFileComposer::Compose(back, compose, FuzzFolder(), out, error)) {
      FUZZ_CHECK(out.writer.objectCount == back.objects.size());
      FUZZ_CHECK(!out.writer.Bytes().empty());
    } else {
      FUZZ_CHECK(!error.empty());
    }
  }
}
