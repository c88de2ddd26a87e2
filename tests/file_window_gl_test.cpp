// Scene files and Targa files read from disk in pieces (FileWindow) load
// exactly as their bytes load from memory, cut anywhere (at the pieces'
// edges, inside a texture's pixels), and a file padded to gigabytes costs
// what its records hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/status.h"
#include "files/file_window.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "support/targa_bytes.h"
#include "support/temp_folder.h"
#include "writer/scene_writer.h"

namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes, size_t length) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(length));
}

// A triangle, a texture of 200 x 150 RGB pixels (90,000 bytes: more than a
// piece, so its pixels make the window grow), a small one, a light and a
// camera.
std::vector<uint8_t> SampleSceneFile() {
  SceneFileWriter w;
  MeshData m;
  m.name = "tri";
  m.vertices = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)};
  m.texCoords = {{0, 0}, {1, 0}, {0, 1}};
  m.faces = {MakeFace(0, 1, 2, 0, 1, 2, 0)};
  w.AddMesh(ObjectKind::kOutlinedMesh, m);
  TextureData large;
  large.width = 200;
  large.height = 150;
  for (size_t i = 0; i < 200u * 150u * 3u; ++i) large.pixels.push_back(static_cast<uint8_t>(i * 7));
  TextureData small;
  small.width = small.height = 2;
  small.alpha = 1;
  small.pixels.assign(16, 200);
  w.textures = {large, small};
  w.lights.push_back({TypeCode(ObjectKind::kPlainLight), MakeLightRecord("lamp", Vec3(1, 2, 3))});
  w.cameras.push_back(MakeCameraRecord(Vec3(0, 5, -10)));
  return w.Bytes();
}

std::vector<uint8_t> Targa(uint16_t width, uint16_t height, uint8_t depth,
                           const std::vector<uint8_t>& pixels) {
  TargaHeader h;
  h.width = width;
  h.height = height;
  h.depth = depth;
  return TargaFile(h, pixels);
}

struct Loaded {
  int status;
  uint32_t objects, textures, lights, cameras;
  bool operator==(const Loaded& o) const {
    return status == o.status && objects == o.objects && textures == o.textures &&
           lights == o.lights && cameras == o.cameras;
  }
};

class FileWindowTest : public GLTest {
 protected:
  template <class F>
  Loaded Load(F load) {
    delete g_scene;
    g_scene = new Scene();
    const int status = load(*g_scene);
    return {status, g_scene->objectCount, g_scene->textureCount, g_scene->lightCount,
            g_scene->cameraCount};
  }
};

TEST_F(FileWindowTest, ASceneFileOnDiskLoadsAsItsBytesLoadInMemory) {
  const TempFolder dir("window_scene");
  const std::vector<uint8_t> bytes = SampleSceneFile();
  const std::string path = (dir / "cut.ml").string();
  std::vector<size_t> cuts = {0,
                              3,
                              4,
                              7,
                              8,
                              100,
                              400,
                              65535,
                              65536,
                              65537,
                              90000,
                              bytes.size() - 200,
                              bytes.size() - 1,
                              bytes.size()};
  for (size_t n = 500; n < bytes.size(); n += 9001) cuts.push_back(n);
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    WriteBytes(path, bytes, cut);
    const Loaded fromDisk = Load([&](Scene& s) { return s.LoadSceneFile(path.c_str()); });
    const Loaded inMemory =
        Load([&](Scene& s) { return s.LoadSceneBytes(path.c_str(), bytes.data(), cut); });
    EXPECT_TRUE(fromDisk == inMemory)
        << "disk " << fromDisk.status << "/" << fromDisk.objects << "/" << fromDisk.textures
        << ", memory " << inMemory.status << "/" << inMemory.objects << "/" << inMemory.textures;
  }
  WriteBytes(path, bytes, bytes.size());
  const Loaded whole = Load([&](Scene& s) { return s.LoadSceneFile(path.c_str()); });
  EXPECT_TRUE(whole == (Loaded{kOk, 1, 2, 1, 1}));
  // Loaded twice, the second time the texture section is stepped over (on
  // disk: without reading it) and the light and camera after it still read.
  const Loaded twice = Load([&](Scene& s) {
    s.LoadSceneFile(path.c_str());
    return s.LoadSceneFile(path.c_str());
  });
  EXPECT_TRUE(twice == (Loaded{kOk, 2, 2, 1, 1}));
  EXPECT_EQ(g_scene->cameras[0]->eye.z, -10.0f);
}

TEST_F(FileWindowTest, ATargaFileOnDiskLoadsAsItsBytesLoadInMemory) {
  const TempFolder dir("window_targa");
  // 300 x 100 pixels of 24 bits: 90,000 bytes of pixels after the header.
  std::vector<uint8_t> pixels;
  for (size_t i = 0; i < 300u * 100u * 3u; ++i) pixels.push_back(static_cast<uint8_t>(i * 13));
  const std::vector<uint8_t> tga = Targa(300, 100, 24, pixels);
  const std::string path = (dir / "cut.tga").string();
  for (size_t cut : {size_t{17}, size_t{18}, size_t{19}, size_t{65536}, size_t{65537},
                     tga.size() - 1, tga.size()}) {
    SCOPED_TRACE(cut);
    WriteBytes(path, tga, cut);
    const Loaded fromDisk =
        Load([&](Scene& s) { return s.LoadTargaTexture(path.c_str(), 0, nullptr); });
    const Loaded inMemory =
        Load([&](Scene& s) { return s.LoadTargaBytes(path.c_str(), tga.data(), cut, 0, nullptr); });
    EXPECT_TRUE(fromDisk == inMemory) << fromDisk.status << " " << inMemory.status;
  }
}

#ifndef _WIN32
// A scene file and a Targa file padded to 4 GiB (sparse: the padding takes
// no disk) load as they do unpadded and take no more memory than one piece
// of the file beyond what the unpadded file took: the window never reaches
// the padding.
TEST_F(FileWindowTest, AFilePaddedToGigabytesCostsWhatItsRecordsHold) {
  const TempFolder dir("window_padded");
  const std::vector<uint8_t> bytes = SampleSceneFile();
  std::vector<uint8_t> pixels(64u * 64u * 4u, 99);
  const std::vector<uint8_t> tga = Targa(64, 64, 32, pixels);
  const struct {
    const char* name;
    const std::vector<uint8_t>* bytes;
  } files[] = {{"padded.ml", &bytes}, {"padded.tga", &tga}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::string path = (dir / f.name).string();
    auto load = [&](Scene& s) {
      return f.bytes == &bytes ? s.LoadSceneFile(path.c_str())
                               : s.LoadTargaTexture(path.c_str(), 0, nullptr);
    };
    WriteBytes(path, *f.bytes, f.bytes->size());
    allocation::Disarm();
    const Loaded plain = Load(load);
    const unsigned long long plainBytes = allocation::BytesSinceArm();
    fs::resize_file(path, uint64_t{4} << 30);
    delete g_scene;
    g_scene = new Scene();
    allocation::Disarm();
    const Loaded padded = Load(load);
    EXPECT_TRUE(padded == plain) << padded.status << " " << plain.status;
    EXPECT_EQ(padded.status, kOk);
    EXPECT_LE(allocation::BytesSinceArm(), plainBytes + ByteCursor::kPiece);
  }
}
#endif

}  // namespace
