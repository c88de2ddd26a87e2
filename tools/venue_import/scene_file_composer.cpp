#include "tools/venue_import/scene_file_composer.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "scene/scene.h"
#include "scene/targa.h"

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

std::string DiskPath(std::string listPath) {
  std::replace(listPath.begin(), listPath.end(), '\\', '/');
  return listPath;
}

// The textures made from images (not from a material's colour).
size_t ImageCount(const ImportedModel& model) {
  return static_cast<size_t>(std::count_if(model.textures.begin(), model.textures.end(),
                                           [](const ImportedTexture& t) { return !t.fromColour; }));
}

// Where each texture's slot lies within the file's numbering.
struct SlotPlan {
  std::vector<int32_t> slot;       // per texture
  std::vector<uint32_t> embedded;  // textures of the file's own section, in order
};

bool PlanSlots(const ImportedModel& model, const ComposeOptions& o, const std::string& folder,
               SlotPlan& plan, ComposedFile& out, std::string& error) {
  const size_t n = model.textures.size();
  plan.slot.assign(n, -1);
  if (n == 0) return true;
  if (o.group) {
    const std::vector<const char*>& images = o.group->targaFiles;
    std::vector<bool> taken(images.size(), false);
    std::vector<int32_t> position(n, -1);
    for (size_t t = 0; t < n; ++t)
      for (size_t j = 0; j < images.size() && !model.textures[t].fromColour; ++j)
        if (!taken[j] &&
            strcasecmp(Stem(images[j]).c_str(), Stem(model.textures[t].name).c_str()) == 0) {
          position[t] = static_cast<int32_t>(j);
          taken[j] = true;
          break;
        }
    for (size_t t = 0; t < n; ++t) {
      if (position[t] >= 0) continue;
      if (o.embed || model.textures[t].fromColour) {
        plan.embedded.push_back(static_cast<uint32_t>(t));
        continue;
      }
      const auto free = std::find(taken.begin(), taken.end(), false);
      if (free == taken.end()) {
        error = "texture \"" + model.textures[t].name + "\" has no slot left: the group of " +
                o.group->sceneFile + " lists " + std::to_string(images.size()) +
                " images and the model uses " + std::to_string(ImageCount(model)) +
                " textures (give --embed to put the rest into the file)";
        return false;
      }
      *free = true;
      position[t] = static_cast<int32_t>(free - taken.begin());
    }
    // An image the group lists that is not on disk would take no slot and
    // move every later image of the group down one: the unused ones that
    // are missing get a grey stand-in.
    for (size_t j = 0; j < images.size(); ++j) {
      const std::filesystem::path path = std::filesystem::path(o.venueRoot) / DiskPath(images[j]);
      std::error_code ec;
      const bool used =
          std::find(position.begin(), position.end(), static_cast<int32_t>(j)) != position.end();
      if (used || std::filesystem::exists(path, ec)) continue;
      if (std::any_of(out.images.begin(), out.images.end(),
                      [&](const TargaOutput& t) { return t.path == path.string(); }))
        continue;
      RgbaImage grey;
      grey.width = grey.height = 2;
      grey.rgba.assign(16, 128);
      out.images.push_back({path.string(), grey});
      out.notes.push_back(std::string(images[j]) +
                          ": not used by the model and missing, written grey");
    }
    const int32_t e = static_cast<int32_t>(plan.embedded.size());
    for (size_t k = 0; k < plan.embedded.size(); ++k)
      plan.slot[plan.embedded[k]] = static_cast<int32_t>(k);
    for (size_t t = 0; t < n; ++t) {
      if (position[t] < 0) continue;
      plan.slot[t] = e + position[t];
      const std::string path =
          (std::filesystem::path(o.venueRoot) / DiskPath(images[position[t]])).string();
      out.images.push_back({path, model.textures[t].image});
      out.notes.push_back("texture \"" + model.textures[t].name + "\" -> " + images[position[t]]);
    }
    return true;
  }
  // Without a group: a material's colour goes into the file; images go to
  // the files --texture-names gives, in order, or with --embed into the file.
  std::vector<uint32_t> imageTextures;
  for (size_t t = 0; t < n; ++t) {
    if (model.textures[t].fromColour || (o.embed && o.textureNames.empty()))
      plan.embedded.push_back(static_cast<uint32_t>(t));
    else
      imageTextures.push_back(static_cast<uint32_t>(t));
  }
  for (size_t k = 0; k < plan.embedded.size(); ++k)
    plan.slot[plan.embedded[k]] = static_cast<int32_t>(k);
  if (imageTextures.empty()) return true;
  if (o.textureNames.empty()) {
    error = "the model uses " + std::to_string(imageTextures.size()) +
            " textures: give --embed, --texture-names or --venue to say where they go";
    return false;
  }
  if (o.textureNames.size() < imageTextures.size()) {
    error = "the model uses " + std::to_string(imageTextures.size()) +
            " textures but --texture-names gives " + std::to_string(o.textureNames.size()) +
            " names";
    return false;
  }
  // The Targa images follow the file's own textures in its numbering.
  const int32_t e = static_cast<int32_t>(plan.embedded.size());
  for (size_t k = 0; k < imageTextures.size(); ++k) {
    const uint32_t t = imageTextures[k];
    plan.slot[t] = e + static_cast<int32_t>(k);
    out.images.push_back(
        {(std::filesystem::path(folder) / o.textureNames[k]).string(), model.textures[t].image});
    out.notes.push_back("texture \"" + model.textures[t].name + "\" -> " + o.textureNames[k]);
  }
  return true;
}

TextureData SectionTexture(const RgbaImage& image) {
  TextureData t;
  t.width = image.width;
  t.height = image.height;
  t.alpha = image.alpha ? 1 : 0;
  t.environment = 1;  // modulate: lighting and fades still reach the texture
  const size_t pixels = static_cast<size_t>(image.width) * image.height;
  t.pixels.reserve(pixels * (image.alpha ? 4 : 3));
  for (size_t i = 0; i < pixels; ++i)
    for (int c = 0; c < (image.alpha ? 4 : 3); ++c) t.pixels.push_back(image.rgba[4 * i + c]);
  return t;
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

}  // namespace

bool SceneFileComposer::Compose(const ImportedModel& model, const ComposeOptions& o,
                                const std::string& folder, ComposedFile& out, std::string& error) {
  if (model.objects.empty()) {
    error = "the model holds no faces (no triangles or quads) to write";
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
  if (plan.embedded.size() + out.images.size() > static_cast<size_t>(Scene::kTextureSlots)) {
    error = "the model needs " + std::to_string(plan.embedded.size() + out.images.size()) +
            " textures; the texture table holds " + std::to_string(Scene::kTextureSlots);
    return false;
  }
  for (uint32_t t : plan.embedded)
    out.writer.textures.push_back(SectionTexture(model.textures[t].image));

  const bool polygon = o.kindCode == 16;
  for (const ImportedObject& object : model.objects) {
    if (object.vertices.size() > 0xFFFFFFFFull || object.faces.size() > 0xFFFFFFFFull) {
      error = "object \"" + object.name + "\" has more vertices or faces than 32-bit indices reach";
      return false;
    }
    MeshData m;
    m.name = object.name;
    for (const ImportedVertex& v : object.vertices) {
      if (polygon) {
        m.vertices.push_back(v.position);
        m.normals.push_back(v.normal);
        m.texCoords.push_back({v.u, 1.0f - v.v});
      } else {
        m.vertices.push_back(Vec3(v.position.x, v.position.y, -v.position.z));
        m.normals.push_back(Vec3(v.normal.x, v.normal.y, -v.normal.z));
        m.texCoords.push_back({v.u, v.v});
      }
    }
    SetBounds(m);
    const uint32_t lit = o.lit ? 1 : 0;
    if (polygon) {
      std::vector<PolygonFace> faces;
      for (const ImportedFace& f : object.faces) {
        // Counter-clockwise a, b, c (, d) becomes clockwise a, (d,) c, b.
        std::vector<uint32_t> corners = {f.corner[0]};
        for (uint32_t k = f.cornerCount - 1; k >= 1; --k) corners.push_back(f.corner[k]);
        PolygonFace face = MakePolygonFace(f.cornerCount, corners, corners, plan.slot[f.texture]);
        face.lit = lit;
        face.twoSided = f.twoSided ? 1 : 0;
        faces.push_back(face);
      }
      AddPolygonMesh(out.writer, m, faces);
    } else {
      for (const ImportedFace& f : object.faces)
        for (uint32_t k = 1; k + 1 < f.cornerCount; ++k) {
          const uint32_t a = f.corner[0], b = f.corner[k], c = f.corner[k + 1];
          Face face = MakeFace(a, c, b, a, c, b, plan.slot[f.texture]);
          face.lit = lit;
          face.twoSided = f.twoSided ? 1 : 0;
          m.faces.push_back(face);
        }
      // A fading mesh fades with the eye's distance in z from its position:
      // the middle of the mesh as drawn.
      if (o.kindCode == 1) m.position = Vec3(m.sphereCentre.x, m.sphereCentre.y, -m.sphereCentre.z);
      out.writer.AddMesh(o.kindCode, m);
    }
  }
  return true;
}
