#include "tools/venue_import/colour_palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace {

constexpr uint32_t kCell = 4;  // texels per side of a colour's cell

using Colour = std::array<uint8_t, 4>;

uint32_t PowerOfTwoAtLeast(uint32_t n) {
  uint32_t p = 1;
  while (p < n) p *= 2;
  return p;
}

// The face's normal by Newell's method: the sum over its edges, so that a
// quad that is not quite flat still gets the normal of its average plane.
Vec3 FaceNormal(const ImportedObject& o, const ImportedFace& f) {
  Vec3 n(0, 0, 0);
  for (uint32_t k = 0; k < f.cornerCount; ++k) {
    const Vec3& a = o.vertices[f.corner[k]].position;
    const Vec3& b = o.vertices[f.corner[(k + 1) % f.cornerCount]].position;
    n = Vec3(n.x + (a.y - b.y) * (a.z + b.z), n.y + (a.z - b.z) * (a.x + b.x),
             n.z + (a.x - b.x) * (a.y + b.y));
  }
  const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  return length > 0 ? Vec3(n.x / length, n.y / length, n.z / length) : Vec3(0, 1, 0);
}

// A third of the colour stays in full shade; the rest follows the cosine to
// the light, in 16 steps so that the flat parts of a model share cells.
Colour Shaded(const Colour& c, const Vec3& normal, bool twoSided) {
  const Vec3 l = ShadeLightDirection();
  float cosine = normal.x * l.x + normal.y * l.y + normal.z * l.z;
  if (twoSided) cosine = std::fabs(cosine);
  const float step = std::round(std::max(cosine, 0.0f) * 16) / 16;
  const float factor = 1.0f / 3 + 2.0f / 3 * step;
  Colour out = c;
  for (int i = 0; i < 3; ++i) out[i] = static_cast<uint8_t>(std::lround(c[i] * factor));
  return out;
}

}  // namespace

Vec3 ShadeLightDirection() {
  const float x = -0.3f, y = 0.9f, z = 0.3f;
  const float length = std::sqrt(x * x + y * y + z * z);
  return Vec3(x / length, y / length, z / length);
}

PaletteResult GatherColours(ImportedModel& model, bool shade) {
  PaletteResult result;
  std::map<Colour, uint32_t> cellOf;
  std::vector<Colour> cells;
  // Per object: the cell of each face, or -1 for a face with an image.
  std::vector<std::vector<int64_t>> faceCell(model.objects.size());
  for (size_t o = 0; o < model.objects.size(); ++o) {
    const ImportedObject& object = model.objects[o];
    for (const ImportedFace& f : object.faces) {
      const ImportedTexture& t = model.textures[f.texture];
      if (!t.colour) {
        faceCell[o].push_back(-1);
        if (shade) ++result.unshadedFaces;
        continue;
      }
      Colour c = {t.image.rgba[0], t.image.rgba[1], t.image.rgba[2], t.image.rgba[3]};
      if (shade) {
        c = Shaded(c, FaceNormal(object, f), f.twoSided);
        ++result.shadedFaces;
      }
      const auto [it, added] = cellOf.emplace(c, static_cast<uint32_t>(cells.size()));
      if (added) cells.push_back(c);
      faceCell[o].push_back(it->second);
    }
  }
  if (cells.empty()) return result;
  result.colours = cells.size();

  // Cells fill rows of a power-of-two texture, so the loaders' mipmaps need
  // no rescale that would blur one cell into the next.
  const uint32_t columns =
      PowerOfTwoAtLeast(static_cast<uint32_t>(std::ceil(std::sqrt(double(cells.size())))));
  const uint32_t rows =
      PowerOfTwoAtLeast(static_cast<uint32_t>((cells.size() + columns - 1) / columns));
  ImportedTexture palette;
  palette.name = "colours";
  palette.paletteColours = cells.size();
  palette.image.width = columns * kCell;
  palette.image.height = rows * kCell;
  palette.image.alpha = false;
  palette.image.rgba.assign(size_t{palette.image.width} * palette.image.height * 4, 255);
  for (size_t i = 0; i < cells.size(); ++i) {
    const uint32_t x0 = static_cast<uint32_t>(i % columns) * kCell;
    const uint32_t y0 = static_cast<uint32_t>(i / columns) * kCell;
    for (uint32_t y = y0; y < y0 + kCell; ++y)
      for (uint32_t x = x0; x < x0 + kCell; ++x)
        std::copy(cells[i].begin(), cells[i].end(),
                  &palette.image.rgba[(size_t{y} * palette.image.width + x) * 4]);
  }
  // The centre of a cell, v up (v = 0 at the image's bottom row).
  auto centre = [&](uint32_t cell, float& u, float& v) {
    u = (float((cell % columns) * kCell) + kCell / 2.0f) / float(palette.image.width);
    v = 1.0f - (float((cell / columns) * kCell) + kCell / 2.0f) / float(palette.image.height);
  };

  // The textures in order of first use again, the palette where the first
  // colour was; the vertices of coloured faces copied with the cell's centre.
  std::vector<ImportedTexture> textures;
  std::map<uint32_t, uint32_t> newIndex;  // old texture index -> new
  int64_t paletteIndex = -1;
  for (size_t o = 0; o < model.objects.size(); ++o) {
    ImportedObject& object = model.objects[o];
    std::vector<ImportedVertex> vertices;
    std::map<std::pair<uint32_t, int64_t>, uint32_t> vertexOf;  // (old vertex, cell) -> new
    for (size_t i = 0; i < object.faces.size(); ++i) {
      ImportedFace& f = object.faces[i];
      const int64_t cell = faceCell[o][i];
      for (uint32_t k = 0; k < f.cornerCount; ++k) {
        const auto key = std::make_pair(f.corner[k], cell);
        auto found = vertexOf.find(key);
        if (found == vertexOf.end()) {
          ImportedVertex v = object.vertices[f.corner[k]];
          if (cell >= 0) centre(static_cast<uint32_t>(cell), v.u, v.v);
          found = vertexOf.emplace(key, static_cast<uint32_t>(vertices.size())).first;
          vertices.push_back(v);
        }
        f.corner[k] = found->second;
      }
      if (cell >= 0) {
        if (paletteIndex < 0) {
          paletteIndex = static_cast<int64_t>(textures.size());
          textures.push_back(palette);
        }
        f.texture = static_cast<uint32_t>(paletteIndex);
      } else {
        const auto [it, added] =
            newIndex.emplace(f.texture, static_cast<uint32_t>(textures.size()));
        if (added) textures.push_back(std::move(model.textures[f.texture]));
        f.texture = it->second;
      }
    }
    object.vertices = std::move(vertices);
  }
  model.textures = std::move(textures);
  return result;
}
