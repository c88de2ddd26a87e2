// venue_import: a model from a modelling tool (through Assimp) as one scene
// file the programs load, with its textures as Targa images or inside it.
#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/common/safe_file.h"
#include "tools/common/tool_args.h"
#include "tools/venue_import/model_reader_process.h"
#include "tools/venue_import/scene_file_composer.h"
#include "tools/venue_import/targa_output.h"
#include "venues/venue_profile.h"

namespace {

tool_args::ToolInfo Info() {
  tool_args::ToolInfo info;
  info.name = "venue_import";
  info.usage = "MODEL --out FILE.ml [options]";
  info.summary =
      "Reads a model in any format Assimp reads (glTF 2.0 .gltf/.glb as Blender\n"
      "exports it, OBJ, FBX, DAE, ...) and writes it as one scene file. Every node\n"
      "of the model that carries meshes becomes one object, with the node\n"
      "transforms baked in; what faces the viewer in the modelling tool faces the\n"
      "viewer in the programs. Each material's diffuse texture (or, without one,\n"
      "its colour) becomes a texture the faces name.";
  info.options = {
      {"out", "FILE", "the scene file to write"},
      {"kind", "KIND",
       "polygon (default): polygon meshes, quads kept, drawn from any distance;\n"
       "fading: fading meshes, which vanish when the eye is more than 64 units\n"
       "away in z; mesh: outlined meshes, drawn with their bounding box in red\n"
       "and tinted by that red"},
      {"lit", nullptr, "send normals to the lights (default: unlit, for models with baked light)"},
      {"scale", "S", "multiply positions by S (default 1), e.g. 0.01 for centimetres"},
      {"node", "NAME",
       "read only the node of this name and the nodes under it (venue_export\n"
       "puts each scene file's objects under a node named after the file,\n"
       "e.g. \"Hockey\\Ice.ml\")"},
      {"up", "AXIS", "y (default, glTF and Blender's exporters) or z: the model's up axis"},
      {"embed", nullptr,
       "put the textures into the scene file's own texture section (with\n"
       "--venue: the textures not named like one of the group's images)"},
      {"texture-names", "A.tga,B.tga",
       "write the textures, in order of first use, as these Targa files\n"
       "(relative to the scene file's folder); they must follow the scene file\n"
       "in the load list in this order"},
      {"venue", "V",
       "hockey or basketball: FILE names a scene file of V's load list (as\n"
       "DIR/Hockey/Ice.ml); the textures become the Targa images of its group,\n"
       "written under the list's names in DIR; a texture named like one of the\n"
       "group's images takes that image's slot, the others the free slots in\n"
       "list order"},
      {"memory-limit", "MB",
       "the memory the model reader may take (default 4096); the model is read\n"
       "in a process of its own, which is stopped at this limit"},
      {"time-limit", "S", "the seconds the model reader may take, CPU and wall time (default 120)"},
  };
  info.details =
      "A model with textures needs --embed, --texture-names or --venue; the\n"
      "colour of an untextured material always goes into the file. The file\n"
      "is refused (nothing written) when the model has no faces, more than 1023\n"
      "objects, more textures than the group has images or than the texture\n"
      "table holds (128).\n"
      "\n"
      "The model and every file it names (buffers, material libraries, textures)\n"
      "must be regular files in the model's folder or below it; images are\n"
      "refused from the size in their header when they are larger than the\n"
      "loader takes. The scene file and its images are written together: each\n"
      "to a temporary file beside it, renamed into place when all are complete,\n"
      "so a failure leaves every old file as it was. --out may not name the\n"
      "model.\n"
      "\n"
      "Exit status: 0 written, 1 the model could not be read or written, 2 usage\n"
      "error.\n";
  info.minPositional = 1;
  info.maxPositional = 1;
  return info;
}

std::vector<std::string> SplitComma(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = s.find(',', start);
    out.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// The group whose scene file the output names: its last two path components
// against the list's, letter case ignored.
const VenueGroup* GroupFor(const VenueProfile& profile, const std::filesystem::path& out) {
  const std::string tail = out.parent_path().filename().string() + "\\" + out.filename().string();
  for (const VenueGroup& group : profile.loadList)
    if (strcasecmp(group.sceneFile, tail.c_str()) == 0) return &group;
  return nullptr;
}

}  // namespace

static int Run(tool_args::Arguments& args, int argc, char** argv) {
  if (!args.Parse(argc, argv)) return args.ExitCode();
  std::string out, kind = "polygon", up = "y", venue;
  if (!args.Required("out") || !args.NonEmpty("out", out) ||
      !args.Choice("kind", {"polygon", "fading", "mesh"}, kind) ||
      !args.Choice("up", {"y", "z"}, up) || !args.Choice("venue", {"hockey", "basketball"}, venue))
    return tool_args::kExitUsage;
  ModelReadOptions read;
  read.zUp = up == "z";
  read.node = args.Value("node");
  if (args.Has("scale")) {
    const std::string text = args.Value("scale");
    char* end = nullptr;
    errno = 0;
    read.scale = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(read.scale) || read.scale <= 0)
      return args.UsageError("--scale: \"" + text + "\" is not a positive number");
  }
  ComposeOptions compose;
  compose.kindCode = kind == "polygon" ? 16 : kind == "fading" ? 1 : 0;
  compose.lit = args.Has("lit");
  compose.embed = args.Has("embed");
  if (args.Has("texture-names")) {
    compose.textureNames = SplitComma(args.Value("texture-names"));
    for (const std::string& name : compose.textureNames)
      if (name.empty()) return args.UsageError("--texture-names: an empty name");
  }
  if (!venue.empty() && !compose.textureNames.empty())
    return args.UsageError("--venue and --texture-names both say where textures go; give one");
  const std::filesystem::path outPath(out);
  if (!venue.empty()) {
    const VenueProfile& profile = venue == "hockey" ? HockeyProfile() : BasketballProfile();
    compose.group = GroupFor(profile, outPath);
    if (!compose.group) {
      std::string names;
      for (const VenueGroup& g : profile.loadList)
        names += std::string(names.empty() ? "" : ", ") + g.sceneFile;
      return args.UsageError("--out " + out + " is not a scene file of the " + venue +
                             " load list (" + names + ")");
    }
    compose.venueRoot = outPath.parent_path().parent_path().string();
    if (compose.venueRoot.empty()) compose.venueRoot = ".";
  }

  ModelReaderLimits limits;
  long memory = static_cast<long>(limits.memoryMegabytes), seconds = limits.seconds;
  if (!args.Int("memory-limit", 64, 1L << 20, memory) || !args.Int("time-limit", 1, 86400, seconds))
    return tool_args::kExitUsage;
  limits.memoryMegabytes = static_cast<uint64_t>(memory);
  limits.seconds = static_cast<unsigned>(seconds);
  read.maxFileBytes = limits.memoryMegabytes << 20;

  const std::string model = args.Positional()[0];
  if (const std::string problem = tool_args::FileProblem(model); !problem.empty())
    return args.Fail(model + ": " + problem);
  if (safe_file::SameFile(model, out))
    return args.Fail("--out " + out + " names the model itself; give another file");
  ImportedModel imported;
  std::string error;
  if (!ReadModelApart(model, read, limits, imported, error)) return args.Fail(model + ": " + error);
  for (const std::string& note : imported.notes) args.Warn(note);

  std::string folder = outPath.parent_path().string();
  if (folder.empty()) folder = ".";
  ComposedFile composed;
  if (!SceneFileComposer::Compose(imported, compose, folder, composed, error))
    return args.Fail(model + ": " + error);
  // Every file complete before any is put in place; the folders on the way
  // are made first.
  safe_file::FileSet files;
  auto add = [&](const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    return files.Add(path, bytes, error);
  };
  for (const TargaOutput& image : composed.images) {
    if (safe_file::SameFile(model, image.path))
      return args.Fail(image.path + " would be written over the model itself");
    if (!add(image.path, TargaOutputBytes(image))) return args.Fail(error);
  }
  if (!add(out, composed.writer.Bytes()) || !files.Commit(error)) return args.Fail(error);
  std::printf("%s: %u objects, %zu textures in the file, %zu images written\n", out.c_str(),
              composed.writer.objectCount, composed.writer.textures.size(), composed.images.size());
  for (const std::string& note : composed.notes) std::printf("  %s\n", note.c_str());
  return tool_args::kExitOk;
}

int main(int argc, char** argv) {
  tool_args::Arguments args(Info());
  return tool_args::RunGuarded(args, [&] { return Run(args, argc, argv); });
}
