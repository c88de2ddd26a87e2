// venue_import: a model from a modelling tool (through Assimp) as one scene
// file the programs load, with its textures as Targa images or inside it.
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "files/data_path.h"
#include "io/input_file.h"
#include "render/gl_api.h"
#include "tools/common/texture_slots.h"
#include "tools/common/tool_args.h"
#include "tools/common/venue_transaction.h"
#include "tools/venue_import/colour_palette.h"
#include "tools/venue_import/import_history.h"
#include "tools/venue_import/load_list_slots.h"
#include "tools/venue_import/model_placement.h"
#include "tools/venue_import/model_reader_process.h"
#include "tools/venue_import/power_of_two_images.h"
#include "tools/venue_import/scene_file_composer.h"
#include "tools/venue_import/scene_file_parts.h"
#include "tools/venue_import/scene_file_summary.h"
#include "tools/venue_import/targa_output.h"
#include "venues/venue_profile.h"

namespace {

tool_args::ToolInfo Info() {
  tool_args::ToolInfo info;
  info.name = "venue_import";
  info.usage = "MODEL --out FILE.ml [--add] [options] | --undo --out FILE.ml";
  info.summary =
      "Reads a model in any format Assimp reads (glTF 2.0 .gltf/.glb as Blender\n"
      "exports it, OBJ, FBX, DAE, ...) and writes it as one scene file. Every node\n"
      "of the model that carries meshes becomes one object, with the node\n"
      "transforms baked in and skinned meshes posed by their bones, as the\n"
      "model's nodes place them; what faces the viewer in the modelling tool faces\n"
      "the viewer in the programs. Each material's diffuse texture (or, without\n"
      "one, its colour) becomes a texture the faces name; a material's transform\n"
      "of its texture coordinates (glTF's KHR_texture_transform, other formats'\n"
      "tiling and offsets) is baked into them.";
  info.options = {
      {"out", "FILE", "the scene file to write"},
      {"add", nullptr,
       "add the model's objects to FILE, which keeps its objects, its own\n"
       "textures, lights and cameras (and, with --venue, its group's images):\n"
       "the model's textures join the file's own section (one the same as a\n"
       "texture there or as one of the group's images takes its slot), and the\n"
       "file's faces that show its group's images are renumbered to keep them"},
      {"kind", "KIND",
       "polygon (default): polygon meshes, quads kept, drawn from any distance;\n"
       "fading: fading meshes, which vanish when the eye is more than 64 units\n"
       "away in z; mesh: outlined meshes, drawn with their bounding box in red\n"
       "and tinted by that red; octree: octree meshes for big models, whose\n"
       "triangles are split into cubes of at most 256 and drawn only where a\n"
       "cube is in view (triangles only; with --venue, as their faces name\n"
       "texture slots as stored)"},
      {"lit", nullptr,
       "set the faces' lit flag: lit faces are drawn with GL lighting, but the\n"
       "programs switch no light on, so they show only the ambient light and\n"
       "look nearly black (default: unlit, the texture or colour as it is)"},
      {"shade", nullptr,
       "darken the colour of each face without an image by a fixed light from\n"
       "above (baked, so that an untextured model keeps its shape; faces with\n"
       "an image keep it as it is)"},
      {"scale", "S", "multiply positions by S (default 1), e.g. 0.01 for centimetres"},
      {"fit", "N",
       "scale the model (about its origin) so that the largest side of its\n"
       "bounding box is N units long (instead of --scale)"},
      {"turn", "DEGREES",
       "turn the model about the up axis through its origin, counter-clockwise\n"
       "seen from above (after --fit or --scale)"},
      {"at", "X,Y,Z",
       "move the model's origin to this point of the venue (last); without it\n"
       "the origin stays at the venue's (0, 0, 0). With --on-floor: X,Z (or X,0,Z)"},
      {"on-floor", nullptr,
       "stand the model on the venue's floor: its lowest point at y = 0, where\n"
       "the ice and the court lie (after --fit, --turn and --at's x and z)"},
      {"node", "NAME",
       "read only the node of this name and the nodes under it (venue_export\n"
       "puts each scene file's objects under a node named after the file,\n"
       "e.g. \"Hockey\\Ice.ml\")"},
      {"strict", nullptr,
       "refuse the model when a texture it names has no image (default: a\n"
       "warning, and the material's colour in its place)"},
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
       "list order. An image that another group lists too is not written\n"
       "(the grey stand-in an import wrote for it while missing is); a file\n"
       "replaced before a later file keeps its count of own textures"},
      {"force", nullptr,
       "with --venue: write images that other groups list too (each is named,\n"
       "with the group whose faces change); with --undo: put the files back even\n"
       "where they changed since the import (each is named)"},
      {"undo", nullptr,
       "put back every file the last import into FILE changed (the scene file\n"
       "and each image) as it was, to the byte, and remove the files it made;\n"
       "again for the import before it, and so on. Takes no MODEL, and of the\n"
       "options only --out, --venue and --force"},
      {"memory-limit", "MB",
       "the memory the model reader may take (default 4096); the model is read\n"
       "in a process of its own, which is stopped at this limit"},
      {"time-limit", "S", "the seconds the model reader may take, CPU and wall time (default 120)"},
  };
  // info.details is given the address of this string's characters, so the string is static: a
  // local one would be gone when Info returns. It is a std::string and not a plain literal because
  // kChangeHelp is joined into it.
  static const std::string details =
      "Materials without an image share one palette texture: one texture slot\n"
      "for all their colours, times the colours of their vertices. A face whose\n"
      "corners differ in colour gets a cell of the palette holding its gradient\n"
      "(at most half the palette's 1024 x 1024 texels: past that the smallest\n"
      "such faces show their average colour, and a warning says so). Vertex\n"
      "colours on faces with an image are multiplied into the image when they\n"
      "are one colour over all its faces, else left out with a warning. A model\n"
      "of colours alone needs no --embed. A texture whose sides are not powers of\n"
      "two is written at the power-of-two size the loader would scale it to.\n"
      "\n"
      "Texture references are found as the programs find their data files:\n"
      "backslashes or slashes, letter case ignored, relative to the model's\n"
      "folder. An absolute path (of the machine the model was made on), or one\n"
      "that leaves the model's folder, is looked up by its file name beside the\n"
      "model and in the folders under it. Nothing outside the model's folder\n"
      "tree is read. Assimp's \"$texture_dummy.bmp\" means no image.\n"
      "\n"
      "A model with textures needs --embed, --texture-names or --venue. The file\n"
      "is refused (nothing written) when the model has no faces, more than 1023\n"
      "objects, more textures than the group has images of its own (without\n"
      "--embed) or than the texture table holds (128), or, when it replaces a\n"
      "file that other files of the load list follow, more textures of its own\n"
      "than that file held (their octree and vertex-array faces use texture\n"
      "slots as stored; fewer are padded with grey placeholders); the refusal\n"
      "says what makes room (--force, --embed, or leaving --embed out). With --venue\n"
      "the table's 128 slots are counted over the whole load list: the file is\n"
      "refused when its own textures or its group's images would fall past slot\n"
      "127 after the slots the files before it take, or would push textures of\n"
      "the files after it there; the message says how many would fit.\n"
      "\n"
      "Warnings (standard error) name what will not look as modelled: a texture\n"
      "without an image, --lit, texture coordinates outside 0..1 in hockey\n"
      "(which clamps its images), objects in hockey's leading group (drawn\n"
      "without the depth test), images that other groups list too, vertex\n"
      "colours that cannot be kept, bones that name no node (that mesh is drawn\n"
      "unposed), animations and morph targets (left out: the programs play\n"
      "none).\n"
      "\n"
      "The model and every file it names (buffers, material libraries, images)\n"
      "must be regular files in the model's folder or below it; images are\n"
      "refused from the size in their header when they are larger than the\n"
      "loader takes. Neither --out nor an image may name a file the model is\n"
      "made of (the model, its material library, buffers or images).\n"
      "\n"
      "The scene file and its images are one change of the venue folder (DIR\n"
      "for a scene file of a load list such as DIR/Hockey/Ice.ml, with --venue\n"
      "or without; else the scene file's folder; or the folder above it and\n"
      "the images).\n" +
      std::string(kChangeHelp) +
      "\n"
      "With --add the file must be there and whole. With --venue the file's\n"
      "octree and vertex-array meshes, whose faces name texture slots as stored,\n"
      "are renumbered too; the import is refused when the model's textures\n"
      "would move the slots of such faces in a file after it in the load list\n"
      "(or, without --venue, in the file itself), or when the objects would\n"
      "pass the 1023 a scene takes. The model's objects go after the file's, or\n"
      "just before its last one where that object's kind decides how the\n"
      "file's own textures wrap (clamped after a backdrop, else repeated).\n"
      "\n"
      "Undo: every import keeps the files it replaced in that folder, under\n"
      ".vantor-undo, as one undo step; --undo --out FILE puts the last import\n"
      "into FILE back, and the one before it at the next --undo. A file that\n"
      "changed since the import (by hand, by another tool, or by a later import\n"
      "into another file that wrote the same image) stops the undo, which names\n"
      "it and the import to undo first; --force puts the old files back over it.\n"
      "A folder keeps the last 20 imports and at most 500 MB of old files:\n"
      "each import says what is kept, and which oldest step it let go. An undo\n"
      "itself is not kept: import again to redo.\n"
      "\n"
      "Exit status: 0 written, 1 the model could not be read or written, 2 usage\n"
      "error.\n";
  info.details = details.c_str();
  // No MODEL has to be accepted here, as --undo takes none; Run asks for exactly one when it
  // imports, and Undo refuses any.
  info.minPositional = 0;
  info.maxPositional = 1;
  return info;
}

// Empty parts are kept, so that callers can refuse them: "a,,b" gives "a", "" and "b", and an
// empty text gives one empty part. The result therefore holds one part more than the text has
// commas.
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

// `count` finite numbers separated by commas.
bool ParseNumbers(const std::string& text, size_t count, float* out) {
  // A wrong number of parts returns before `out` is touched, which lets Run try the same text with
  // another count. A bad part further on leaves the numbers before it already written.
  const std::vector<std::string> parts = SplitComma(text);
  if (parts.size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    char* end = nullptr;
    errno = 0;
    out[i] = std::strtof(parts[i].c_str(), &end);
    // An empty part needs its own test: strtof stops at once on its terminator, which looks like a
    // number read to the end. errno catches a value out of float's range, and isfinite the words
    // "inf" and "nan", which strtof accepts.
    if (parts[i].empty() || *end != '\0' || errno != 0 || !std::isfinite(out[i])) return false;
  }
  return true;
}

// The group whose scene file the output names: its last two path components
// against the list's, letter case ignored.
const VenueGroup* GroupFor(const VenueProfile& profile, const std::filesystem::path& out) {
  // DIR/Hockey/Ice.ml becomes "Hockey\Ice.ml", with the backslash the list's own names use. The
  // pointer returned is into profile.loadList; callers take the group's index from its address, so
  // it must be used with the same profile and no copy of it.
  const std::string tail = out.parent_path().filename().string() + "\\" + out.filename().string();
  for (const VenueGroup& group : profile.loadList)
    if (strcasecmp(group.sceneFile, tail.c_str()) == 0) return &group;
  return nullptr;
}

// Stays at slot 0 with no warnings when there is no --venue, since PlanForVenue is then not
// called.
struct ComposeWarnings {
  uint32_t firstObjectSlot = 0;
  std::vector<std::string> warnings;
};

// What the files around the one written decide: the object slot its first
// object takes (the objects of the files before it), and whether its own
// texture count must stay (a file of the list follows it and the file it
// replaces is there).
ComposeWarnings PlanForVenue(const VenueProfile& profile, const VenueGroup& group,
                             ComposeOptions& compose) {
  // Reads the other files of the list from compose.venueRoot, so that must be set and the venue
  // locked before the call. Besides its result it fills laterFiles, laterFileCount and, in one
  // case, keepSectionTextures in `compose`.
  ComposeWarnings out;
  auto path = [&](const VenueGroup& g) {
    return ResolveDataPath((compose.venueRoot + "/" + g.sceneFile).c_str());
  };
  size_t index = 0;
  // The group is found by address, not by name: `group` must be an element of this profile's list,
  // or the loop would run off its end. With 40 and 12 objects in the two files before it, the
  // first slot comes to 52.
  while (&profile.loadList[index] != &group) {
    out.firstObjectSlot += SummariseSceneFile(path(profile.loadList[index])).objects;
    ++index;
  }
  std::vector<std::string> later;
  for (size_t k = index + 1; k < profile.loadList.size(); ++k)
    later.push_back(std::filesystem::path(WithSlashes(profile.loadList[k].sceneFile)).filename());
  // Builds the list as it is read in a sentence: "A", "A and B", "A, B and C".
  for (size_t k = 0; k < later.size(); ++k)
    compose.laterFiles += (k == 0 ? "" : k + 1 == later.size() ? " and " : ", ") + later[k];
  compose.laterFileCount = later.size();
  const SceneFileSummary old = SummariseSceneFile(path(group));
  // With no file after this one, or no file to replace, no later slot can move on account of the
  // old count, so keepSectionTextures is left as it was.
  if (later.empty() || !old.exists) return out;
  if (!old.whole) {
    out.warnings.push_back(std::string(group.sceneFile) +
                           " is there but damaged: its own texture count is unknown, so the "
                           "images of " +
                           compose.laterFiles + " may move");
    return out;
  }
  // The later files' textures begin where this file's end, so a replacement with another count
  // would shift each of them, and faces that name slots as stored would show a different picture.
  compose.keepSectionTextures = static_cast<int>(old.sectionTextures);
  return out;
}

// The first objects of a venue are drawn before the rest, and in hockey
// with the depth test passing always: a model there shows its far faces
// over its near ones wherever they come later in the file.
void WarnOfLeadingGroup(const VenueProfile& profile, uint32_t firstSlot, ImportedModel& model) {
  // Adds to model.notes and prints nothing, so it has to run before the caller prints those notes.
  const uint32_t lead = static_cast<uint32_t>(profile.leadingGroupSize);
  if (profile.leadingDepthFunc != GL_ALWAYS || firstSlot >= lead || model.objects.empty()) return;
  // The range is cut off at the group's end: 10 objects from slot 3 with a leading group of 8 give
  // min(13, 8) - 1 = 7, told as slots 3 to 7. The return above rules out an empty range, where the
  // subtraction would go wrong.
  const uint32_t last = std::min<uint32_t>(firstSlot + model.objects.size(), lead) - 1;
  model.notes.push_back(
      (last == firstSlot
           ? "object slot " + std::to_string(firstSlot) + " is"
           : "object slots " + std::to_string(firstSlot) + " to " + std::to_string(last) + " are") +
      " in " + profile.name + "'s leading group (its first " + std::to_string(lead) +
      " objects), drawn without the depth test: faces later in the file are "
      "painted over nearer ones; import into a later file of the list");
}

// The folder one change of the import locks and keeps its undo step in:
// the scene file's home (its venue's folder for a scene file of a load
// list, with --venue or without, else its own), or the folder above that
// and every image --texture-names names.
std::string ChangedFolder(const std::filesystem::path& out, const ComposeOptions& compose) {
  namespace fs = std::filesystem;
  // With --venue the images go under the venue's folder, which is the home already, so nothing has
  // to be widened. The rest handles --texture-names, whose files may lie elsewhere.
  const std::string home = HomeFolderOf(out);
  if (compose.group) return home;
  std::error_code ec;
  const fs::path folder = fs::absolute(out, ec).lexically_normal().parent_path();
  // Both sides are made absolute and normal before they are compared part by part; otherwise
  // "a/../b" and "b" would count as different folders.
  fs::path common = fs::absolute(home, ec).lexically_normal();
  const fs::path start = common;
  for (const std::string& name : compose.textureNames) {
    // Names are relative to the scene file's folder, as the loader would see them. For a home of
    // /v/levels and the name ../images/a.tga the image's folder is /v/images, and the shared part,
    // /v, becomes the folder to lock. Each further name can only shorten it.
    const fs::path image = (folder / name).lexically_normal().parent_path();
    fs::path shared;
    for (auto a = common.begin(), b = image.begin();
         a != common.end() && b != image.end() && *a == *b; ++a, ++b)
      shared /= *a;
    common = shared;
  }
  // When no image widened it, the home is returned just as HomeFolderOf spelled it, so that
  // imports with and without --texture-names lock and label the same folder by the same text.
  return common == start ? home : common.string();
}

// What a big model adds to a frame, from venue_bench's frame medians on the
// machine docs/venues.md names (llvmpipe): grids of 100,352 and 601,392
// flat-coloured triangles added to hockey's Roof.ml in front of the start
// camera, as polygon meshes and as an octree, against the venue without
// them. Milliseconds per 100,000 triangles drawn, the mean of the two
// grids' rates (6.0 and 5.0; 14.0 and 13.4).
constexpr uint64_t kBigModelTriangles = 50000;
constexpr double kPolygonMsPer100k = 5.5;  // all of them, in every frame
constexpr double kOctreeMsPer100k = 13.7;  // those of the cubes in view

// "frame cost: ..." for a model of `triangles` written as `kind`, or "" below
// the size where it matters.
std::string FrameCostEstimate(uint64_t triangles, ObjectKind kind) {
  // Exactly 50,000 triangles still give no line.
  if (triangles <= kBigModelTriangles) return std::string();
  char text[512];
  // Counts in units of 100,000 triangles, to match the two rates. For 200,000 triangles it is 2.0,
  // which makes 11 ms as polygon meshes and 27.4, printed as 27 ms, as an octree. The share in the
  // second text is the break-even point: 100 * 5.5 / 13.7 is about 40, so an octree costs less
  // when under 40% of the model is in view.
  const double hundreds = static_cast<double>(triangles) / 100000.0;
  if (kind == ObjectKind::kOctreeMesh)
    std::snprintf(text, sizeof text,
                  "frame cost: %llu triangles as an octree: about %.0f ms more per frame with "
                  "all of it in view, less as its cubes leave the view (%.1f ms per 100,000 "
                  "triangles drawn, measured with venue_bench; see docs/venues.md)",
                  static_cast<unsigned long long>(triangles), hundreds * kOctreeMsPer100k,
                  kOctreeMsPer100k);
  else
    std::snprintf(text, sizeof text,
                  "frame cost: %llu triangles, all drawn in every frame: about %.0f ms more per "
                  "frame (%.1f ms per 100,000 triangles, measured with venue_bench; see "
                  "docs/venues.md); --kind octree draws only the cubes in view, at %.1f ms per "
                  "100,000 triangles drawn: less when under %.0f%% of the model is in view",
                  static_cast<unsigned long long>(triangles), hundreds * kPolygonMsPer100k,
                  kPolygonMsPer100k, kOctreeMsPer100k,
                  100.0 * kPolygonMsPer100k / kOctreeMsPer100k);
  return text;
}

// A face with 4 corners is drawn as two triangles, so it counts twice.
uint64_t TrianglesOf(const ImportedModel& model) {
  uint64_t n = 0;
  for (const ImportedObject& object : model.objects)
    for (const ImportedFace& f : object.faces) n += f.cornerCount == 4 ? 2 : 1;
  return n;
}

// Tells from the type code of a file's last object how that file's own textures wrap: clamped
// after either kind of backdrop, else repeated. AddToFile compares the answer for both files to
// choose where the model's objects go.
bool ClampsItsSection(uint32_t lastCode) {
  return lastCode == TypeCode(ObjectKind::kTranslucentBackdrop) ||
         lastCode == TypeCode(ObjectKind::kBackdrop);
}

// --add: the composed objects and textures joined to the file `old`, where
// nothing of it or (with --venue) of the files after it shows another
// picture. `firstSlot` is the object slot of the file's first object.
bool AddToFile(const SceneFileParts& old, const ComposedFile& composed, const ComposeOptions& o,
               uint32_t firstSlot, std::vector<uint8_t>& bytes, std::vector<std::string>& notes,
               ImportedModel& model, std::string& error) {
  // The composed file is taken apart by the same function that the file on disk went through, so
  // JoinSceneFiles gets two sets of parts of one form. All refusals come before the join, and
  // `bytes` is filled at the very end, so a false return leaves it untouched.
  SceneFileParts added;
  if (!SplitSceneFile(composed.writer.Bytes(), added, error)) {
    error = "the objects composed do not read back: " + error;
    return false;
  }
  // The textures that will lengthen the file's own section. When it is 0, because the model's
  // textures were all found there already, no slot moves and both refusals over stored slots are
  // passed by.
  const size_t gained = added.sectionTextures.size();
  const std::string name = o.addToName;
  if (gained > 0) {
    const std::string moved = "; the model's " + tool_args::Counted(gained, "texture") +
                              " would join " + name + "'s own section and move those slots on";
    // A negative textureBase means that the slot where the file's textures start is not known, so
    // stored slot numbers cannot be renumbered. With a known base the loop does not run, and
    // JoinSceneFiles is given the base for that work.
    for (size_t i = 0; i < old.objects.size() && o.textureBase < 0; ++i)
      if (!old.objects[i].storedSlots.empty()) {
        error = "object " + std::to_string(i) + " of " + name + " (\"" + old.objects[i].name +
                "\") names texture slots as stored (an octree or vertex-array mesh)" + moved +
                ", and without --venue the slot the file's textures start at is unknown. Give "
                "--venue, or give the model textures that are already there";
        return false;
      }
  }
  // Scene slots are counted over the whole load list with --venue: 52 objects before the file, 30
  // in it, 5 added and 100 after it make 187. Without --venue firstSlot is 0 and the total is that
  // of this file alone.
  uint64_t total = firstSlot + old.objects.size() + added.objects.size();
  if (o.group) {
    const auto& list = o.profile->loadList;
    // Starts just behind the group's own file, whose index is found from its address in the list.
    for (size_t k = static_cast<size_t>(o.group - list.data()) + 1; k < list.size(); ++k) {
      const SceneFileSummary later =
          SummariseSceneFile(ResolveDataPath((o.venueRoot + "/" + list[k].sceneFile).c_str()));
      total += later.objects;
      // The later file's textures start where this one's end, and that file is not rewritten here:
      // its stored numbers would stay while its textures moved on by `gained` slots.
      if (gained > 0 && later.storedSlotObjects > 0) {
        error = std::string(list[k].sceneFile) + ", after " + name +
                " in the load list, holds objects whose faces name texture slots as stored "
                "(octree or vertex-array meshes); the model's " +
                tool_args::Counted(gained, "texture") + " would join " + name +
                "'s own section and move those slots on. Add the model to " + list[k].sceneFile +
                " or a file after it, or give the model textures that are already there";
        return false;
      }
    }
  }
  if (total > SceneFileComposer::kMaxObjects) {
    error = "the scene would hold " + std::to_string(total) + " objects with the model's " +
            std::to_string(added.objects.size()) + (o.group ? " (over the whole load list)" : "") +
            "; it takes at most " + std::to_string(SceneFileComposer::kMaxObjects);
    return false;
  }
  // The last object read decides whether the file's own textures clamp or
  // repeat: it stays last when the model's last object would decide
  // otherwise.
  const bool beforeLast = !old.objects.empty() && ClampsItsSection(old.objects.back().code) !=
                                                      ClampsItsSection(added.objects.back().code);
  if (beforeLast)
    notes.push_back("the model's objects go before \"" + old.objects.back().name + "\", " + name +
                    "'s last object, which stays last so that the file's own textures stay " +
                    (ClampsItsSection(old.objects.back().code) ? "clamped" : "repeated"));
  if (o.group) {
    // The slot of the model's first object: for a file of 5 objects that starts at slot 10 it is
    // 15 when the model goes last, and 14 when it goes before the file's last object.
    const uint32_t at =
        firstSlot + static_cast<uint32_t>(old.objects.size() - (beforeLast ? 1 : 0));
    WarnOfLeadingGroup(*o.profile, at, model);
  }
  constexpr float kSlack = 1e-3f;  // exporters write 1.0000001 for 1
  // Looks at the model's own coordinates, before any wrapping, since clamping shows only where
  // they leave 0 to 1.
  const bool outside = std::any_of(model.objects.begin(), model.objects.end(), [&](const auto& m) {
    return std::any_of(m.vertices.begin(), m.vertices.end(), [&](const ImportedVertex& v) {
      return std::min(v.u, v.v) < -kSlack || std::max(v.u, v.v) > 1 + kSlack;
    });
  });
  // Asking the old file's last object is enough: if it clamps, it either stays last or is followed
  // by a model whose last object clamps as well, so the joined section is clamped in both cases.
  if (gained > 0 && outside && !old.objects.empty() && ClampsItsSection(old.objects.back().code))
    model.notes.push_back(name +
                          "'s own textures are clamped (its last object is a backdrop): "
                          "the model's textures show only their edge where its texture "
                          "coordinates leave 0..1");
  bytes = JoinSceneFiles(old, added, beforeLast, o.textureBase);
  return true;
}

}  // namespace

// venue_import --undo --out FILE: the last import into FILE put back.
int Undo(const tool_args::Arguments& args, const std::string& out) {
  if (!args.Positional().empty())
    return args.UsageError("--undo takes no MODEL: it puts back the last import into --out");
  // These options shape a new import and would be silently lost here, so each is refused by name.
  // --venue and --force are left out of the list because an undo takes them. A new import option
  // belongs in this list too.
  for (const char* name :
       {"add", "kind", "lit", "shade", "scale", "fit", "turn", "at", "on-floor", "node", "strict",
        "up", "embed", "texture-names", "memory-limit", "time-limit"})
    if (args.Has(name))
      return args.UsageError("--undo puts back the last import as it was: --" + std::string(name) +
                             " has nothing to do there");
  std::vector<std::string> lines, warnings;
  std::string error;
  // --force is handed on as evenIfChanged: without it a file changed since the import makes the
  // undo fail, with it the old file goes over the change and a warning names it.
  if (!UndoLastImport(out, args.Has("force"), lines, warnings, error)) return args.Fail(error);
  for (const std::string& warning : warnings) args.Warn(warning);
  for (const std::string& line : lines) std::printf("%s\n", tool_args::Escaped(line).c_str());
  return tool_args::kExitOk;
}

// Runs in stages whose order matters: options are checked first, then leftovers are settled, the
// folder is locked, the venue is planned, the model is read and composed, the slots are checked,
// and only then is anything written. A failure at any stage before the commit returns with the
// reason and no file put in place.
static int Run(tool_args::Arguments& args, int argc, char** argv) {
  if (!args.Parse(argc, argv)) return args.ExitCode();
  std::string out, kind = "polygon", up = "y", venue;
  // --out and --venue are read ahead of the other options because the undo needs them, and it
  // leaves before the rest are looked at.
  if (!args.Required("out") || !args.NonEmpty("out", out)) return tool_args::kExitUsage;
  if (args.Has("venue") && !args.Choice("venue", {"hockey", "basketball"}, venue))
    return tool_args::kExitUsage;
  if (args.Has("undo")) {
    // For an undo --venue serves only as a check that FILE belongs to that load list; Undo itself
    // is not told of it.
    if (!venue.empty() && !GroupFor(venue == "hockey" ? HockeyProfile() : BasketballProfile(),
                                    std::filesystem::path(out)))
      return args.UsageError("--out " + out + " is not a scene file of the " + venue +
                             " load list");
    return Undo(args, out);
  }
  if (args.Positional().size() != 1) return args.UsageError("give the MODEL to import");
  if (!args.Required("out") || !args.NonEmpty("out", out) ||
      !args.Choice("kind", {"polygon", "fading", "mesh", "octree"}, kind) ||
      !args.Choice("up", {"y", "z"}, up) || !args.Choice("venue", {"hockey", "basketball"}, venue))
    return tool_args::kExitUsage;
  ModelReadOptions read;
  read.zUp = up == "z";
  read.node = args.Value("node");
  read.strict = args.Has("strict");
  if (args.Has("scale") && args.Has("fit"))
    return args.UsageError("--scale and --fit both give the size; give one");
  ModelPlacement place;
  // Within this loop `out` is the address of the number to fill and hides the --out path of the
  // same name.
  for (auto [name, out, positive] :
       {std::tuple<const char*, float*, bool>{"scale", &read.scale, true},
        {"fit", &place.fit, true},
        {"turn", &place.turnDegrees, false}}) {
    if (!args.Has(name)) continue;
    const std::string text = args.Value(name);
    // Scale and fit must be above 0, while a turn may be 0 or negative: "--turn -90" is taken and
    // "--scale 0" is refused.
    if (!ParseNumbers(text, 1, out) || (positive && *out <= 0))
      return args.UsageError("--" + std::string(name) + ": \"" + text + "\" is not a" +
                             (positive ? " positive" : "") + " number");
  }
  place.onFloor = args.Has("on-floor");
  if (args.Has("at")) {
    float at[3];
    const std::string text = args.Value("at");
    // Two numbers are tried first, and only with --on-floor: "3,4" gives x = 3 and z = 4 with y =
    // 0. "3,0,4" falls through to the next branch and means the same, while "3,2,4" is refused
    // there because its height would be ignored.
    if (place.onFloor && ParseNumbers(text, 2, at)) {
      place.at = Vec3(at[0], 0, at[1]);
    } else if (ParseNumbers(text, 3, at)) {
      if (place.onFloor && at[1] != 0)
        return args.UsageError("--at " + text +
                               ": --on-floor gives the height, so the y of --at would be lost; "
                               "give --at X,Z");
      place.at = Vec3(at[0], at[1], at[2]);
    } else {
      return args.UsageError("--at: \"" + text + "\" is not X,Y,Z" +
                             (place.onFloor ? " or X,Z" : ""));
    }
  }
  ComposeOptions compose;
  // Choice has already limited the word to four, so the last branch can only be "mesh".
  compose.kind = kind == "polygon"  ? ObjectKind::kPolygonMesh
                 : kind == "fading" ? ObjectKind::kFadingMesh
                 : kind == "octree" ? ObjectKind::kOctreeMesh
                                    : ObjectKind::kOutlinedMesh;
  compose.lit = args.Has("lit");
  if (compose.lit && args.Has("shade"))
    return args.UsageError("--lit and --shade both light the faces; give one");
  compose.embed = args.Has("embed");
  if (args.Has("texture-names")) {
    compose.textureNames = SplitComma(args.Value("texture-names"));
    // A stray comma, as in "A.tga,,B.tga", leaves an empty part, which would name the folder and
    // no file.
    for (const std::string& name : compose.textureNames)
      if (name.empty()) return args.UsageError("--texture-names: an empty name");
  }
  if (!venue.empty() && !compose.textureNames.empty())
    return args.UsageError("--venue and --texture-names both say where textures go; give one");
  const bool adding = args.Has("add");
  if (adding && !compose.textureNames.empty())
    return args.UsageError(
        "--add puts the model's textures into the file's own section, where the file's "
        "images stay as they are: leave out --texture-names");
  const std::filesystem::path outPath(out);
  if (!venue.empty()) {
    // compose keeps the address of the profile and a pointer into its list long after this block
    // ends, so the profile must be an object that outlasts the run, and `profile` must stay a
    // reference, not become a copy.
    const VenueProfile& profile = venue == "hockey" ? HockeyProfile() : BasketballProfile();
    compose.group = GroupFor(profile, outPath);
    if (!compose.group) {
      std::string names;
      for (const VenueGroup& g : profile.loadList)
        names += std::string(names.empty() ? "" : ", ") + g.sceneFile;
      return args.UsageError("--out " + out + " is not a scene file of the " + venue +
                             " load list (" + names + ")");
    }
    // Two levels up from DIR/Hockey/Ice.ml is DIR. For plain Hockey/Ice.ml that leaves an empty
    // text, which would turn the paths built from it into absolute ones ("/Hockey..."), so "."
    // stands in for it.
    compose.venueRoot = outPath.parent_path().parent_path().string();
    if (compose.venueRoot.empty()) compose.venueRoot = ".";
    compose.profile = &profile;
    compose.force = args.Has("force");
  }
  ModelReaderLimits limits;
  // Both start from the values ModelReaderLimits holds, which remain in force when the option is
  // not given.
  long memory = static_cast<long>(limits.memoryMegabytes), seconds = limits.seconds;
  if (!args.Int("memory-limit", 64, 1L << 20, memory) || !args.Int("time-limit", 1, 86400, seconds))
    return tool_args::kExitUsage;
  limits.memoryMegabytes = static_cast<uint64_t>(memory);
  limits.seconds = static_cast<unsigned>(seconds);
  // Megabytes become bytes: 4096 shifted by 20 is 4,294,967,296. No one file may be larger than
  // the memory the reader is given.
  read.maxFileBytes = limits.memoryMegabytes << 20;

  const std::string model = args.Positional()[0];
  if (const std::string problem = tool_args::FileProblem(model); !problem.empty())
    return args.Fail(model + ": " + problem);
  // Tested before anything is locked or read. The images' paths are not known until the file is
  // composed, so they get the same test just before they are written.
  if (io::SameFile(model, out))
    return args.Fail("--out " + out + " names the model itself; give another file");
  // What an interrupted change left beside the model (an export's) is
  // settled before it is read; then the venue is locked from the plan (its
  // other files are read for it) to the commit. The files the model is
  // made of are kept from being written over (the model reader hands them
  // back); the old files of the venue are what the change replaces.
  std::string error;
  TransactionOptions changeOptions;
  changeOptions.onWait = [&](const std::string& message) { args.Warn(message); };
  if (!SettleAround(model, error, changeOptions.onWait)) return args.Fail(error);
  // What the import replaces is kept as an undo step of the folder.
  const std::string changed = ChangedFolder(outPath, compose);
  changeOptions.keepAsUndoStep = ImportLabel(changed, outPath);
  // Held by pointer so that the lock can be let go before Run ends, while an early return still
  // destroys it.
  auto change = std::make_unique<VenueTransaction>();
  if (!change->Begin(changed, error, changeOptions)) return args.Fail(error);
  ComposeWarnings venueNotes;
  if (compose.group) venueNotes = PlanForVenue(*compose.profile, *compose.group, compose);
  // The slot the file's textures start at, for faces that name slots as
  // stored (octrees): after the files before it, as they are on disk.
  if (compose.group) {
    // The base depends on the files before this one, so it can be taken now, before the model's
    // own texture count is known. A file of the list whose objects do not all load counts with no
    // textures of its own.
    const LoadListOnDisk disk = ReadLoadListSlots(*compose.profile, compose.venueRoot);
    const size_t index = static_cast<size_t>(compose.group - compose.profile->loadList.data());
    compose.textureBase = PlaceGroups(disk.own, disk.readable)[index].base;
  }
  // The file the model joins, read whole under the lock.
  SceneFileParts old;
  if (adding) {
    std::error_code ec;
    // Asked separately so that a missing file gets its own advice; a damaged one is reported by
    // the read below.
    if (!std::filesystem::exists(outPath, ec))
      return args.Fail("--add: " + out + " is not there to add to; leave out --add to write it");
    if (!ReadSceneFileParts(out, limits.memoryMegabytes << 20, old, error))
      return args.Fail(out + ": " + error +
                       "; --add keeps the file's records as they are, so it must be whole "
                       "(without --add the import replaces it)");
    // compose points at `old` from here on, so `old` must stay in place and unchanged until the
    // file is composed and joined.
    compose.addTo = &old;
    compose.addToName = compose.group ? compose.group->sceneFile : outPath.filename().string();
    // Its own section grows where the later files' slots allow it (checked
    // below), whatever count it had.
    compose.keepSectionTextures = -1;
    // The one warning PlanForVenue gives is about a damaged old file, and this file has just been
    // read whole. firstObjectSlot is kept, as AddToFile needs it.
    venueNotes.warnings.clear();
  }
  ImportedModel imported;
  if (!ReadModelApart(model, read, limits, imported, error)) return args.Fail(model + ": " + error);
  // Placing comes before the bounds are taken, so that the size and position printed are those in
  // the venue and not the modelling tool's.
  if (!PlaceModel(imported, place, error)) return args.Fail(model + ": " + error);
  const std::string placed = PlacementText(BoundsOf(imported));
  // When adding, the model does not start at the file's first slot; AddToFile gives this warning
  // itself once it knows where the objects go.
  if (compose.group && !adding)
    WarnOfLeadingGroup(*compose.profile, venueNotes.firstObjectSlot, imported);
  // Runs before the textures are scaled and composed, because it may put a palette texture in
  // place of the single colours, and that texture has to pass through both steps like any other.
  const PaletteResult palette = GatherColours(imported, args.Has("shade"));
  if (palette.unshadedFaces > 0)
    imported.notes.push_back("--shade: " + std::to_string(palette.unshadedFaces) +
                             " faces with an image keep it unshaded");
  if (compose.lit)
    imported.notes.push_back(
        "--lit: the programs switch no light on, so lit faces show only the ambient light "
        "(nearly black); --shade bakes a fixed light into the colours instead");
  // Printed before composing, so that the user sees what was left out of the model even when the
  // import is refused further down.
  for (const std::string& note : imported.notes) args.Warn(note);
  std::vector<std::string> scaled;
  ScaleToPowersOfTwo(imported, scaled);

  std::string folder = outPath.parent_path().string();
  if (folder.empty()) folder = ".";
  ComposedFile composed;
  for (const std::string& warning : venueNotes.warnings) args.Warn(warning);
  if (!SceneFileComposer::Compose(imported, compose, folder, composed, error))
    return args.Fail(model + ": " + error);
  std::vector<uint8_t> bytes;
  // Counts what the finished file will hold of its own: 3 textures composed and 10 already in the
  // section make 13 when adding, and 3 when replacing.
  size_t ownTextures = composed.writer.textures.size();
  if (adding) {
    std::vector<std::string> addNotes;
    // AddToFile adds its own notes to the same list, so without this the loop below would print
    // the earlier ones twice.
    imported.notes.clear();  // said above
    if (!AddToFile(old, composed, compose, venueNotes.firstObjectSlot, bytes, addNotes, imported,
                   error))
      return args.Fail(model + ": " + error);
    for (const std::string& note : imported.notes) args.Warn(note);
    composed.notes.insert(composed.notes.end(), addNotes.begin(), addNotes.end());
    ownTextures += old.sectionTextures.size();
  } else {
    bytes = composed.writer.Bytes();
  }
  if (compose.group) {
    // The table's 128 slots are the whole load list's: the files before this
    // one take theirs first, the files after it keep theirs.
    std::vector<std::string> written;
    // These images are not on disk yet, so the slot check is told of them by path and counts them
    // as loadable.
    for (const TargaOutput& image : composed.images) written.push_back(image.path);
    // The list is read from disk again here, still under the lock and with nothing written, so it
    // shows the venue as it was before the import.
    const std::string past = SlotsPastTheTable(
        *compose.profile, static_cast<size_t>(compose.group - compose.profile->loadList.data()),
        ReadLoadListSlots(*compose.profile, compose.venueRoot), static_cast<int>(ownTextures),
        written);
    if (!past.empty()) return args.Fail(model + ": " + past);
  }
  for (const std::string& warning : composed.warnings) args.Warn(warning);
  // Every file complete before any is put in place.
  for (const TargaOutput& image : composed.images) {
    // The model reader guards the files the model names; this guards the model file against an
    // image name that leads back to it.
    if (io::SameFile(model, image.path))
      return args.Fail(image.path + " would be written over the model itself");
    if (!change->Write(image.path, TargaOutputBytes(image), error)) return args.Fail(error);
  }
  // The scene file is handed over last and the commit runs only if that worked, so a failed write
  // leaves the venue's files as they were.
  if (!change->Write(out, bytes, error) || !change->Commit(error)) return args.Fail(error);
  change.reset();  // the lock let go: the undo steps are kept in bounds under their own
  const std::vector<std::string> undo = KeepImportsInBounds(changed, outPath);
  using tool_args::Counted;
  // Neither text ends its line: the palette's share may follow in brackets, and the line break is
  // printed after it.
  if (adding)
    std::printf(
        "%s: %s added to the %u there, %s added to its own %zu", tool_args::Escaped(out).c_str(),
        Counted(composed.writer.objectCount, "object").c_str(),
        static_cast<unsigned>(old.objects.size()),
        Counted(composed.writer.textures.size(), "texture").c_str(), old.sectionTextures.size());
  else
    std::printf("%s: %s, %s in the file, %s written", tool_args::Escaped(out).c_str(),
                Counted(composed.writer.objectCount, "object").c_str(),
                Counted(composed.writer.textures.size(), "texture").c_str(),
                Counted(composed.images.size(), "image").c_str());
  if (palette.colours + palette.gradients > 0) {
    std::string cells = palette.colours > 0 ? Counted(palette.colours, "colour") : "";
    // Gives "12 colours", "3 colour gradients" or both joined by "and"; the outer test makes sure
    // that at least one part is there.
    if (palette.gradients > 0)
      cells += (cells.empty() ? "" : " and ") + Counted(palette.gradients, "colour gradient");
    std::printf(" (%s in one palette texture)", cells.c_str());
  }
  std::printf("\n");
  if (!placed.empty()) std::printf("  %s\n", placed.c_str());
  for (const std::string& note : scaled) std::printf("  %s\n", tool_args::Escaped(note).c_str());
  for (const std::string& note : composed.notes)
    std::printf("  %s\n", tool_args::Escaped(note).c_str());
  // Counts the imported model's triangles alone, so with --add the estimate is what the model adds
  // to a frame and leaves out the objects that were there.
  if (const std::string cost = FrameCostEstimate(TrianglesOf(imported), compose.kind);
      !cost.empty())
    std::printf("  %s\n", cost.c_str());
  for (const std::string& line : undo) std::printf("  %s\n", tool_args::Escaped(line).c_str());
  return tool_args::kExitOk;
}

int main(int argc, char** argv) {
  // Built outside the guarded call because both RunGuarded and Run work on the same Arguments, and
  // Run's result becomes the exit status through the lambda.
  tool_args::Arguments args(Info());
  return tool_args::RunGuarded(args, [&] { return Run(args, argc, argv); });
}
