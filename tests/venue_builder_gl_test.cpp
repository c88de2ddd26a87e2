/*
 * Runs the venue builder tool into temporary folders and checks the result: by loading and drawing
 * the venues in a GL context, by running the scene info tool over the files, and by comparing
 * names and bytes on disk. The GL fixture builds once for its whole suite and makes that folder
 * the working directory of each test, because the load lists hold relative paths. Its tests share
 * the global scene and the active profile, so each venue starts with a new Scene and its own
 * profile before anything loads. The plain tests build folders of their own.
 */
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "core/status.h"
#include "files/data_path.h"
#include "objects/articulated_mesh.h"
#include "objects/polygon_mesh.h"
#include "render/gl_device.h"
#include "scene/scene.h"
#include "support/gl_test_context.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"
#include "surfaces/octree_mesh.h"
#include "surfaces/vertex_array_mesh.h"
#include "venues/venue.h"
#include "venues/venue_profile.h"

namespace {

namespace fs = std::filesystem;

std::string Builder() {
  return VENUE_BUILDER_PATH;
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char above 127 can be.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Load lists separate folders with backslashes, so "Hockey\Ice.ml" becomes "Hockey/Ice.ml". Letter
// case is left alone.
std::string DiskPathForTest(std::string listPath) {
  std::replace(listPath.begin(), listPath.end(), '\\', '/');
  return listPath;
}

// A failed build is reported with the tool's output, but the folder is still returned: gtest's
// ASSERT macros cannot be used in a function that returns a value. Callers therefore go on and may
// report further failures.
TempFolder Build(const std::string& tag, const std::string& extra = "") {
  TempFolder dir(tag);
  const ToolResult r = RunTool(Builder() + " --out " + dir.str() + " " + extra + " 2>&1");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  return dir;
}

// Every file under dir, relative path -> bytes.
std::map<std::string, std::string> Contents(const std::string& dir) {
  // Keyed and sorted by relative path, so two folders compare equal whatever order the directory
  // iterator visits them in.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[fs::relative(e.path(), dir).string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

const VenueProfile* const kProfiles[] = {&HockeyProfile(), &BasketballProfile()};

// Texture slots a loaded object's faces name; `absolute` kinds store them
// without the file's base, the others had it added at load.
std::vector<int32_t> FaceSlots(const SceneObject& object) {
  // The first cast that succeeds decides, so a class derived from another one tested here has to
  // come before it. An object of no listed type gives an empty list, and a caller's loop then
  // checks nothing for it.
  std::vector<int32_t> slots;
  if (auto* p = dynamic_cast<const PolygonMesh*>(&object)) {
    for (uint32_t i = 0; i < p->faceCount; ++i) slots.push_back(p->polygonFaces[i].textureSlot);
  } else if (auto* a = dynamic_cast<const ArticulatedMesh*>(&object)) {
    for (uint32_t i = 0; i < a->faceCount; ++i) slots.push_back(a->polygonFaces[i].textureSlot);
  } else if (auto* o = dynamic_cast<const OctreeMesh*>(&object)) {
    // A std::function, because the lambda has to call itself by name. Null children end the
    // descent.
    std::function<void(const OctreeNode*)> walk = [&](const OctreeNode* n) {
      if (!n) return;
      for (uint32_t i = 0; i < n->faceCount; ++i) slots.push_back(n->faces[i].textureSlot);
      for (const OctreeNode* c : n->children) walk(c);
    };
    walk(o->root);
  } else if (auto* v = dynamic_cast<const VertexArrayMesh*>(&object)) {
    for (uint32_t i = 0; i < v->batchCount; ++i) {
      // A batch names two textures, and both slots go in the list, so both have to pass the
      // caller's range check.
      slots.push_back(v->batches[i].textureSlot0);
      slots.push_back(v->batches[i].textureSlot1);
    }
  } else if (auto* m = dynamic_cast<const MeshObject*>(&object)) {
    for (uint32_t i = 0; i < m->faceCount; ++i) slots.push_back(m->faces[i].textureSlot);
  }
  return slots;
}

// The GL state the programs' device sets up, and their projection.
void UseProgramState(const VenueProfile& profile) {
  // The start view test reads back 800 x 600 pixels and computes its offsets from that size, so
  // the two must change together.
  GLDevice().SetFixedState(800, 600, 45.0f, profile.zNear, profile.zFar);
}

class VenueBuilderGL : public GLTest {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder(Build("venues"));
    dir_ = new std::string(folder_->str());
  }
  static void TearDownTestSuite() {
    delete folder_;
    delete dir_;
  }
  void SetUp() override {
    GLTest::SetUp();
    // getcwd returns its buffer on success and null on failure, so comparing with cwd_ checks the
    // call. The old directory has to be saved before chdir so that TearDown can go back to it.
    ASSERT_EQ(getcwd(cwd_, sizeof cwd_), cwd_);
    ASSERT_EQ(chdir(dir_->c_str()), 0);
  }
  void TearDown() override {
    // EXPECT rather than ASSERT, so the profile reset and the base class's TearDown still run if
    // this fails.
    EXPECT_EQ(chdir(cwd_), 0);
    SetActiveProfile(HockeyProfile());
    GLTest::TearDown();
  }
  static TempFolder* folder_;
  static std::string* dir_;
  char cwd_[4096] = {};
};
TempFolder* VenueBuilderGL::folder_ = nullptr;
std::string* VenueBuilderGL::dir_ = nullptr;

}  // namespace

TEST_F(VenueBuilderGL, EveryListedFileLoadsAndEveryFaceNamesATextureOfItsGroup) {
  for (const VenueProfile* profile : kProfiles) {
    SCOPED_TRACE(profile->name);
    delete g_scene;
    g_scene = new Scene();
    SetActiveProfile(*profile);
    for (const VenueGroup& group : profile->loadList) {
      SCOPED_TRACE(group.sceneFile);
      // Taken before the group loads: its textures fill the slots from base up to, but not
      // including, end. With 13 slots taken and 20 added, a face may name slots 13 to 32.
      const uint32_t firstObject = g_scene->objectCount, base = g_scene->textureCount;
      ASSERT_EQ(g_scene->LoadSceneFile(group.sceneFile), kOk);
      for (const char* image : group.targaFiles)
        EXPECT_EQ(g_scene->LoadTargaTexture(image, profile->targaClamp, nullptr), kOk) << image;
      const uint32_t end = g_scene->textureCount;
      // Without a new object the loop below would pass without checking anything.
      ASSERT_GT(g_scene->objectCount, firstObject);
      for (uint32_t i = firstObject; i < g_scene->objectCount; ++i) {
        ASSERT_NE(g_scene->objects[i], nullptr);
        for (int32_t slot : FaceSlots(*g_scene->objects[i])) {
          EXPECT_GE(slot, static_cast<int32_t>(base)) << g_scene->objects[i]->name;
          EXPECT_LT(slot, static_cast<int32_t>(end)) << g_scene->objects[i]->name;
        }
      }
    }
    // The hockey venue's first 24 objects are painted without the depth test:
    // they are exactly the ice and its markings.
    if (profile == &HockeyProfile()) {
      EXPECT_STREQ(g_scene->objects[0]->name, "Ice");
      // With a leading group of 24, these are objects 23 and 24: the last marking and the first
      // object after the group.
      EXPECT_STREQ(g_scene->objects[profile->leadingGroupSize - 1]->name, "FaceOffSpots");
      EXPECT_STREQ(g_scene->objects[profile->leadingGroupSize]->name, "Boards");
    }
  }
}

TEST_F(VenueBuilderGL, StartViewsShowTheArenaAndNoClearColour) {
  struct Case {
    const VenueProfile* profile;
    // Tests a relation between channels, not an exact colour. Hockey wants all three above 200;
    // basketball wants red above green and green more than 20 above blue, so (180, 130, 80) passes
    // and an even grey fails.
    bool (*floorColour)(const uint8_t*);  // bottom centre of the view
  } cases[] = {
      {&HockeyProfile(), [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }},
      {&BasketballProfile(), [](const uint8_t* p) { return p[0] > p[1] && p[1] > p[2] + 20; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile->name);
    delete g_scene;
    g_scene = new Scene();
    SetActiveProfile(*c.profile);
    UseProgramState(*c.profile);
    ASSERT_EQ(g_scene->Initialize(), kOk);
    Venue venue;
    // Load takes no venue argument, so the profile has to be made active before this point.
    venue.Load();
    std::vector<uint8_t> pixels(800 * 600 * 4);
    for (int frame = 0; frame < 2; ++frame) {  // the second frame sees the first's state
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      g_scene->Update();
      g_scene->Draw();
    }
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Counts pure green pixels, ignoring alpha; a single one fails the test.
    int clear = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
      if (pixels[i] == 0 && pixels[i + 1] == 255 && pixels[i + 2] == 0) ++clear;
    EXPECT_EQ(clear, 0);
    // glReadPixels returns the bottom row first, so this is column 400 of the row 20 above the
    // bottom edge, at byte 65600.
    const uint8_t* bottomCentre = &pixels[(20 * 800 + 400) * 4];
    EXPECT_TRUE(c.floorColour(bottomCentre))
        << int(bottomCentre[0]) << "," << int(bottomCentre[1]) << "," << int(bottomCentre[2]);
  }
}

TEST(VenueBuilder, SceneInfoFindsNoProblemInAnyFile) {
  const TempFolder dirFolder = Build("info");
  const std::string& dir = dirFolder.str();
  for (const VenueProfile* profile : kProfiles) {
    std::string files;
    for (const VenueGroup& group : profile->loadList)
      files += " " + dir + "/" + DiskPathForTest(group.sceneFile);
    const ToolResult r = RunTool(std::string(SCENE_INFO_PATH) + files);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("problem"), std::string::npos) << r.out;
  }
  const ToolResult demo = RunTool(std::string(SCENE_INFO_PATH) + " " + dir + "/Demo/demo.ml");
  EXPECT_EQ(demo.exitCode, 0) << demo.out;
}

TEST(VenueBuilder, FoldersHoldTheListedNamesOncePerLetterCase) {
  const TempFolder dirFolder = Build("names");
  const std::string& dir = dirFolder.str();
  for (const VenueProfile* profile : kProfiles) {
    SCOPED_TRACE(profile->name);
    // Sets, so an image listed by several groups is expected once.
    std::set<std::string> scenes, images;  // expected, lower case
    for (const VenueGroup& group : profile->loadList) {
      scenes.insert(Lower(DiskPathForTest(group.sceneFile)));
      for (const char* image : group.targaFiles) images.insert(Lower(DiskPathForTest(image)));
    }
    // Multisets keep duplicates: "Ice.tga" beside "ice.tga" gives two equal entries, which the set
    // comparison below would hide and the size comparison catches.
    std::multiset<std::string> foundScenes, foundImages;
    const fs::path root =
        fs::path(dir) / fs::path(DiskPathForTest(profile->loadList[0].sceneFile)).parent_path();
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      if (!e.is_regular_file()) continue;
      // Relative to dir rather than root, so the names begin with the venue's folder as the listed
      // ones do. Whatever lacks the ".ml" extension counts as an image, so a stray file fails the
      // test.
      const std::string rel = Lower(fs::relative(e.path(), dir).string());
      (e.path().extension() == ".ml" ? foundScenes : foundImages).insert(rel);
    }
    EXPECT_EQ(std::set<std::string>(foundScenes.begin(), foundScenes.end()), scenes);
    EXPECT_EQ(foundScenes.size(), scenes.size());
    EXPECT_EQ(std::set<std::string>(foundImages.begin(), foundImages.end()), images);
    EXPECT_EQ(foundImages.size(), images.size());  // no two names differing only in case
  }
  EXPECT_TRUE(fs::exists(fs::path(dir) / "Demo/demo.ml"));
  EXPECT_EQ(fs::file_size(fs::path(dir) / "Demo/terrain.raw"), 128u * 160u);
}

TEST(VenueBuilder, WritesTheSameBytesOnEveryRun) {
  const TempFolder aFolder = Build("same-a"), bFolder = Build("same-b");
  const std::string &a = aFolder.str(), &b = bFolder.str();
  const auto first = Contents(a), second = Contents(b);
  // Two empty folders would also compare equal, so a minimum number of files is required first.
  EXPECT_GT(first.size(), 100u);
  EXPECT_TRUE(first == second);
}

TEST(VenueBuilder, ScaleAddsTheSameSeatsPerStep) {
  // Only the seating rows grow, each step by the same number of triangles;
  // every other file stays as it is.
  std::map<int, std::map<std::string, std::string>> runs;
  std::map<int, size_t> bowlTriangles;
  for (int scale : {1, 2, 3}) {
    const TempFolder dirFolder = Build("scale", "--venue hockey --scale " + std::to_string(scale));
    const std::string& dir = dirFolder.str();
    runs[scale] = Contents(dir);
    Scene scene;
    ASSERT_EQ(scene.LoadSceneFile((dir + "/Hockey/Bowl.ml").c_str()), kOk);
    for (uint32_t i = 0; i < scene.objectCount; ++i)
      for (int32_t slot : FaceSlots(*scene.objects[i]))
        if (dynamic_cast<OctreeMesh*>(scene.objects[i]) && slot >= 0) ++bowlTriangles[scale];
  }
  EXPECT_GT(bowlTriangles[2], bowlTriangles[1] * 3 / 2);
  // Equal steps: counts of 1000, 1800 and 2600 would pass, since 1600 is twice 800.
  EXPECT_EQ(bowlTriangles[3] - bowlTriangles[1], 2 * (bowlTriangles[2] - bowlTriangles[1]));
  // A file absent at scale 2 reads as an empty string through operator[], which differs from any
  // file that has content.
  for (const auto& [name, bytes] : runs[1]) {
    if (name != "Hockey/Bowl.ml") {
      EXPECT_TRUE(bytes == runs[2][name]) << name;
    }
  }
}

TEST(VenueBuilder, HelpAndUsage) {
  const ToolResult help = RunTool(Builder() + " --help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: venue_builder"), std::string::npos);
  // A wrong command line exits with 2, whether an option is missing, lacks its value, has a bad
  // value or is unknown.
  for (const char* args : {"", "--out", "--out /tmp/x --venue curling", "--out /tmp/x --scale 0",
                           "--out /tmp/x --bogus"})
    EXPECT_EQ(RunTool(Builder() + " " + args + " 2>/dev/null").exitCode, 2) << args;
  // This command line is well formed, but no folder can be created under /proc, so the failure
  // exits with 1 instead.
  EXPECT_EQ(RunTool(Builder() + " --out /proc/venue 2>/dev/null").exitCode, 1);
}
