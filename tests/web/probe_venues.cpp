/*
 * Builds small synthetic scene folders that each isolate one rendering behaviour, such as a mesh
 * kind, an empty texture slot, a culling state or a depth test. A static table pairs each probe's
 * name, venue and description with a function that fills a Build. Callers get the descriptions
 * from ProbeVenues and pass one to WriteProbeVenue, which finds the recipe by name, sets the eye
 * and depth, runs the recipe, then writes the scene file and any Targa images. Shapes are given in
 * screen coordinates and turned into world positions by Build::At, so the eye and depth must be
 * set first. The order in which a recipe adds objects is often the very thing tested, because
 * drawing state carries from one object to the next.
 */
#include "probe_venues.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "render/gl_api.h"
#include "support/targa_bytes.h"
#include "writer/scene_writer.h"

namespace {

// The start cameras: each looks along +z with +y up, so screen right is -x.
const Vec3 kHockeyEye(-69, 36, -7);
// The basketball view is laid out at depth 12 and the hockey view at 40 (see WriteProbeVenue), so
// the same screen coordinates give different world sizes in each.
const Vec3 kBasketballEye(5, 9, -4);

// A probe's first scene file and its images, being built.
struct Build {
  // Neither eye nor depth has an initial value here; WriteProbeVenue sets both before a recipe
  // runs, and At reads both.
  Vec3 eye;
  float depth;  // how far in front of the eye the probe's shapes stand
  SceneFileWriter file;
  std::map<int, std::vector<uint8_t>> images;  // place in the load list -> Targa file

  // The drawn position at (x, y) of the view (-1..1 across, -1..1 up, as on
  // the screen) at `depthFactor` x depth in front of the eye (45 degrees
  // high, 4:3 wide).
  Vec3 At(float x, float y, float depthFactor = 1) const {
    // Scaling x and y by the same d as z keeps a shape at the same place on the screen at any
    // depthFactor. With the hockey eye and depth 40, At(0.6, 0.6) is about (-82.25, 45.94, 33),
    // since 0.6 * 0.55228 * 40 is 13.25 and 0.6 * 0.41421 * 40 is 9.94.
    const float d = depth * depthFactor;
    return Vec3(eye.x - x * 0.55228f * d, eye.y + y * 0.41421f * d, eye.z + d);
  }
};

// Four corners in screen order top left, top right, bottom right, bottom
// left: clockwise on the screen, the front face.
struct Rect {
  Vec3 corner[4];
};

// Expects x0 < x1 and y0 < y1 in screen terms; swapping one pair would reverse the winding and
// make the rectangle a back face. The factor moves it nearer or farther without changing its
// outline on the screen.
Rect Square(const Build& b, float x0, float y0, float x1, float y1, float depthFactor = 1) {
  return Rect{{b.At(x0, y1, depthFactor), b.At(x1, y1, depthFactor), b.At(x1, y0, depthFactor),
               b.At(x0, y0, depthFactor)}};
}

// Where each corner's texture coordinate lands as sent: the whole image.
const TexCoord kSent[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// 8 x 8 texels in four 4 x 4 quadrants (rows from t = 0): red, blue, then
// yellow, light grey; with alpha 255, 160, 96, 220.
std::vector<uint8_t> QuadrantPixels(bool alpha) {
  // Four distinct colours make a flipped, mirrored or shifted image visible, and four distinct
  // alphas show whether the texture's alpha was used.
  const uint8_t colours[4][4] = {
      {200, 40, 40, 255}, {40, 40, 200, 160}, {220, 200, 40, 96}, {230, 230, 230, 220}};
  std::vector<uint8_t> out;
  for (int t = 0; t < 8; ++t)
    for (int s = 0; s < 8; ++s) {
      // Integer division picks the quadrant: t = 5, s = 2 gives 1 * 2 + 0 = 2, the yellow one.
      const uint8_t* c = colours[(t / 4) * 2 + s / 4];
      // Without alpha the fourth byte is left out, so the result is 192 bytes rather than 256.
      out.insert(out.end(), c, c + (alpha ? 4 : 3));
    }
  return out;
}

// 8 x 8 texels, left half orange, right half sky blue: unit 1's image.
std::vector<uint8_t> HalvesPixels() {
  std::vector<uint8_t> out;
  for (int t = 0; t < 8; ++t)
    for (int s = 0; s < 8; ++s) {
      const uint8_t orange[3] = {250, 190, 110}, sky[3] = {120, 200, 250};
      // The split depends on s alone, so this image looks the same with t flipped; the quadrant
      // image is the one that shows vertical errors.
      const uint8_t* c = s < 4 ? orange : sky;
      out.insert(out.end(), c, c + 3);
    }
  return out;
}

// The alpha flag and the pixel bytes come from the same argument, which keeps the stated format
// and the bytes per texel in step. Environment 1 stands for MODULATE and 0 for REPLACE, as the
// environment probes use it.
TextureData Texture(bool alpha, bool modulate) {
  TextureData t;
  t.width = t.height = 8;
  t.alpha = alpha ? 1 : 0;
  t.environment = modulate ? 1 : 0;
  t.pixels = QuadrantPixels(alpha);
  return t;
}

TextureData Halves() {
  TextureData t;
  t.width = t.height = 8;
  t.environment = 1;
  t.pixels = HalvesPixels();
  return t;
}

// The quadrant image as a 24-bit Targa file (B, G, R; first row t = 0).
std::vector<uint8_t> QuadrantTarga() {
  std::vector<uint8_t> rgb = QuadrantPixels(false);
  // Steps by whole texels and exchanges the first and third bytes, which turns R, G, B into B, G,
  // R. This needs three-byte pixels, hence the false passed above.
  for (std::size_t i = 0; i < rgb.size(); i += 3) std::swap(rgb[i], rgb[i + 2]);
  TargaHeader h;
  h.width = h.height = 8;
  return TargaFile(h, rgb);
}

Vec3 Minus(const Vec3& a, const Vec3& b) {
  return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

// A 44-byte-face mesh of the rectangle's two triangles, unlit, one-sided,
// each stored relative to `origin` with z negated (the kinds draw (x, y, -z)
// from there), texture coordinates stored so that they are sent as kSent.
MeshData FlatMesh(const std::string& name, const Rect& r, int32_t slot,
                  const Vec3& origin = Vec3()) {
  MeshData m;
  m.name = name;
  for (int k = 0; k < 4; ++k) {
    // With the default origin of zero a corner at z = 33 is stored as -33. With a backdrop's
    // origin (-69, 0, -7) the corner (-82.25, 45.94, 33) is stored as (-13.25, 45.94, -40).
    const Vec3 v = Minus(r.corner[k], origin);
    m.vertices.push_back(Vec3(v.x, v.y, -v.z));
    // In the stored space, where z is negated, +z points from the shape back towards the eye.
    // PolygonGeometry, which stores z as drawn, uses -z for the same direction.
    m.normals.push_back(Vec3(0, 0, 1));
    // The stored v is 1 minus the sent v, so the top corners, which are to be sent with v = 0, are
    // stored with 1.
    m.texCoords.push_back({kSent[k].u, 1 - kSent[k].v});
  }
  // Both triangles share the diagonal from corner 0 to corner 2 and keep the clockwise order of
  // Rect, so both are front faces. Position and texture indices are equal because both lists are
  // filled corner by corner.
  Face a = MakeFace(0, 1, 2, 0, 1, 2, slot), b = MakeFace(0, 2, 3, 0, 2, 3, slot);
  a.lit = b.lit = 0;
  m.faces = {a, b};
  // These bounds do not describe the rectangle; the outlined_mesh recipe, whose box is part of the
  // picture, replaces them.
  m.boundsMin = Vec3(-1, -1, -1);
  m.boundsMax = Vec3(1, 1, 1);
  m.sphereRadius = 1000;
  return m;
}

// Polygon faces are drawn as stored: the corners and kSent as they are.
MeshData PolygonGeometry(const std::string& name, const std::vector<Rect>& rects) {
  MeshData m;
  m.name = name;
  for (const Rect& r : rects)
    for (int k = 0; k < 4; ++k) {
      // Each rectangle takes four consecutive entries in all three lists, so rectangle i starts at
      // index 4 * i. AddPolygonQuads and the recipes that name vertices by number rely on this.
      m.vertices.push_back(r.corner[k]);
      m.normals.push_back(Vec3(0, 0, -1));
      m.texCoords.push_back(kSent[k]);
    }
  m.sphereRadius = 1000;
  return m;
}

// Covers the four vertices from `first` in stored order, with the same numbers as position and
// texture indices. The caller passes a multiple of 4 to stay on one rectangle of PolygonGeometry.
PolygonFace QuadFace(uint32_t first, int32_t slot, uint32_t lit = 0) {
  PolygonFace f = MakePolygonFace(4, {first, first + 1, first + 2, first + 3},
                                  {first, first + 1, first + 2, first + 3}, slot);
  f.lit = lit;
  return f;
}

// Puts all the rectangles into one mesh with a face each, in the given order, so state set by one
// face can reach the next. `slots` needs at least as many entries as `rects`, because it is
// indexed without a check.
void AddPolygonQuads(Build& b, const std::vector<Rect>& rects, const std::vector<int32_t>& slots,
                     uint32_t lit = 0) {
  std::vector<PolygonFace> faces;
  for (std::size_t i = 0; i < rects.size(); ++i)
    faces.push_back(QuadFace(static_cast<uint32_t>(4 * i), slots[i], lit));
  AddPolygonMesh(b.file, PolygonGeometry("polygon", rects), faces);
}

// One big square in the middle of the view.
Rect Middle(const Build& b) {
  return Square(b, -0.6f, -0.6f, 0.6f, 0.6f);
}

// A fading mesh's position that puts the eye d units beyond it in z.
void FadeAt(MeshData& m, const Build& b, float d) {
  // Only the position changes. FlatMesh has already stored the vertices against its own origin, so
  // for a fading mesh this distance sets the alpha and not the place: in the recipes 50 goes with
  // 14/16, 54 with 10/16 and 0 with opaque.
  m.position = Vec3(b.eye.x, b.eye.y, b.eye.z - d);
}

// --- vertex-array meshes: drawn as stored, culled with GL_FRONT, so their
// shapes wind counter-clockwise on the screen.

// The drawn position of the centre of pixel (px, py) (py from the top) at
// the probe's depth: points and lines on pixel centres settle alike
// everywhere.
Vec3 PixelCentre(const Build& b, float px, float py) {
  // Assumes a view of 800 x 600 pixels. Pixel (400, 150) maps to x = 400.5 / 400 - 1 = 0.00125 and
  // y = 449.5 / 300 - 1 = 0.498; the 600 - py turns rows counted from the top into y upwards.
  return b.At((px + 0.5f) / 400.0f - 1.0f, (600.0f - py - 0.5f) / 300.0f - 1.0f);
}

// Vertices for a vertex-array mesh, with one texture coordinate list per texture unit. Filling
// them through Add keeps the three lists equally long, so one index fits all of them.
struct ArrayGeometry {
  std::vector<Vec3> vertices;
  std::vector<TexCoord> t0, t1;
  void Add(const Vec3& v, float s, float t) {
    vertices.push_back(v);
    // Both units get the same coordinate, so the two images lie exactly over each other and their
    // product is easy to predict.
    t0.push_back({s, t});
    t1.push_back({s, t});
  }
};

// Corners bottom left, bottom right, top right, top left: counter-clockwise.
void AddCcwSquare(ArrayGeometry& g, const Build& b, float x0, float y0, float x1, float y1) {
  g.Add(b.At(x0, y0), 0, 1);
  g.Add(b.At(x1, y0), 1, 1);
  g.Add(b.At(x1, y1), 1, 0);
  g.Add(b.At(x0, y1), 0, 0);
}

// The vertices of one batch of `mode` over most of the view.
ArrayGeometry ArraysFor(const Build& b, GLenum mode) {
  ArrayGeometry g;
  const float x0 = -0.7f, y0 = -0.6f, x1 = 0.7f, y1 = 0.6f;
  switch (mode) {
    case GL_POINTS:
      // Gives 76 rows of 151 points. The coordinates 0.25 and 0.75 lie in the middle of a
      // quadrant, so each point takes one plain colour away from the colour borders.
      for (int py = 150; py <= 450; py += 4)
        for (int px = 100; px <= 700; px += 4)
          g.Add(PixelCentre(b, px, py), px < 400 ? 0.25f : 0.75f, py < 300 ? 0.25f : 0.75f);
      break;
    case GL_LINES:
      // Two vertices per row, so the count stays even and GL_LINES pairs them into one horizontal
      // line per row, 101 lines in all. Here s runs along the line while t is fixed for the row.
      for (int py = 150; py <= 450; py += 3) {
        g.Add(PixelCentre(b, 100, py), 0.25f, py < 300 ? 0.25f : 0.75f);
        g.Add(PixelCentre(b, 700, py), 0.75f, py < 300 ? 0.25f : 0.75f);
      }
      break;
    case GL_LINE_LOOP:
    case GL_LINE_STRIP:
      // Rows joined at alternate ends; a loop closes back to the first.
      for (int py = 150; py <= 450; py += 6) {
        // Row 150 gives 25, which is odd, so it runs from right to left; row 156 gives 26 and runs
        // from left to right. The link between two rows is then a short step at one edge instead
        // of a line across the view.
        const bool even = (py / 6) % 2 == 0;
        g.Add(PixelCentre(b, even ? 100 : 700, py), even ? 0.25f : 0.75f, 0.25f);
        g.Add(PixelCentre(b, even ? 700 : 100, py), even ? 0.75f : 0.25f, 0.75f);
      }
      break;
    case GL_TRIANGLES:
      // Six vertices for two separate triangles, with the bottom left and top right corners
      // repeated. Recipes that write batch ranges by hand depend on the count of 6.
      g.Add(b.At(x0, y0), 0, 1);
      g.Add(b.At(x1, y0), 1, 1);
      g.Add(b.At(x1, y1), 1, 0);
      g.Add(b.At(x0, y0), 0, 1);
      g.Add(b.At(x1, y1), 1, 0);
      g.Add(b.At(x0, y1), 0, 0);
      break;
    case GL_TRIANGLE_STRIP:
    case GL_QUAD_STRIP:
      // Pairs top, bottom from left to right: each quad (top left, bottom
      // left, bottom right, top right) and each strip triangle
      // counter-clockwise.
      for (int k = 0; k <= 3; ++k) {
        // The columns fall at -0.7, -0.233, 0.233 and 0.7, which makes eight vertices: three quads
        // as a quad strip or six triangles as a triangle strip.
        const float x = x0 + (x1 - x0) * k / 3.0f;
        g.Add(b.At(x, y1), k / 3.0f, 0);
        g.Add(b.At(x, y0), k / 3.0f, 1);
      }
      break;
    case GL_TRIANGLE_FAN:
      // The fan turns about the centre, and its first rim corner is repeated at the end; without
      // that the left triangle would be missing.
      g.Add(b.At(0, 0), 0.5f, 0.5f);
      g.Add(b.At(x0, y0), 0, 1);
      g.Add(b.At(x1, y0), 1, 1);
      g.Add(b.At(x1, y1), 1, 0);
      g.Add(b.At(x0, y1), 0, 0);
      g.Add(b.At(x0, y0), 0, 1);
      break;
    case GL_QUADS:
      // The gap from -0.05 to 0.05 keeps the two quads apart, so a wrong grouping of vertices
      // would show.
      AddCcwSquare(g, b, x0, y0, -0.05f, y1);
      AddCcwSquare(g, b, 0.05f, y0, x1, y1);
      break;
    case GL_POLYGON:
      // A convex hexagon, counter-clockwise.
      g.Add(b.At(-0.35f, y0), 0.25f, 1);
      // The texture coordinates follow the position linearly: x = 0.35 gives (0.35 + 0.7) / 1.4 =
      // 0.75. The image is therefore undistorted, with its corners cut off by the hexagon.
      g.Add(b.At(0.35f, y0), 0.75f, 1);
      g.Add(b.At(x1, 0), 1, 0.5f);
      g.Add(b.At(0.35f, y1), 0.75f, 0);
      g.Add(b.At(-0.35f, y1), 0.25f, 0);
      g.Add(b.At(x0, 0), 0, 0.5f);
      break;
  }
  // A mode without a case above leaves the geometry empty, and OneBatch would then write a batch
  // of zero vertices.
  return g;
}

// The batches index into the vertices of `g`, so their ranges must stay within its size; nothing
// here checks that.
void AddVertexArray(Build& b, const ArrayGeometry& g, const std::vector<DrawBatch>& batches) {
  VertexArrayData d;
  d.name = "arrays";
  d.vertices = g.vertices;
  d.texCoords0 = g.t0;
  d.texCoords1 = g.t1;
  d.batches = batches;
  ByteWriter w;
  WriteVertexArrayRecord(w, d);
  b.file.AddObject(ObjectKind::kVertexArrayMesh, w.bytes);
}

// Unit 0 the quadrant image (slot 0), unit 1 the halves (slot 1).
void ArrayTextures(Build& b) {
  // Replaces the whole texture list, so a recipe that calls this must not have filled it before.
  // Slots from 2 upwards stay empty, which the empty-slot recipes use through 8 and 9.
  b.file.textures = {Texture(false, true), Halves()};
}

// One mesh with a single batch that spans all the vertices made for `mode`. Passing a slot without
// a texture leaves that unit without an image, while the geometry stays the same.
void OneBatch(Build& b, GLenum mode, int32_t slot0 = 0, int32_t slot1 = 1) {
  ArrayTextures(b);
  const ArrayGeometry g = ArraysFor(b, mode);
  AddVertexArray(b, g, {MakeBatch(mode, 0, static_cast<int32_t>(g.vertices.size()), slot0, slot1)});
}

// The mesh has a name but no vertices or faces: the recipes want the texture unit state that a
// height field leaves behind, not a shape.
void AddHeightField(Build& b) {
  MeshData m;
  m.name = "height_field";
  b.file.AddMesh(ObjectKind::kHeightField, m);
}

// Fills places in the object order without drawing, which pushes the objects added later past a
// given position.
void AddMarkers(Build& b, int count) {
  for (int i = 0; i < count; ++i) b.file.AddMarker("marker", Vec3(0, 0, 0));
}

// One probe: what callers see, and the function that fills a new Build for it. The functions hold
// no state of their own, so a recipe can be run again.
struct Recipe {
  ProbeVenue probe;
  std::function<void(Build&)> build;
};

// A table of the environment probes: the one texture of its kind, on a
// fading mesh at alpha 10/16 over the green clear colour.
void EnvironmentProbe(Build& b, bool alpha, bool modulate) {
  b.file.textures = {Texture(alpha, modulate)};
  MeshData m = FlatMesh("env", Middle(b), 0);
  FadeAt(m, b, 54);
  b.file.AddMesh(ObjectKind::kFadingMesh, m);
}

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. WriteProbeVenue takes the first entry with a matching name, so a repeated name would
// hide the later entry.
const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> recipes = {
      {{"outlined_mesh", "hockey",
        "an outlined mesh: its box in red, its faces red under MODULATE"},
       [](Build& b) {
         b.file.textures = {Texture(false, true)};
         MeshData m = FlatMesh("outlined", Square(b, -0.5f, -0.5f, 0.5f, 0.5f), 0);
         // Screen right is -x, so the low x comes from view x = +0.7 and the high x from -0.7. The
         // factors 0.9 and 1.1 put the near and far sides at 36 and 44 units, with the mesh
         // between them at 40.
         const Vec3 lo = b.At(0.7f, -0.7f, 0.9f), hi = b.At(-0.7f, 0.7f, 1.1f);
         // The box keeps z as At gives it, whereas FlatMesh negates z in the vertices.
         m.boundsMin = Vec3(lo.x, lo.y, lo.z);
         m.boundsMax = Vec3(hi.x, hi.y, hi.z);
         b.file.AddMesh(ObjectKind::kOutlinedMesh, m);
       }},
      {{"colour_after_outlined_mesh", "hockey",
        "the red an outlined mesh leaves tints the next mesh"},
       [](Build& b) {
         b.file.textures = {Texture(false, true)};
         b.file.AddMesh(ObjectKind::kOutlinedMesh,
                        FlatMesh("outlined", Square(b, -0.9f, 0.6f, -0.8f, 0.7f), 0));
         // Must come after the outlined mesh, whose leftover colour it is to show. That mesh is a
         // small patch at the upper left, clear of this square.
         AddPolygonQuads(b, {Middle(b)}, {0});
       }},
      {{"fading_mesh", "hockey", "a fading mesh at alpha 14/16, RGBA under MODULATE"},
       [](Build& b) {
         b.file.textures = {Texture(true, true)};
         MeshData m = FlatMesh("fading", Middle(b), 0);
         FadeAt(m, b, 50);
         b.file.AddMesh(ObjectKind::kFadingMesh, m);
       }},
      {{"fading_mesh_empty_slot", "hockey", "a fading mesh naming an empty slot: white at 14/16"},
       [](Build& b) {
         b.file.textures = {Texture(true, true)};
         // Only slot 0 is filled, so 7 names an empty one.
         MeshData m = FlatMesh("fading", Middle(b), 7);
         FadeAt(m, b, 50);
         b.file.AddMesh(ObjectKind::kFadingMesh, m);
       }},
      {{"translucent_backdrop", "hockey", "a translucent backdrop at 80 % over a polygon mesh"},
       [](Build& b) {
         b.file.textures = {Texture(false, false), Texture(false, true)};
         // Added first and set at 1.2 times the depth, so it is already drawn behind the backdrop
         // when that blends over it. The two overlap only in part, which shows the backdrop both
         // over the mesh and over the clear colour.
         AddPolygonQuads(b, {Square(b, -0.8f, -0.2f, 0.2f, 0.7f, 1.2f)}, {0});
         // The origin follows the eye in x and z but has y = 0, so the stored heights are the
         // drawn heights.
         const Vec3 origin(b.eye.x, 0, b.eye.z);
         b.file.AddMesh(ObjectKind::kTranslucentBackdrop,
                        FlatMesh("translucent", Square(b, -0.4f, -0.7f, 0.7f, 0.4f), 1, origin));
       }},
      {{"backdrop", "hockey", "an opaque backdrop, RGB under REPLACE"},
       [](Build& b) {
         b.file.textures = {Texture(false, false)};
         b.file.AddMesh(ObjectKind::kBackdrop,
                        FlatMesh("backdrop", Middle(b), 0, Vec3(b.eye.x, 0, b.eye.z)));
       }},
      {{"backdrop_empty_slot", "hockey", "a backdrop naming an empty slot: untextured white"},
       [](Build& b) {
         b.file.textures = {Texture(false, false)};
         b.file.AddMesh(ObjectKind::kBackdrop,
                        FlatMesh("backdrop", Middle(b), 5, Vec3(b.eye.x, 0, b.eye.z)));
       }},
      {{"fading_panel", "hockey", "a fading panel at alpha 14/16 placed at its position"},
       [](Build& b) {
         b.file.textures = {Texture(true, true)};
         // For a panel one position does two jobs: it places the shape and gives the distance of
         // 50 for the fade. The vertices are stored relative to it, so the corner at z = 33 lies
         // 90 from -57 and is stored as -90.
         const Vec3 position(b.eye.x, b.eye.y, b.eye.z - 50);
         MeshData m = FlatMesh("panel", Middle(b), 0, position);
         m.position = position;
         b.file.AddMesh(ObjectKind::kFadingPanel, m);
       }},
      {{"fading_panel_empty_slot", "hockey", "a fading panel naming an empty slot"},
       [](Build& b) {
         b.file.textures = {Texture(true, true)};
         const Vec3 position(b.eye.x, b.eye.y, b.eye.z - 50);
         MeshData m = FlatMesh("panel", Middle(b), 3, position);
         m.position = position;
         b.file.AddMesh(ObjectKind::kFadingPanel, m);
       }},
      {{"height_field_then_mesh", "hockey",
        "after a height field, unit 1 stays on with its detail image at double brightness"},
       [](Build& b) {
         b.file.textures = {Texture(false, true), Halves()};
         AddHeightField(b);
         AddPolygonQuads(b, {Middle(b)}, {1});
       }},
      {{"kinds_that_draw_nothing", "hockey",
        "wave surface, marker, point lists and lights draw nothing and change nothing"},
       [](Build& b) {
         b.file.textures = {Texture(false, true)};
         MeshData wave;
         wave.name = "wave";
         b.file.AddMesh(ObjectKind::kWaveSurface, wave);
         b.file.AddMarker("marker", b.At(0, 0));
         AddPointListSet(b.file, "points", b.At(0, 0), {{b.At(0.1f, 0.1f), b.At(0.2f, 0.2f)}});
         b.file.lights = {{TypeCode(ObjectKind::kPointLight), MakeLightRecord("point", b.At(0, 0))},
                          {TypeCode(ObjectKind::kPlainLight), MakeLightRecord("plain", b.At(0, 0))},
                          {kPlainLightSecondCode, MakeLightRecord("plain9", b.At(0, 0))}};
         // The only object meant to show. Coming last, it would reveal any state the kinds before
         // it had changed.
         AddPolygonQuads(b, {Middle(b)}, {0});
       }},
      {{"octree_mesh", "hockey", "an octree mesh's leaf, its slots used as stored"},
       [](Build& b) {
         b.file.textures = {Texture(false, true)};
         // FlatMesh serves only as a source of vertex lists and faces in the form stored with z
         // negated; its name and bounds are not used.
         const MeshData q = FlatMesh("", Middle(b), 0);
         OctreeMeshData m;
         m.name = "octree";
         m.vertices = q.vertices;
         m.normals = q.normals;
         m.texCoords = q.texCoords;
         m.root.isLeaf = 1;
         // A half size of 100000 is far beyond the coordinates here, so the root encloses the
         // square.
         m.root.halfSize = 100000;
         m.root.faces = q.faces;
         ByteWriter w;
         WriteOctreeRecord(w, m);
         b.file.AddObject(ObjectKind::kOctreeMesh, w.bytes);
       }},
      {{"octree_empty_slot", "hockey", "an octree mesh's faces naming an empty slot"},
       [](Build& b) {
         b.file.textures = {Texture(false, true)};
         const MeshData q = FlatMesh("", Middle(b), 4);
         OctreeMeshData m;
         m.name = "octree";
         m.vertices = q.vertices;
         m.normals = q.normals;
         m.texCoords = q.texCoords;
         m.root.halfSize = 100000;
         m.root.faces = q.faces;
         ByteWriter w;
         WriteOctreeRecord(w, m);
         b.file.AddObject(ObjectKind::kOctreeMesh, w.bytes);
       }},
      {{"polygon_mesh", "hockey", "a polygon mesh's quad and triangle, drawn as stored"},
       [](Build& b) {
         b.file.textures = {Texture(false, true), Texture(true, true)};
         const Rect left = Square(b, -0.9f, -0.6f, -0.05f, 0.6f);
         const Rect right = Square(b, 0.05f, -0.6f, 0.9f, 0.6f);
         MeshData m = PolygonGeometry("polygon", {left, right});
         // Takes the top left, top right and bottom right corners of the second rectangle, whose
         // vertices start at 4; vertex 7 stays unused. The triangle names slot 1, the image with
         // alpha, so the two faces also differ in texture format.
         PolygonFace tri = MakePolygonFace(3, {4, 5, 6}, {4, 5, 6}, 1);
         tri.lit = 0;
         AddPolygonMesh(b.file, m, {QuadFace(0, 0), tri});
       }},
      {{"polygon_empty_slot_hockey", "hockey",
        "hockey's polygon mesh binds an empty slot's -1: that face untextured"},
       [](Build& b) {
         b.file.textures = {Texture(false, true)};
         // The face with slot 0 must come first, so that an image is bound when the face with the
         // empty slot 9 is reached. The basketball recipe below uses the same faces and expects
         // the other outcome.
         AddPolygonQuads(
             b, {Square(b, -0.9f, -0.6f, -0.05f, 0.6f), Square(b, 0.05f, -0.6f, 0.9f, 0.6f)},
             {0, 9});
       }},
      {{"polygon_empty_slot_basketball", "basketball",
        "basketball's polygon mesh skips an empty slot's bind: the face before's image"},
       [](Build& b) {
         b.file.textures = {Texture(false, true)};
         AddPolygonQuads(
             b, {Square(b, -0.9f, -0.6f, -0.05f, 0.6f), Square(b, 0.05f, -0.6f, 0.9f, 0.6f)},
             {0, 9});
       }},
      {{"lit_polygon_mesh", "hockey", "lit faces without a light: the global ambient term alone"},
       [](Build& b) {
         b.file.textures = {Texture(false, true)};
         AddPolygonQuads(b, {Middle(b)}, {0}, 1);
       }},
      {{"articulated_mesh", "hockey", "an articulated mesh placed by its nodes"},
       [](Build& b) {
         b.file.textures = {Texture(false, true)};
         // The centre of the square becomes the node's origin. Corner (-82.25, 45.94, 33) less
         // (-69, 36, 33) is stored as (-13.25, 9.94, 0), and the node's matrix moves it back, so
         // an ignored matrix would show as a misplaced square.
         const Vec3 offset = b.At(0, 0);
         Rect r = Middle(b);
         for (Vec3& c : r.corner) c = Minus(c, offset);
         MeshData m = PolygonGeometry("articulated", {r});
         AddArticulatedMesh(b.file, m, {QuadFace(0, 0)},
                            {MakeMeshNode(MeshNode::kPush | MeshNode::kPose | MeshNode::kPop, 0, 4,
                                          Mat4(offset.x, offset.y, offset.z))});
       }},
      {{"articulated_empty_slot", "hockey", "an articulated mesh naming an empty slot"},
       [](Build& b) {
         b.file.textures = {Texture(false, true)};
         const Vec3 offset = b.At(0, 0);
         Rect r = Middle(b);
         for (Vec3& c : r.corner) c = Minus(c, offset);
         MeshData m = PolygonGeometry("articulated", {r});
         AddArticulatedMesh(
             b.file, m, {QuadFace(0, 6)},
             {MakeMeshNode(MeshNode::kPose, 0, 4, Mat4(offset.x, offset.y, offset.z))});
       }},
      {{"env_rgb_modulate", "hockey", "RGB under MODULATE, faded"},
       [](Build& b) { EnvironmentProbe(b, false, true); }},
      {{"env_rgb_replace", "hockey", "RGB under REPLACE: the fragment's alpha"},
       [](Build& b) { EnvironmentProbe(b, false, false); }},
      {{"env_rgba_modulate", "hockey", "RGBA under MODULATE, faded"},
       [](Build& b) { EnvironmentProbe(b, true, true); }},
      {{"env_rgba_replace", "hockey", "RGBA under REPLACE: the texture's alpha"},
       [](Build& b) { EnvironmentProbe(b, true, false); }},
      {{"va_points", "hockey", "glDrawArrays(GL_POINTS)"},
       [](Build& b) { OneBatch(b, GL_POINTS); }},
      {{"va_lines", "hockey", "glDrawArrays(GL_LINES)"}, [](Build& b) { OneBatch(b, GL_LINES); }},
      {{"va_line_loop", "hockey", "glDrawArrays(GL_LINE_LOOP)"},
       [](Build& b) { OneBatch(b, GL_LINE_LOOP); }},
      {{"va_line_strip", "hockey", "glDrawArrays(GL_LINE_STRIP)"},
       [](Build& b) { OneBatch(b, GL_LINE_STRIP); }},
      {{"va_triangles", "hockey", "glDrawArrays(GL_TRIANGLES), two units modulated"},
       [](Build& b) { OneBatch(b, GL_TRIANGLES); }},
      {{"va_triangle_strip", "hockey", "glDrawArrays(GL_TRIANGLE_STRIP)"},
       [](Build& b) { OneBatch(b, GL_TRIANGLE_STRIP); }},
      {{"va_triangle_fan", "hockey", "glDrawArrays(GL_TRIANGLE_FAN)"},
       [](Build& b) { OneBatch(b, GL_TRIANGLE_FAN); }},
      {{"va_quads", "hockey", "glDrawArrays(GL_QUADS)"}, [](Build& b) { OneBatch(b, GL_QUADS); }},
      {{"va_quad_strip", "hockey", "glDrawArrays(GL_QUAD_STRIP)"},
       [](Build& b) { OneBatch(b, GL_QUAD_STRIP); }},
      {{"va_polygon", "hockey", "glDrawArrays(GL_POLYGON)"},
       [](Build& b) { OneBatch(b, GL_POLYGON); }},
      {{"va_triangles_basketball", "basketball", "glDrawArrays(GL_TRIANGLES) in basketball"},
       [](Build& b) { OneBatch(b, GL_TRIANGLES); }},
      {{"va_two_batches", "hockey",
        "two batches, the second from vertex 6, each from its vertices"},
       [](Build& b) {
         ArrayTextures(b);
         ArrayGeometry g;
         const ArrayGeometry left = ArraysFor(b, GL_TRIANGLES);
         for (std::size_t i = 0; i < left.vertices.size(); ++i) {
           const Vec3& v = left.vertices[i];
           // Squeezes the shape to 45 % of its width about the eye's x, then shifts it by 0.3 *
           // depth. As +x is screen left, this copy goes left and the next one right; in hockey
           // each is about 6.96 units to either side of a centre 12 away, so they do not overlap.
           g.Add(Vec3(b.eye.x + (v.x - b.eye.x) * 0.45f + 0.3f * b.depth, v.y, v.z), left.t0[i].u,
                 left.t0[i].v);
         }
         for (std::size_t i = 0; i < left.vertices.size(); ++i) {
           const Vec3& v = left.vertices[i];
           g.Add(Vec3(b.eye.x + (v.x - b.eye.x) * 0.45f - 0.3f * b.depth, v.y, v.z), left.t0[i].u,
                 left.t0[i].v);
         }
         // The second batch starts at vertex 6 and swaps the two slots, so a start that is
         // ignored, or textures kept from the first batch, would change the picture.
         AddVertexArray(b, g,
                        {MakeBatch(GL_TRIANGLES, 0, 6, 0, 1), MakeBatch(GL_TRIANGLES, 6, 6, 1, 0)});
       }},
      {{"va_unit1_empty", "hockey", "a batch whose unit 1 names an empty slot: unit 0's image"},
       [](Build& b) { OneBatch(b, GL_TRIANGLES, 0, 8); }},
      {{"va_unit0_empty", "hockey", "a batch whose unit 0 names an empty slot: unit 1's image"},
       [](Build& b) { OneBatch(b, GL_TRIANGLES, 8, 1); }},
      {{"va_units_empty", "hockey", "a batch whose two units name empty slots: white"},
       [](Build& b) { OneBatch(b, GL_TRIANGLES, 8, 9); }},
      {{"va_after_height_field", "hockey", "a batch after a height field: unit 1 combined at x2"},
       [](Build& b) {
         ArrayTextures(b);
         AddHeightField(b);
         const ArrayGeometry g = ArraysFor(b, GL_TRIANGLES);
         // The range 0 to 6 matches the six vertices ArraysFor gives for GL_TRIANGLES.
         AddVertexArray(b, g, {MakeBatch(GL_TRIANGLES, 0, 6, 0, 1)});
       }},
      {{"cull_front_after_vertex_array", "hockey",
        "the front-face culling a vertex-array mesh leaves, into the next frame"},
       [](Build& b) {
         ArrayTextures(b);
         // Added before the vertex array on purpose: within one frame the array's culling comes
         // too late for this square, so only state carried over from the frame before can affect
         // it.
         AddPolygonQuads(b, {Square(b, -0.9f, 0.1f, 0.9f, 0.8f)}, {0});
         ArrayGeometry g;
         AddCcwSquare(g, b, -0.9f, -0.8f, 0.9f, -0.1f);
         AddVertexArray(b, g, {MakeBatch(GL_QUADS, 0, 4, 0, 1)});
       }},
      {{"targa_clamped_hockey", "hockey", "a venue image clamped at its edges in hockey"},
       [](Build& b) {
         // No textures are put in the scene file, so slot 0 is left to this image, the first in
         // the load list after it.
         b.images[0] = QuadrantTarga();
         MeshData m = PolygonGeometry("polygon", {Middle(b)});
         // Stretches 0..1 to -1..2, so the image itself fills the middle ninth of the square.
         // Clamping draws out its edge texels around it, while repeating, as in the next recipe,
         // gives nine copies.
         for (TexCoord& t : m.texCoords) t = {t.u * 3 - 1, t.v * 3 - 1};
         AddPolygonMesh(b.file, m, {QuadFace(0, 0)});
       }},
      {{"targa_repeat_basketball", "basketball", "a venue image repeated in basketball"},
       [](Build& b) {
         b.images[0] = QuadrantTarga();
         MeshData m = PolygonGeometry("polygon", {Middle(b)});
         for (TexCoord& t : m.texCoords) t = {t.u * 3 - 1, t.v * 3 - 1};
         AddPolygonMesh(b.file, m, {QuadFace(0, 0)});
       }},
      {{"leading_group_without_depth_test", "hockey",
        "hockey's first 24 objects: each painted over the one before, nearer or not"},
       [](Build& b) {
         b.file.textures = {Texture(false, true), Halves()};
         // The nearer square, at 28 units, is added before the farther one at 40, and they overlap
         // in the middle of the view. Without a depth test the later, farther square covers the
         // overlap; with one the nearer square keeps it.
         AddPolygonQuads(b, {Square(b, -0.7f, -0.7f, 0.3f, 0.3f, 0.7f)}, {0});
         AddPolygonQuads(b, {Square(b, -0.3f, -0.3f, 0.7f, 0.7f, 1.0f)}, {1});
       }},
      {{"depth_test_after_leading_group", "hockey",
        "hockey's objects after the first 24: depth-tested with GL_LESS"},
       [](Build& b) {
         b.file.textures = {Texture(false, true), Halves()};
         // The markers take the first 24 places, so the two squares fall after the leading group.
         // The squares match those of the recipe above, which leaves the depth test as the
         // difference.
         AddMarkers(b, 24);
         AddPolygonQuads(b, {Square(b, -0.7f, -0.7f, 0.3f, 0.3f, 0.7f)}, {0});
         AddPolygonQuads(b, {Square(b, -0.3f, -0.3f, 0.7f, 0.7f, 1.0f)}, {1});
       }},
      {{"depth_test_basketball", "basketball", "basketball's objects: depth-tested with GL_LEQUAL"},
       [](Build& b) {
         b.file.textures = {Texture(false, true), Halves()};
         AddPolygonQuads(b, {Square(b, -0.7f, -0.7f, 0.3f, 0.3f, 0.7f)}, {0});
         AddPolygonQuads(b, {Square(b, -0.3f, -0.3f, 0.7f, 0.7f, 1.0f)}, {1});
       }},
      {{"culling", "hockey",
        "back faces culled, a two-sided face drawn, culling off for the faces after it"},
       [](Build& b) {
         b.file.textures = {Texture(false, true)};
         // Four squares: front (kept), back (culled), two-sided back (drawn),
         // then a one-sided back face after it (drawn: culling stays off).
         const Rect squares[4] = {
             Square(b, -0.9f, 0.05f, -0.05f, 0.8f), Square(b, 0.05f, 0.05f, 0.9f, 0.8f),
             Square(b, -0.9f, -0.8f, -0.05f, -0.05f), Square(b, 0.05f, -0.8f, 0.9f, -0.05f)};
         // All four squares go into one mesh, because the culling state has to carry from one face
         // to the next. Their order is therefore part of the probe.
         MeshData m;
         m.name = "culling";
         for (int s = 0; s < 4; ++s) {
           const MeshData one = FlatMesh("", squares[s], 0);
           // Read before the vertices are appended: it is the index at which this square begins,
           // 0, 4, 8 and 12 in turn.
           const uint32_t base = static_cast<uint32_t>(m.vertices.size());
           m.vertices.insert(m.vertices.end(), one.vertices.begin(), one.vertices.end());
           m.normals.insert(m.normals.end(), one.normals.begin(), one.normals.end());
           m.texCoords.insert(m.texCoords.end(), one.texCoords.begin(), one.texCoords.end());
           // Works on a copy, so the shift and the swap leave the source mesh alone.
           for (Face f : one.faces) {
             f.a += base;
             f.b += base;
             f.c += base;
             f.ta += base;
             f.tb += base;
             f.tc += base;
             if (s > 0) {  // wound the other way: a back face
               // Swapping positions and texture indices together turns the winding but keeps each
               // corner's coordinate, so the image stays upright. In the third square, face (0, 1,
               // 2) becomes (8, 9, 10) and then (8, 10, 9).
               std::swap(f.b, f.c);
               std::swap(f.tb, f.tc);
             }
             // Only the third square is two-sided. It comes before the last one, so that the last
             // shows the culling state it leaves.
             f.twoSided = s == 2 ? 1 : 0;
             m.faces.push_back(f);
           }
         }
         m.sphereRadius = 1000;
         FadeAt(m, b, 0);  // opaque
         b.file.AddMesh(ObjectKind::kFadingMesh, m);
       }},
  };
  return recipes;
}

// Writes the bytes over any existing file and reports whether the stream is still good. A file
// that cannot be opened also gives false, since the stream is then already in a failed state.
bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // Existing folders are no error, so several files can share a folder. This overload reports a
  // failure by throwing, not through the return value.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

// Gives the descriptions alone, in table order, without the building functions. The copy is made
// once, so the returned reference stays valid and later calls cost nothing.
const std::vector<ProbeVenue>& ProbeVenues() {
  static const std::vector<ProbeVenue> probes = [] {
    std::vector<ProbeVenue> out;
    for (const Recipe& r : Recipes()) out.push_back(r.probe);
    return out;
  }();
  return probes;
}

// Returns false for an unknown name or a failed write. Files written before the failure stay in
// place, and a second probe of the same venue in the same folder overwrites the first one's scene
// file.
bool WriteProbeVenue(const ProbeVenue& probe, const std::string& folder) {
  for (const Recipe& r : Recipes()) {
    if (r.probe.name != probe.name) continue;
    // The venue is read from the argument and not from the matching recipe, so callers should pass
    // an entry of ProbeVenues unchanged. Any venue other than "hockey" is treated as basketball.
    const bool hockey = probe.venue == "hockey";
    Build b;
    b.eye = hockey ? kHockeyEye : kBasketballEye;
    // The depth must be set before the recipe runs, because the recipes turn view coordinates into
    // positions at once.
    b.depth = hockey ? 40.0f : 12.0f;
    r.build(b);
    const std::filesystem::path root =
        std::filesystem::path(folder) / (hockey ? "Hockey" : "BasketBall");
    // The scene is turned into bytes only after the recipe has added everything to it.
    if (!WriteBytes(root / (hockey ? "Ice.ml" : "Hou.ml"), b.file.Bytes())) return false;
    // The images that follow the first scene file in the load list.
    const char* const hockeyImages[] = {"PCIce.tga", "IceShado.tga"};
    const char* const basketballImages[] = {"Wood-Chicago.tga", "Hou-Xpld.tga"};
    for (const auto& [place, bytes] : b.images) {
      // The place is used as an index into a list of two names, so a recipe may only use 0 or 1 as
      // a key of `images`.
      const char* name = hockey ? hockeyImages[place] : basketballImages[place];
      if (!WriteBytes(root / "Graphics" / name, bytes)) return false;
    }
    return true;
  }
  // Reached only when no recipe has the name; nothing has been written then.
  return false;
}
