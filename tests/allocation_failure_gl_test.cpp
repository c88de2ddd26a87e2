// Every loader of outside bytes, with each allocation it makes failing in
// turn: first only the nth (n = 1, 2, ...), then the nth and every one after
// it, until a load completes without meeting the fault. Each time the status
// says what happened, the scene still updates and draws, and destroying it
// gives back every block. The scene file holds every object kind and every
// section, so each kind's reader meets each of its failures through the
// scene loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/status.h"
#include "objects/height_field.h"
#include "render/gl_api.h"
#include "scene/scene.h"
#include "support/every_kind_scene.h"
#include "support/gl_test_context.h"
#include "support/run_tool.h"
#include "support/targa_bytes.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

TempFolder* g_folder = nullptr;  // the files the loaders read, written once
std::string g_dir;

std::string FilePath(const std::string& name) {
  return g_dir + "/" + name;
}

void WriteFile(const std::string& name, const Bytes& bytes) {
  std::ofstream(FilePath(name), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

Bytes TexturesOnlyFile() {
  SceneFileWriter file;
  file.textures = {every_kind::Texture(2, 2, 0, 0), every_kind::Texture(1, 2, 1, 1)};
  return file.Bytes();
}

Bytes HeightFieldFile() {
  SceneFileWriter file;
  file.AddMesh(ObjectKind::kHeightField, every_kind::Quad("ground"));
  return file.Bytes();
}

HeightField* FirstHeightField(const Scene& scene) {
  return dynamic_cast<HeightField*>(scene.objects[0]);
}

struct LoadCase {
  const char* name;
  // Run before the fault is armed (its blocks belong to the scene too).
  std::function<void(Scene&)> prepare;
  std::function<int(Scene&)> load;
  // What must hold after the load; failed: the fault was met.
  std::function<void(const Scene&, bool failed)> check;
  long minAllocations;  // the load asks for at least this many blocks
};

const LoadCase kCases[] = {
    {"SceneFileWithEveryKindAndSection", [](Scene&) {},
     [](Scene& s) { return s.LoadSceneFile(FilePath("every_kind.ml").c_str()); },
     [](const Scene& s, bool failed) {
       if (failed) return;
       EXPECT_EQ(s.objectCount, every_kind::Kinds().size());
       for (uint32_t i = 0; i < s.objectCount; ++i) EXPECT_NE(s.objects[i], nullptr) << i;
       EXPECT_EQ(s.textureCount, 2u);
       EXPECT_EQ(s.lightCount, 3u);
       EXPECT_EQ(s.cameraCount, 2u);
     },
     // The file buffer, every object and its arrays, the lights, the cameras.
     40},
    {"TextureSection", [](Scene&) {},
     [](Scene& s) { return s.LoadSceneFile(FilePath("textures.ml").c_str()); },
     [](const Scene& s, bool failed) { EXPECT_EQ(s.textureCount, failed ? 0u : 2u); },
     1},  // the file buffer; the section itself asks for nothing
    {"TargaFile", [](Scene&) {},
     [](Scene& s) { return s.LoadTargaTexture(FilePath("image.tga").c_str(), 0, nullptr); },
     [](const Scene& s, bool failed) { EXPECT_EQ(s.textureCount, failed ? 0u : 1u); },
     2},  // the file buffer and the pixel buffer
    {"RunLengthTargaFile", [](Scene&) {},
     [](Scene& s) { return s.LoadTargaTexture(FilePath("rle.tga").c_str(), 1, nullptr); },
     [](const Scene& s, bool failed) { EXPECT_EQ(s.textureCount, failed ? 0u : 1u); }, 2},
    {"HeightMap",
     [](Scene& s) {
       const Bytes file = HeightFieldFile();
       ASSERT_EQ(s.LoadSceneBytes("ground.ml", file.data(), file.size()), kOk);
       ASSERT_NE(FirstHeightField(s), nullptr);
     },
     [](Scene& s) {
       const Vec3 origin(-1, 0, -1);
       return FirstHeightField(s)->LoadHeightMap(FilePath("heights.raw").c_str(), &origin, 3, 2, 0,
                                                 1, 1, 8, 2);
     },
     [](const Scene& s, bool failed) {
       // A grid that was not completed is not drawn.
       EXPECT_EQ(FirstHeightField(s)->columns, failed ? 0 : 3);
     },
     2},
};

void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.name;
}

class AllocationFailure : public GLTest, public ::testing::WithParamInterface<LoadCase> {
 protected:
  static void SetUpTestSuite() {
    g_folder = new TempFolder("allocation-failure");
    g_dir = g_folder->str();
    ASSERT_FALSE(g_dir.empty());
    WriteFile("every_kind.ml", every_kind::File().Bytes());
    WriteFile("textures.ml", TexturesOnlyFile());
    TargaHeader rgb;
    rgb.width = 2;
    rgb.height = 2;
    WriteFile("image.tga", TargaFile(rgb, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    TargaHeader rle = rgb;
    rle.depth = 32;
    rle.imageType = 10;
    WriteFile("rle.tga", TargaFile(rle, {0x83, 1, 2, 3, 4}));
    WriteFile("heights.raw", {0, 16, 32, 48, 64, 80});
  }
  static void TearDownTestSuite() { delete g_folder; }
  void TearDown() override {
    allocation::Disarm();
    GLTest::TearDown();
  }

  // A scene as the programs have it when they load: initialised, with a
  // camera in slot 0 (a scene file's camera section replaces it).
  void FreshScene() {
    delete g_scene;
    g_scene = new Scene();
    ASSERT_EQ(g_scene->Initialize(), kOk);
    ASSERT_EQ(g_scene->AddCamera(Vec3(0, 2, -10), Vec3(0, 0, 5), Vec3(0, 1, 0)), 0);
  }
};

TEST_P(AllocationFailure, EachFailureIsReportedAndTheSceneStaysUsable) {
  const LoadCase& c = GetParam();
  delete g_scene;
  g_scene = nullptr;
  const long baseline = allocation::LiveBlocks();
  for (bool andAfter : {false, true}) {
    SCOPED_TRACE(andAfter ? "the nth and every later allocation fails" : "the nth fails");
    long n = 1;
    for (;; ++n) {
      FreshScene();
      c.prepare(*g_scene);
      allocation::FailAt(n, andAfter);
      const int status = c.load(*g_scene);
      const bool failed = allocation::FaultHit();
      allocation::Disarm();
      EXPECT_EQ(status, failed ? kOutOfMemory : kOk) << "allocation " << n;
      c.check(*g_scene, failed);

      g_scene->Update();
      g_scene->Draw();
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "allocation " << n;
      delete g_scene;
      g_scene = nullptr;
      ASSERT_EQ(allocation::LiveBlocks(), baseline) << "leak after failing allocation " << n;
      if (!failed) break;
    }
    EXPECT_GT(n, c.minAllocations);
  }
  g_scene = new Scene();  // for the fixture's teardown
}

INSTANTIATE_TEST_SUITE_P(Loaders, AllocationFailure, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
