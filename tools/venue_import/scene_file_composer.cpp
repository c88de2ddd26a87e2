#include "tools/venue_import/scene_file_composer.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "files/data_path.h"
#include "images/targa.h"
#include "render/vector_math.h"
#include "scene/scene.h"
#include "tools/common/section_texture.h"
#include "tools/common/tool_args.h"
#include "tools/venue_import/group_room.h"
#include "tools/venue_import/targa_output.h"

namespace {

std::string BaseName(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A file name without its folder and extension, for matching a texture
// ("PCIce.png", "PCIce.tga") with an image of the load list.
std::string Stem(const std::string& name) {
  const std::string base = BaseName(name);
  const size_t dot = base.rfind('.');
  const bool extension = dot != std::string::npos && dot > 0 && base.size() - dot <= 5 &&
                         base.find(' ', dot) == std::string::npos;
  return extension ? base.substr(0, dot) : base;
}

// "3 textures", with the palette named when there is one: colours count as
// one texture, not one each.
std::string TextureCount(const ImportedModel& model) {
  const size_t n = model.textures.size();
  std::string out = tool_args::Counted(n, "texture");
  for (const ImportedTexture& t : model.textures)
    if (t.paletteColours > 0)
      out += std::string(n == 1 ? " (the palette of " : " (one of them the palette of ") +
             tool_args::Counted(t.paletteColours, "colour") + ")";
  return out;
}

// The 2 x 2 grey image that stands in for a texture the file must count
// but has no picture for: a group image that is missing, a slot of the
// file's own section kept for the files after it.
RgbaImage GreyStandIn() {
  RgbaImage grey;
  grey.width = grey.height = 2;
  grey.rgba.assign(16, 128);
  return grey;
}

// Where each texture's slot lies within the file's numbering.
struct SlotPlan {
  std::vector<int32_t> slot;       // per texture
  std::vector<uint32_t> embedded;  // textures of the file's own section, in order
  size_t padding = 0;              // placeholders after them in the section
  std::vector<bool> targa;         // per texture: written as one of the group's images
  std::vector<bool> named;         // per texture: named like one of the group's images
};

bool SameName(const char* a, const char* b) {
  return strcasecmp(WithSlashes(a).c_str(), WithSlashes(b).c_str()) == 0;
}

// "a, b and c".
std::string Listed(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i)
    out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return out;
}

// The group's images as slots of the file: which texture each name shows,
// which names another group lists too (those keep their image unless
// forced), and the stand-ins for missing images, so that no slot moves.
bool PlanGroupSlots(const ImportedModel& model, const ComposeOptions& o, SlotPlan& plan,
                    ComposedFile& out, std::string& error) {
  const size_t n = model.textures.size();
  const std::vector<const char*>& images = o.group->targaFiles;
  // The scene file of another group that lists the same name, per image.
  std::vector<std::string> sharedWith(images.size());
  if (o.profile)
    for (size_t j = 0; j < images.size(); ++j)
      for (const VenueGroup& other : o.profile->loadList) {
        if (&other == o.group || !sharedWith[j].empty()) continue;
        for (const char* name : other.targaFiles)
          if (SameName(name, images[j])) {
            sharedWith[j] = other.sceneFile;
            break;
          }
      }
  // A name listed twice in the group is one file: taking it takes every
  // slot of that name.
  std::vector<bool> taken(images.size(), false);
  auto take = [&](size_t j) {
    for (size_t k = 0; k < images.size(); ++k)
      if (SameName(images[k], images[j])) taken[k] = true;
  };
  // Only an image that is there is kept: writing a missing one takes
  // nothing from the other group (the warning below still names it). The
  // grey stand-in an import writes for a missing image counts as missing:
  // it only holds the slot until an import brings the picture of its name.
  std::vector<bool> kept(images.size(), false), standIn(images.size(), false);
  for (size_t j = 0; j < images.size(); ++j) {
    if (sharedWith[j].empty()) continue;
    const std::string path = ResolveDataPath((o.venueRoot + "/" + images[j]).c_str());
    std::error_code ec;
    standIn[j] = TargaFileHolds(path, GreyStandIn());
    kept[j] = !o.force && !standIn[j] && std::filesystem::exists(path, ec);
  }
  auto writable = [&](size_t j) { return !taken[j] && !kept[j]; };
  std::vector<bool> unchanged(images.size(), false);  // kept, and holding the texture already
  std::vector<int32_t> position(n, -1);
  for (size_t t = 0; t < n; ++t)
    for (size_t j = 0; j < images.size(); ++j) {
      if (taken[j] || strcasecmp(Stem(images[j]).c_str(), Stem(model.textures[t].name).c_str()))
        continue;
      // The same image already there under a shared name: taking its slot
      // changes nothing for the other group.
      const std::string path = ResolveDataPath((o.venueRoot + "/" + images[j]).c_str());
      plan.named[t] = true;
      if (kept[j] && TargaFileHolds(path, model.textures[t].image)) {
        position[t] = static_cast<int32_t>(j);
        unchanged[j] = true;
        take(j);
        break;
      }
      if (!writable(j)) {
        out.warnings.push_back("texture \"" + model.textures[t].name + "\" is named like " +
                               images[j] + ", which the group of " + sharedWith[j] +
                               " lists too: that image is kept, the texture takes a free slot "
                               "(--force writes it)");
        break;
      }
      position[t] = static_cast<int32_t>(j);
      take(j);
      break;
    }
  // What is left for the textures not named like an image, for a refusal
  // to say what would make room.
  GroupRoom room;
  room.file = o.group->sceneFile;
  room.laterFiles = o.laterFiles;
  room.laterFileCount = o.laterFileCount;
  room.keepOwn = o.keepSectionTextures;
  room.embed = o.embed;
  room.force = o.force;
  for (size_t t = 0; t < n; ++t) (position[t] >= 0 ? room.named : room.others) += 1;
  for (size_t j = 0; j < images.size(); ++j) {
    bool first = true;
    for (size_t m = 0; m < j; ++m) first = first && !SameName(images[m], images[j]);
    if (!first || taken[j]) continue;
    if (writable(j)) ++room.freeImages;
    if (kept[j]) room.shared.push_back(BaseName(images[j]) + " (" + sharedWith[j] + ")");
  }
  for (size_t t = 0; t < n; ++t) {
    if (position[t] >= 0) continue;
    if (o.embed) {
      plan.embedded.push_back(static_cast<uint32_t>(t));
      continue;
    }
    size_t j = 0;
    while (j < images.size() && !writable(j)) ++j;
    if (j == images.size()) {
      std::vector<std::string> shared, names;
      for (size_t k = 0; k < images.size(); ++k) {
        bool first = true;
        for (size_t m = 0; m < k; ++m) first = first && !SameName(images[m], images[k]);
        if (!first) continue;
        names.push_back(images[k]);
        if (kept[k]) shared.push_back(BaseName(images[k]) + " (" + sharedWith[k] + ")");
      }
      error = "texture \"" + model.textures[t].name + "\" has no slot left: the group of " +
              o.group->sceneFile + " lists " + tool_args::Counted(images.size(), "image") +
              " under " + tool_args::Counted(names.size(), "name");
      if (!shared.empty())
        error += ", of which " + Listed(shared) +
                 (shared.size() == 1 ? " is listed by another group too and is not written"
                                     : " are listed by other groups too and are not written");
      error += "; the model uses " + TextureCount(model) + ". " + WhatMakesRoom(room);
      return false;
    }
    position[t] = static_cast<int32_t>(j);
    take(j);
  }

  // The file's own section: the embedded textures, then placeholders up to
  // the count the replaced file had, when later files rely on it.
  size_t section = plan.embedded.size();
  if (o.keepSectionTextures >= 0) {
    const size_t keep = static_cast<size_t>(o.keepSectionTextures);
    if (section > keep) {
      error = "the model needs " + tool_args::Counted(section, "texture") + " in " +
              o.group->sceneFile + "'s own section (those not named like the group's images), " +
              "but the file it replaces holds " + std::to_string(keep) + ", and " + o.laterFiles +
              (o.laterFileCount == 1 ? " follows" : " follow") +
              " it: their faces that use texture slots as stored (octree and "
              "vertex-array meshes) would show other images. " +
              WhatMakesRoom(room);
      return false;
    }
    if (section < keep)
      out.notes.push_back(tool_args::Counted(keep - section, "placeholder texture") +
                          (keep - section == 1 ? " keeps the " : " keep the ") +
                          tool_args::Counted(keep, "slot") + " " + o.group->sceneFile +
                          " had in its own section, so that faces of " + o.laterFiles +
                          " that use slots as stored keep their images");
    plan.padding = keep - section;
    section = keep;
  }

  // An image the group lists that is not on disk would take no slot and
  // move every later image of the group down one: the unused ones that are
  // missing get a grey stand-in.
  for (size_t j = 0; j < images.size(); ++j) {
    const std::string path = ResolveDataPath((o.venueRoot + "/" + images[j]).c_str());
    std::error_code ec;
    // A name listed twice is used when the texture took either listing.
    const bool used = std::any_of(position.begin(), position.end(), [&](int32_t k) {
      return k >= 0 && SameName(images[static_cast<size_t>(k)], images[j]);
    });
    if (used || std::filesystem::exists(path, ec)) continue;
    if (std::any_of(out.images.begin(), out.images.end(),
                    [&](const TargaOutput& t) { return t.path == path; }))
      continue;
    out.images.push_back({path, GreyStandIn()});
    out.notes.push_back(std::string(images[j]) +
                        ": not used by the model and missing, written grey");
  }
  for (size_t k = 0; k < plan.embedded.size(); ++k)
    plan.slot[plan.embedded[k]] = static_cast<int32_t>(k);
  for (size_t t = 0; t < n; ++t) {
    if (position[t] < 0) continue;
    const size_t j = static_cast<size_t>(position[t]);
    plan.slot[t] = static_cast<int32_t>(section + j);
    plan.targa[t] = true;
    out.notes.push_back("texture \"" + model.textures[t].name + "\" -> " + images[j] +
                        (unchanged[j] ? " (already there)" : ""));
    if (unchanged[j]) continue;
    const std::string path = ResolveDataPath((o.venueRoot + "/" + images[j]).c_str());
    out.images.push_back({path, model.textures[t].image});
    if (!sharedWith[j].empty())
      out.warnings.push_back(std::string(o.force ? "--force: " : "") + images[j] +
                             " is listed by the group of " + sharedWith[j] +
                             " too: its faces there show \"" + model.textures[t].name + "\" now" +
                             (standIn[j] ? " (in place of the grey stand-in)" : ""));
  }
  return true;
}

bool SameTexture(const TextureData& a, const TextureData& b) {
  return a.width == b.width && a.height == b.height && a.alpha == b.alpha &&
         a.environment == b.environment && a.pixels == b.pixels;
}

// The model's textures where a file they join has room: after its own
// section's textures, unless one of them or one of its group's images on
// disk already shows the same picture. The group's images stay as they
// are: the file's faces show them.
bool PlanAddedSlots(const ImportedModel& model, const ComposeOptions& o, SlotPlan& plan,
                    ComposedFile& out, std::string& error) {
  const std::vector<TextureData>& there = o.addTo->sectionTextures;
  const size_t n = model.textures.size();
  std::vector<int32_t> image(n, -1);
  for (size_t t = 0; t < n; ++t) {
    const TextureData mine = SectionTexture(model.textures[t].image);
    const auto same = std::find_if(there.begin(), there.end(),
                                   [&](const TextureData& d) { return SameTexture(d, mine); });
    if (same != there.end()) {
      plan.slot[t] = static_cast<int32_t>(same - there.begin());
      out.notes.push_back("texture \"" + model.textures[t].name + "\" -> " + o.addToName +
                          "'s own texture " + std::to_string(plan.slot[t]) + " (already there)");
      continue;
    }
    for (size_t j = 0; o.group && j < o.group->targaFiles.size() && image[t] < 0; ++j) {
      const std::string path =
          ResolveDataPath((o.venueRoot + "/" + o.group->targaFiles[j]).c_str());
      if (TargaFileHolds(path, model.textures[t].image)) image[t] = static_cast<int32_t>(j);
    }
    if (image[t] < 0) plan.embedded.push_back(static_cast<uint32_t>(t));
  }
  const size_t section = there.size() + plan.embedded.size();
  if (section > static_cast<size_t>(Scene::kTextureSlots)) {
    error = o.addToName + " holds " + tool_args::Counted(there.size(), "texture") +
            " of its own, and the model adds " +
            tool_args::Counted(plan.embedded.size(), "texture") + "; the texture table holds " +
            std::to_string(Scene::kTextureSlots);
    return false;
  }
  for (size_t k = 0; k < plan.embedded.size(); ++k) {
    const uint32_t t = plan.embedded[k];
    plan.slot[t] = static_cast<int32_t>(there.size() + k);
    out.notes.push_back("texture \"" + model.textures[t].name + "\" -> " + o.addToName +
                        "'s own texture " + std::to_string(plan.slot[t]) + " (added)");
  }
  for (size_t t = 0; t < n; ++t) {
    if (image[t] < 0) continue;
    plan.slot[t] = static_cast<int32_t>(section + static_cast<size_t>(image[t]));
    plan.targa[t] = true;
    out.notes.push_back("texture \"" + model.textures[t].name + "\" -> " +
                        o.group->targaFiles[static_cast<size_t>(image[t])] + " (already there)");
  }
  return true;
}

bool PlanSlots(const ImportedModel& model, const ComposeOptions& o, const std::string& folder,
               SlotPlan& plan, ComposedFile& out, std::string& error) {
  const size_t n = model.textures.size();
  plan.slot.assign(n, -1);
  plan.targa.assign(n, false);
  plan.named.assign(n, false);
  if (o.addTo) return PlanAddedSlots(model, o, plan, out, error);
  if (o.group) return PlanGroupSlots(model, o, plan, out, error);
  if (n == 0) return true;
  if (!o.textureNames.empty()) {
    if (o.textureNames.size() < n) {
      error = "the model uses " + TextureCount(model) + " but --texture-names gives " +
              std::to_string(o.textureNames.size()) + " names";
      return false;
    }
    for (size_t t = 0; t < n; ++t) {
      plan.slot[t] = static_cast<int32_t>(t);
      out.images.push_back(
          {(std::filesystem::path(folder) / o.textureNames[t]).string(), model.textures[t].image});
      out.notes.push_back("texture \"" + model.textures[t].name + "\" -> " + o.textureNames[t]);
    }
    return true;
  }
  // A model of colours alone has nothing to name: its palette goes into the
  // file.
  const bool coloursOnly = n == 1 && model.textures[0].paletteColours > 0;
  if (!o.embed && !coloursOnly) {
    error = "the model uses " + TextureCount(model) +
            ": give --embed, --texture-names or --venue to say where they go";
    return false;
  }
  for (size_t t = 0; t < n; ++t) {
    plan.slot[t] = static_cast<int32_t>(t);
    plan.embedded.push_back(static_cast<uint32_t>(t));
  }
  return true;
}

// What makes texture t, one of the group's images, repeat: the file's own
// section, where --embed puts the textures not named like an image, when
// the section may grow; else a larger image.
std::string WhatRepeats(const ImportedModel& model, const ComposeOptions& o, const SlotPlan& plan,
                        size_t t) {
  const std::string larger =
      "repeat the image into a larger power-of-two image and scale the coordinates";
  if (o.addTo) return larger;
  size_t embedded = plan.embedded.size();
  for (size_t k = 0; k < model.textures.size(); ++k)
    embedded += plan.targa[k] && !plan.named[k] && !o.embed ? 1 : 0;
  if (o.keepSectionTextures >= 0 && embedded > static_cast<size_t>(o.keepSectionTextures))
    return "--embed cannot help here: " + std::string(o.group->sceneFile) +
           "'s own section must keep its " +
           tool_args::Counted(static_cast<size_t>(o.keepSectionTextures), "texture") + ", as " +
           o.laterFiles + (o.laterFileCount == 1 ? " follows" : " follow") + " it; " + larger;
  if (plan.named[t])
    return "a texture named like one of the group's images takes that image's slot, even with "
           "--embed: rename it in the model and give --embed to put it into the file, where "
           "it repeats; or " +
           larger;
  return "--embed puts textures into the file, where they repeat; or " + larger;
}

// A venue that clamps its Targa images shows only their edge texels where
// texture coordinates leave 0..1: say so for each texture that does.
void WarnOfClamping(const ImportedModel& model, const ComposeOptions& o, const SlotPlan& plan,
                    ComposedFile& out) {
  if (!o.profile || o.profile->targaClamp != 1) return;
  constexpr float kSlack = 1e-3f;  // exporters write 1.0000001 for 1
  for (size_t t = 0; t < model.textures.size(); ++t) {
    if (!plan.targa[t]) continue;
    float lo = 0, hi = 1;
    for (const ImportedObject& object : model.objects)
      for (const ImportedFace& f : object.faces) {
        if (f.texture != t) continue;
        for (uint32_t k = 0; k < f.cornerCount; ++k) {
          const ImportedVertex& v = object.vertices[f.corner[k]];
          lo = std::min({lo, v.u, v.v});
          hi = std::max({hi, v.u, v.v});
        }
      }
    if (lo >= -kSlack && hi <= 1 + kSlack) continue;
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g", lo, hi);
    out.warnings.push_back("texture \"" + model.textures[t].name +
                           "\": its texture coordinates run from " + range + ", but " +
                           o.profile->name +
                           " clamps its Targa images, so only their edge shows outside 0..1 (" +
                           WhatRepeats(model, o, plan, t) + ")");
  }
}

void SetBounds(MeshData& m) {
  Vec3 lo = m.vertices[0], hi = m.vertices[0];
  for (const Vec3& v : m.vertices) {
    lo = Vec3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
    hi = Vec3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
  }
  m.boundsMin = lo;
  m.boundsMax = hi;
  m.sphereCentre = Vec3((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
  float r2 = 0;
  for (const Vec3& v : m.vertices) {
    const float dx = v.x - m.sphereCentre.x, dy = v.y - m.sphereCentre.y,
                dz = v.z - m.sphereCentre.z;
    r2 = std::max(r2, dx * dx + dy * dy + dz * dz);
  }
  m.sphereRadius = std::sqrt(r2);
}

// The kind an exported object is written back as: the kinds whose triangles
// the export gives where they are drawn and that draw them as stored (the
// octree and the articulated mesh in its pose) become polygon meshes.
ObjectKind WrittenKind(uint32_t exportedCode) {
  const KindInfo* exported = KindOfCode(exportedCode);
  switch (exported ? exported->kind : ObjectKind::kNone) {
    case ObjectKind::kOutlinedMesh:
    case ObjectKind::kFadingMesh:
    case ObjectKind::kTranslucentBackdrop:
    case ObjectKind::kBackdrop:
    case ObjectKind::kFadingPanel:
    case ObjectKind::kMarker:
    case ObjectKind::kPointListSet: return exported->kind;
    default: return ObjectKind::kPolygonMesh;
  }
}

bool IsBackdrop(ObjectKind kind) {
  return kind == ObjectKind::kTranslucentBackdrop || kind == ObjectKind::kBackdrop;
}

// Where a mesh kind's draw puts the stored vertices: a fading panel moves
// them by its position, a backdrop turns them by its pose and moves them by
// the pose's position plus the eye's x and z.
DrawPlacement PlacementOf(ObjectKind kind, const NodeExtras& x) {
  DrawPlacement p;
  // Turned also by the identity, as the importer has always stored them (the
  // product can give +0 where a plain copy keeps -0).
  p.turned = true;
  if (!x.present) return p;
  if (kind == ObjectKind::kFadingPanel) p.offset = x.position;
  if (IsBackdrop(kind)) {
    p.rotation = x.rotation;
    p.offset = Vec3(x.eye.x + x.position.x, x.position.y, x.eye.z + x.position.z);
  }
  return p;
}

}  // namespace

bool SceneFileComposer::Compose(const ImportedModel& model, const ComposeOptions& o,
                                const std::string& folder, ComposedFile& out, std::string& error) {
  if (model.objects.empty()) {
    error = "the model holds no faces (no triangles or quads) to write";
    return false;
  }
  if (o.kind == ObjectKind::kOctreeMesh && o.textureBase < 0 && !model.textures.empty()) {
    error =
        "--kind octree: an octree's faces name texture slots as stored, not counted from the "
        "file's first texture, so the import must know where the file's textures start in "
        "the texture table: give --venue (and a file of its load list)";
    return false;
  }
  if (model.objects.size() > kMaxObjects) {
    error = "the model holds " + std::to_string(model.objects.size()) +
            " objects; a scene takes at most " + std::to_string(kMaxObjects);
    return false;
  }
  for (const ImportedTexture& t : model.textures)
    if (!ImageCodec::FitsTheLoader(t.image.width, t.image.height)) {
      error = "texture \"" + t.name + "\" is " + std::to_string(t.image.width) + " x " +
              std::to_string(t.image.height) +
              " pixels; the loader takes at most 256 MiB of pixels (8192 x 8192 at 32 bits)";
      return false;
    }
  SlotPlan plan;
  if (!PlanSlots(model, o, folder, plan, out, error)) return false;
  WarnOfClamping(model, o, plan, out);
  const size_t slots = plan.embedded.size() + plan.padding + out.images.size();
  if (slots > static_cast<size_t>(Scene::kTextureSlots)) {
    error = "the model needs " + tool_args::Counted(slots, "texture") +
            "; the texture table holds " + std::to_string(Scene::kTextureSlots);
    return false;
  }
  for (uint32_t t : plan.embedded)
    out.writer.textures.push_back(SectionTexture(model.textures[t].image));
  for (size_t k = 0; k < plan.padding; ++k)
    out.writer.textures.push_back(SectionTexture(GreyStandIn()));

  for (const ImportedObject& object : model.objects) {
    const NodeExtras& x = object.extras;
    const ObjectKind kind = x.present ? WrittenKind(x.kindCode) : o.kind;
    if (kind == ObjectKind::kMarker) {
      out.writer.AddMarker(object.name, x.position);
      continue;
    }
    if (kind == ObjectKind::kPointListSet) {
      AddPointListSet(out.writer, object.name, x.position, x.pointLists);
      continue;
    }
    const bool polygon = kind == ObjectKind::kPolygonMesh;
    const bool octree = kind == ObjectKind::kOctreeMesh;
    if (object.vertices.size() > 0xFFFFFFFFull || object.faces.size() > 0xFFFFFFFFull) {
      error = "object \"" + object.name + "\" has more vertices or faces than 32-bit indices reach";
      return false;
    }
    // The model's corners where the kind is to draw them, its faces
    // counter-clockwise and its v up, as modelling tools give them.
    DrawnShape shape;
    shape.texOrigin = DrawnShape::TexOrigin::kBottomRow;
    shape.winding = DrawnShape::Winding::kCounterClockwise;
    for (const ImportedVertex& v : object.vertices) {
      shape.positions.push_back(v.position);
      shape.normals.push_back(v.normal);
      shape.texCoords.push_back({v.u, v.v});
    }
    const bool lit = x.present ? x.lit : o.lit;
    for (const ImportedFace& f : object.faces) {
      ShapeFace face;
      face.corners = f.cornerCount;
      for (int k = 0; k < 4; ++k) face.v[k] = f.corner[k];
      // An octree's faces name their slots as stored: the file's base added.
      face.textureSlot = plan.slot[f.texture] + (octree ? o.textureBase : 0);
      face.twoSided = f.twoSided;
      face.lit = lit;
      shape.faces.push_back(face);
    }
    MeshData m;
    m.name = object.name;
    if (octree) {
      OctreeMeshData tree = OctreeRecordFromDrawn(shape, kOctreeLeafTriangles);
      tree.name = object.name;
      ByteWriter w;
      WriteOctreeRecord(w, tree);
      out.writer.AddObject(ObjectKind::kOctreeMesh, w.bytes);
    } else if (polygon) {
      std::vector<PolygonFace> faces;
      PolygonRecordFromDrawn(shape, m, faces);
      SetBounds(m);
      AddPolygonMesh(out.writer, m, faces);
    } else {
      MeshRecordFromDrawn(shape, PlacementOf(kind, x), m);
      SetBounds(m);
      // A fading mesh fades with the eye's distance in z from its position:
      // the middle of the mesh as drawn, unless the export said where.
      const bool fading = kind == ObjectKind::kFadingMesh;
      if (fading) m.position = Vec3(m.sphereCentre.x, m.sphereCentre.y, -m.sphereCentre.z);
      if (x.present && (fading || IsBackdrop(kind) || kind == ObjectKind::kFadingPanel))
        m.position = x.position;
      if (x.present && IsBackdrop(kind)) m.rotation = x.rotation;
      out.writer.AddMesh(kind, m);
    }
  }
  return true;
}
