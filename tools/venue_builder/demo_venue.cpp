#include "tools/common/demo_venue.h"

#include <cmath>
#include <filesystem>
#include <utility>

#include "render/gl_api.h"
#include "tools/common/section_texture.h"
#include "tools/common/venue_transaction.h"
#include "tools/venue_builder/arena_parts.h"
#include "tools/venue_builder/emit.h"
#include "tools/venue_builder/recipes.h"
#include "tools/venue_builder/venue_output.h"

namespace {

// Heights of a valley: a lake bed in the middle, a shore near the camera,
// hills to the sides and at the back; fixed seed noise on top.
std::vector<uint8_t> TerrainBytes() {
  std::vector<uint8_t> bytes;
  const Vec3 o = demo::TerrainOrigin();
  for (int i = 0; i < demo::kTerrainRows; ++i)
    for (int j = 0; j < demo::kTerrainColumns; ++j) {
      const float x = o.x + j + 0.5f, z = o.z + i + 1;
      const float lake = std::hypot(x / 30, (z + 15) / 14);  // < 1 inside the lake
      float h = lake < 1 ? 1 + 1.5f * lake : 2.5f + 3 * (lake - 1);
      h += std::fmax(0.0f, std::fabs(x) - 36) * 0.4f + std::fmax(0.0f, -z - 24) * 0.5f;
      h += 2.5f * PeriodicNoise(j / 16.0f, i / 16.0f, 8, 301);
      bytes.push_back(static_cast<uint8_t>(std::fmin(255.0f, h * demo::kTerrainHeightDivisor)));
    }
  return bytes;
}

RgbaImage Grass() {
  RgbaImage img = recipes::Surface(128, 128, Rgba(86, 130, 60), 40, 302, 8);
  drawing::AddNoise(img, 303, 20, 32);
  return img;
}

RgbaImage Detail() {  // mid grey: doubled by the combine mode it stays near neutral
  return recipes::Surface(64, 64, Rgba(128, 128, 128), 60, 304, 16);
}

RgbaImage Water() {
  RgbaImage img = recipes::Surface(64, 64, Rgba(40, 90, 150), 30, 305, 4);
  drawing::AddNoise(img, 306, 20, 16);
  return img;
}

RgbaImage Crate() {
  RgbaImage img = recipes::Planks(64, Rgba(170, 120, 70), 307);
  drawing::FillRect(img, 0, 0, 64, 5, Rgba(110, 76, 40));
  drawing::FillRect(img, 0, 59, 64, 64, Rgba(110, 76, 40));
  drawing::FillRect(img, 0, 0, 5, 64, Rgba(110, 76, 40));
  drawing::FillRect(img, 59, 0, 64, 64, Rgba(110, 76, 40));
  return img;
}

RgbaImage LightMap() {  // bright with a soft darkening towards the edges
  RgbaImage img(32, 32, false);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float d = std::hypot((x - 15.5f) / 16, (y - 15.5f) / 16);
      const int v = static_cast<int>(255 - 90 * std::fmin(1.0f, d * d));
      drawing::Set(img, x, y, Rgba(v, v, v));
    }
  return img;
}

// The sign as client arrays: a board and two posts, each quad a triangle
// strip, wound counter-clockwise as seen from the camera because the draw
// culls front (clockwise) faces.
VertexArrayData Sign() {
  VertexArrayData v;
  v.name = "Sign";
  auto quad = [&](Vec3 bl, Vec3 br, Vec3 tl, Vec3 tr) {
    // Strip order bl, br, tl, tr: bl -> br -> tl is counter-clockwise on
    // screen for a viewer who sees br to the right of bl.
    const Vec3 p[4] = {bl, br, tl, tr};
    const TexCoord st[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
      v.vertices.push_back(p[i]);
      v.texCoords0.push_back(st[i]);
      v.texCoords1.push_back(st[i]);
    }
  };
  // The camera looks towards -z, so +x is to its right.
  quad(Vec3(-19, 7, -4), Vec3(-5, 7, -4), Vec3(-19, 13, -4), Vec3(-5, 13, -4));
  quad(Vec3(-18, 2, -4.1f), Vec3(-17, 2, -4.1f), Vec3(-18, 7, -4.1f), Vec3(-17, 7, -4.1f));
  quad(Vec3(-7, 2, -4.1f), Vec3(-6, 2, -4.1f), Vec3(-7, 7, -4.1f), Vec3(-6, 7, -4.1f));
  v.batches.push_back(MakeBatch(GL_TRIANGLE_STRIP, 0, 4, demo::kSignSlot, demo::kLightSlot));
  v.batches.push_back(MakeBatch(GL_TRIANGLE_STRIP, 4, 4, demo::kCrateSlot, demo::kLightSlot));
  v.batches.push_back(MakeBatch(GL_TRIANGLE_STRIP, 8, 4, demo::kCrateSlot, demo::kLightSlot));
  return v;
}

}  // namespace

bool AddDemo(const std::string& outDir, VenueTransaction& change, std::string& error) {
  namespace fs = std::filesystem;
  SceneFileWriter w;
  w.textures = {SectionTexture(Grass()),
                SectionTexture(Detail()),
                SectionTexture(Water()),
                SectionTexture(Crate()),
                SectionTexture(recipes::BoardImage(128, 64,
                                                   {Rgba(22, 34, 78), Rgba(240, 240, 240), "VANTOR",
                                                    Rgba(190, 30, 45), false, false, "DEMO"},
                                                   308)),
                SectionTexture(LightMap())};

  ByteWriter sign;
  WriteVertexArrayRecord(sign, Sign());
  w.AddObject(ObjectKind::kVertexArrayMesh, sign.bytes);

  // Height field and wave surface: empty mesh records, the grids come from
  // the operations.
  MeshData terrain;
  terrain.name = "Terrain";
  w.AddMesh(ObjectKind::kHeightField, terrain);
  MeshData lake;
  lake.name = "Lake";
  w.AddMesh(ObjectKind::kWaveSurface, lake);

  // A crate on the shore, centred on z = 0: the outline is drawn from the
  // stored bounds without the sign change of z, so it meets the box only
  // where z and -z agree. Wound for front-face culling, like the rest.
  ModelMesh crate("Crate");
  BoxSides sides;
  sides.negX = sides.posX = sides.negZ = sides.posZ = sides.posY = demo::kCrateSlot;
  Box(crate, Vec3(6, 3.5f, -1.5f), Vec3(9, 6.5f, 1.5f), sides);
  for (ModelFace& face : crate.faces) std::swap(face.v[1], face.v[3]);
  w.AddMesh(ObjectKind::kOutlinedMesh, MeshRecordOf(crate, Vec3(), Vec3()));

  w.cameras.push_back(MakeCameraRecord(demo::CameraEye()));

  const std::string scene = (fs::path(outDir) / demo::kSceneFile).string();
  const std::string map = (fs::path(outDir) / demo::kHeightMapFile).string();
  return change.Write(scene, w.Bytes(), error) && change.Write(map, TerrainBytes(), error);
}
