#include "tools/venue_import/colour_palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "tools/common/tool_args.h"

namespace {

constexpr uint32_t kCell = 4;  // texels per side of a cell
constexpr size_t kMaxCells = kPaletteCellsPerSide * kPaletteCellsPerSide;
// Gradients take at most half the palette, so that the faces of one
// colour always find room.
constexpr size_t kMaxGradients = kMaxCells / 2;

using Colour = std::array<uint8_t, 4>;

uint32_t PowerOfTwoAtLeast(uint32_t n) {
  uint32_t p = 1;
  while (p < n) p *= 2;
  return p;
}

uint8_t Byte(float x) {
  return static_cast<uint8_t>(std::lround(std::clamp(x, 0.0f, 255.0f)));
}

// The face's normal by Newell's method: the sum over its edges, so that a
// quad that is not quite flat still gets the normal of its average plane.
// Its length is twice the face's area.
Vec3 NewellSum(const ImportedObject& o, const ImportedFace& f) {
  Vec3 n(0, 0, 0);
  for (uint32_t k = 0; k < f.cornerCount; ++k) {
    const Vec3& a = o.vertices[f.corner[k]].position;
    const Vec3& b = o.vertices[f.corner[(k + 1) % f.cornerCount]].position;
    n = Vec3(n.x + (a.y - b.y) * (a.z + b.z), n.y + (a.z - b.z) * (a.x + b.x),
             n.z + (a.x - b.x) * (a.y + b.y));
  }
  return n;
}

float Length(const Vec3& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vec3 FaceNormal(const ImportedObject& o, const ImportedFace& f) {
  const Vec3 n = NewellSum(o, f);
  const float length = Length(n);
  return length > 0 ? Vec3(n.x / length, n.y / length, n.z / length) : Vec3(0, 1, 0);
}

// A third of the colour stays in full shade; the rest follows the cosine to
// the light, in 16 steps so that the flat parts of a model share cells.
float ShadeFactor(const Vec3& normal, bool twoSided) {
  const Vec3 l = ShadeLightDirection();
  float cosine = normal.x * l.x + normal.y * l.y + normal.z * l.z;
  if (twoSided) cosine = std::fabs(cosine);
  const float step = std::round(std::max(cosine, 0.0f) * 16) / 16;
  return 1.0f / 3 + 2.0f / 3 * step;
}

// Corner k's colour: the material's times the vertex's, alpha left opaque.
Colour CornerColour(const uint8_t* material, const ImportedVertex& v, float factor) {
  return {Byte(material[0] * v.r * factor), Byte(material[1] * v.g * factor),
          Byte(material[2] * v.b * factor), 255};
}

// What a face shows: its image, one colour, or a gradient of its own.
struct Paint {
  enum Kind { kImage, kFlat, kGradient } kind = kImage;
  Colour corner[4] = {};
  float priority = 0;  // a gradient's claim on the palette: area times contrast
  int64_t cell = -1;
};

Colour Average(const Paint& p, uint32_t corners) {
  int sum[3] = {0, 0, 0};
  for (uint32_t k = 0; k < corners; ++k)
    for (int c = 0; c < 3; ++c) sum[c] += p.corner[k][c];
  Colour out = {0, 0, 0, 255};
  for (int c = 0; c < 3; ++c)
    out[c] = static_cast<uint8_t>((sum[c] + static_cast<int>(corners) / 2) / corners);
  return out;
}

// Where corner k of a face with a gradient lies in its cell, in texels from
// the cell's top left: the centres of the cell's corner texels, a
// triangle's over three of them.
void CornerInCell(uint32_t corners, uint32_t k, float& x, float& y) {
  static const float kSquare[4][2] = {{0.5f, 0.5f}, {3.5f, 0.5f}, {3.5f, 3.5f}, {0.5f, 3.5f}};
  static const float kTriangle[3][2] = {{0.5f, 0.5f}, {3.5f, 0.5f}, {0.5f, 3.5f}};
  x = corners == 4 ? kSquare[k][0] : kTriangle[k][0];
  y = corners == 4 ? kSquare[k][1] : kTriangle[k][1];
}

// The gradient's texel (x, y) of the cell: for a triangle the plane through
// its corners' colours, for a quad the bilinear blend of its four; each
// texel centre's colour, so that the linear filter between the corner
// texels gives back the colour between the corners.
Colour GradientTexel(const Paint& p, uint32_t corners, uint32_t x, uint32_t y) {
  const float s = x / 3.0f, t = y / 3.0f;
  Colour out = {0, 0, 0, 255};
  for (int c = 0; c < 3; ++c) {
    const float c0 = p.corner[0][c], c1 = p.corner[1][c], c2 = p.corner[2][c];
    const float value = corners == 4 ? (1 - s) * (1 - t) * c0 + s * (1 - t) * c1 + s * t * c2 +
                                           (1 - s) * t * p.corner[3][c]
                                     : c0 + (c1 - c0) * s + (c2 - c0) * t;
    out[c] = Byte(value);
  }
  return out;
}

// Vertex colours on faces that show an image: one colour over all of an
// image's faces is multiplied into the image; otherwise they are left out.
void TintImages(ImportedModel& model, std::vector<std::string>& notes) {
  const size_t n = model.textures.size();
  std::vector<std::set<Colour>> tints(n);
  std::vector<size_t> varying(n, 0), faces(n, 0);
  for (const ImportedObject& o : model.objects)
    for (const ImportedFace& f : o.faces) {
      if (model.textures[f.texture].colour) continue;
      const uint8_t white[3] = {255, 255, 255};
      const Colour first = CornerColour(white, o.vertices[f.corner[0]], 1);
      bool same = true;
      for (uint32_t k = 1; k < f.cornerCount; ++k)
        same = same && CornerColour(white, o.vertices[f.corner[k]], 1) == first;
      ++faces[f.texture];
      if (same)
        tints[f.texture].insert(first);
      else
        ++varying[f.texture];
    }
  const Colour white = {255, 255, 255, 255};
  for (size_t t = 0; t < n; ++t) {
    if (varying[t] == 0 && tints[t].size() == 1 && *tints[t].begin() != white) {
      const Colour tint = *tints[t].begin();
      std::vector<uint8_t>& rgba = model.textures[t].image.rgba;
      for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c)
          rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * tint[c] + 127) / 255);
      continue;
    }
    if (varying[t] == 0 && tints[t].size() <= 1) continue;
    notes.push_back("vertex colours of " + tool_args::Counted(faces[t], "face") +
                    " with the image \"" + model.textures[t].name +
                    "\" are left out: they differ " +
                    (varying[t] > 0 ? "across faces" : "from face to face") +
                    ", and a face shows its image as it is (bake them into the image in the "
                    "modelling tool to keep them)");
  }
}

}  // namespace

Vec3 ShadeLightDirection() {
  const float x = -0.3f, y = 0.9f, z = 0.3f;
  const float length = std::sqrt(x * x + y * y + z * z);
  return Vec3(x / length, y / length, z / length);
}

PaletteResult GatherColours(ImportedModel& model, bool shade) {
  PaletteResult result;
  TintImages(model, model.notes);
  size_t translucent = 0;
  for (const ImportedObject& o : model.objects)
    for (const ImportedVertex& v : o.vertices) translucent += v.a < 1 ? 1 : 0;

  // What each face shows.
  std::vector<std::vector<Paint>> paint(model.objects.size());
  std::vector<Paint*> gradients;
  for (size_t o = 0; o < model.objects.size(); ++o) {
    const ImportedObject& object = model.objects[o];
    paint[o].resize(object.faces.size());
    for (size_t i = 0; i < object.faces.size(); ++i) {
      const ImportedFace& f = object.faces[i];
      const ImportedTexture& t = model.textures[f.texture];
      Paint& p = paint[o][i];
      if (!t.colour) {
        if (shade) ++result.unshadedFaces;
        continue;
      }
      const float factor = shade ? ShadeFactor(FaceNormal(object, f), f.twoSided) : 1;
      if (shade) ++result.shadedFaces;
      int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
      for (uint32_t k = 0; k < f.cornerCount; ++k) {
        p.corner[k] = CornerColour(t.image.rgba.data(), object.vertices[f.corner[k]], factor);
        for (int c = 0; c < 3; ++c) {
          lo[c] = std::min<int>(lo[c], p.corner[k][c]);
          hi[c] = std::max<int>(hi[c], p.corner[k][c]);
        }
      }
      const int contrast = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
      p.kind = contrast == 0 ? Paint::kFlat : Paint::kGradient;
      if (p.kind == Paint::kGradient) {
        p.priority = Length(NewellSum(object, f)) * static_cast<float>(contrast);
        gradients.push_back(&p);
      }
    }
  }

  // The largest gradients keep theirs; past the palette's room the rest
  // show their average colour.
  std::stable_sort(gradients.begin(), gradients.end(),
                   [](const Paint* a, const Paint* b) { return a->priority > b->priority; });
  const size_t averaged = gradients.size() > kMaxGradients ? gradients.size() - kMaxGradients : 0;
  for (size_t g = kMaxGradients; g < gradients.size(); ++g) gradients[g]->kind = Paint::kFlat;

  // The cells of one colour, in order of first use, rounded to fewer steps
  // while they do not fit.
  const size_t gradientCells = gradients.size() - averaged;
  int dropBits = 0;
  auto rounded = [&](Colour c) {
    for (int i = 0; i < 3; ++i)
      c[i] = static_cast<uint8_t>(
          std::min(255, ((c[i] >> dropBits) << dropBits) + (1 << dropBits) / 2));
    return c;
  };
  std::map<Colour, int64_t> flatCell;
  std::vector<Colour> flatColours;
  for (;;) {
    flatCell.clear();
    flatColours.clear();
    for (size_t o = 0; o < paint.size(); ++o)
      for (size_t i = 0; i < paint[o].size(); ++i) {
        const Paint& p = paint[o][i];
        if (p.kind != Paint::kFlat) continue;
        const Colour c = rounded(Average(p, model.objects[o].faces[i].cornerCount));
        if (flatCell.emplace(c, static_cast<int64_t>(flatColours.size())).second)
          flatColours.push_back(c);
      }
    if (flatColours.size() + gradientCells <= kMaxCells || dropBits == 7) break;
    ++dropBits;
  }
  const size_t cells = flatColours.size() + gradientCells;
  if (cells == 0) return result;
  result.colours = flatColours.size();
  result.gradients = gradientCells;
  if (averaged > 0)
    model.notes.push_back(
        std::to_string(averaged) + " of the " + std::to_string(gradients.size()) +
        " faces whose corners differ in colour show their average colour: the palette holds the "
        "gradients of the " +
        std::to_string(gradientCells) + " largest");
  if (dropBits > 0)
    model.notes.push_back("the model's colours are rounded to " + std::to_string(256 >> dropBits) +
                          " steps a channel so that they fit the palette (" +
                          std::to_string(kPaletteCellsPerSide * kCell) + " x " +
                          std::to_string(kPaletteCellsPerSide * kCell) + " texels)");
  if (translucent > 0)
    model.notes.push_back("vertex alpha is left out (" +
                          tool_args::Counted(translucent, "vertex", "vertices") +
                          " below 1): the faces are drawn opaque");

  // Cells fill rows of a power-of-two texture, so the loaders' mipmaps need
  // no rescale that would blur one cell into the next: the colours first,
  // then the gradients.
  const uint32_t columns =
      PowerOfTwoAtLeast(static_cast<uint32_t>(std::ceil(std::sqrt(double(cells)))));
  const uint32_t rows = PowerOfTwoAtLeast(static_cast<uint32_t>((cells + columns - 1) / columns));
  ImportedTexture palette;
  palette.name = "colours";
  palette.paletteColours = cells;
  palette.image.width = columns * kCell;
  palette.image.height = rows * kCell;
  palette.image.alpha = false;
  palette.image.rgba.assign(size_t{palette.image.width} * palette.image.height * 4, 255);
  auto texel = [&](size_t cell, uint32_t x, uint32_t y) {
    const uint32_t x0 = static_cast<uint32_t>(cell % columns) * kCell;
    const uint32_t y0 = static_cast<uint32_t>(cell / columns) * kCell;
    return &palette.image.rgba[(size_t{y0 + y} * palette.image.width + x0 + x) * 4];
  };
  for (size_t cell = 0; cell < flatColours.size(); ++cell)
    for (uint32_t y = 0; y < kCell; ++y)
      for (uint32_t x = 0; x < kCell; ++x)
        std::copy(flatColours[cell].begin(), flatColours[cell].end(), texel(cell, x, y));
  int64_t next = static_cast<int64_t>(flatColours.size());
  for (size_t o = 0; o < paint.size(); ++o)
    for (size_t i = 0; i < paint[o].size(); ++i) {
      Paint& p = paint[o][i];
      const uint32_t corners = model.objects[o].faces[i].cornerCount;
      if (p.kind == Paint::kFlat) {
        p.cell = flatCell.at(rounded(Average(p, corners)));
      } else if (p.kind == Paint::kGradient) {
        p.cell = next++;
        for (uint32_t y = 0; y < kCell; ++y)
          for (uint32_t x = 0; x < kCell; ++x) {
            const Colour c = GradientTexel(p, corners, x, y);
            std::copy(c.begin(), c.end(), texel(static_cast<size_t>(p.cell), x, y));
          }
      }
    }
  // A point of a cell in texture coordinates, v up (v = 0 at the image's
  // bottom row).
  auto uv = [&](int64_t cell, float x, float y, float& u, float& v) {
    u = (float((cell % columns) * kCell) + x) / float(palette.image.width);
    v = 1.0f - (float((cell / columns) * kCell) + y) / float(palette.image.height);
  };

  // The textures in order of first use again, the palette where the first
  // colour was; the vertices of coloured faces copied with their place in
  // the cell.
  std::vector<ImportedTexture> textures;
  std::map<uint32_t, uint32_t> newIndex;  // old texture index -> new
  int64_t paletteIndex = -1;
  for (size_t o = 0; o < model.objects.size(); ++o) {
    ImportedObject& object = model.objects[o];
    std::vector<ImportedVertex> vertices;
    // (old vertex, cell, corner in a gradient cell or -1) -> new vertex
    std::map<std::array<int64_t, 3>, uint32_t> vertexOf;
    for (size_t i = 0; i < object.faces.size(); ++i) {
      ImportedFace& f = object.faces[i];
      const Paint& p = paint[o][i];
      for (uint32_t k = 0; k < f.cornerCount; ++k) {
        const int64_t place = p.kind == Paint::kGradient ? k : -1;
        const std::array<int64_t, 3> key = {f.corner[k], p.cell, place};
        auto found = vertexOf.find(key);
        if (found == vertexOf.end()) {
          ImportedVertex v = object.vertices[f.corner[k]];
          if (p.kind == Paint::kFlat) uv(p.cell, kCell / 2.0f, kCell / 2.0f, v.u, v.v);
          if (p.kind == Paint::kGradient) {
            float x = 0, y = 0;
            CornerInCell(f.cornerCount, k, x, y);
            uv(p.cell, x, y, v.u, v.v);
          }
          found = vertexOf.emplace(key, static_cast<uint32_t>(vertices.size())).first;
          vertices.push_back(v);
        }
        f.corner[k] = found->second;
      }
      if (p.kind != Paint::kImage) {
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
