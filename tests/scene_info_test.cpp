/*
 * Runs the scene_info program as a separate process on files written to a temporary folder and
 * checks its exit status and its text. The status is 0 when the files were described, 1 when one
 * is damaged or cannot be read, and 2 when no file is given. Expected texts are searched for as
 * fragments, so their wording and spacing must match the tool exactly, while their order in the
 * output is not checked.
 */
#include <gtest/gtest.h>

#include "render/gl_api.h"
#include "support/run_tool.h"
#include "support/temp_folder.h"
#include "writer/scene_writer.h"

namespace {

std::string Tool() {
  return SCENE_INFO_PATH;
}

// The two triangles use texture slots 0 and 3, which the listing shows as [0,3]. The vertices run
// row by row, so a polygon around the edge must take them as 0, 1, 3, 2.
MeshData Quad() {
  MeshData m;
  m.name = "board";
  m.vertices = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(1, 1, 0)};
  m.texCoords = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  m.faces = {MakeFace(0, 1, 2, 0, 1, 2, 0), MakeFace(1, 3, 2, 1, 3, 2, 3)};
  return m;
}

// Replaces a file of the same name, which lets the damage test write cut.ml again for each case,
// and returns the path for the command line.
std::string Write(const std::string& dir, const std::string& name, std::vector<uint8_t> bytes) {
  const std::string path = dir + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);  // an empty vector has no data()
  fclose(f);
  return path;
}

}  // namespace

TEST(SceneInfo, DescribesEveryPartOfAWholeFile) {
  const TempFolder dirFolder("info");
  const std::string& dir = dirFolder.str();
  SceneFileWriter w;
  w.AddMesh(ObjectKind::kFadingMesh, Quad());
  w.AddMarker("faceoff", Vec3(1, 0, 2));
  // 16 bytes are 2 x 2 pixels of four channels, hence "rgba" in the listing.
  w.textures.push_back({2, 2, 1, 1, std::vector<uint8_t>(16, 255)});
  w.lights.push_back({TypeCode(ObjectKind::kPointLight), MakeLightRecord("lamp", Vec3(0, 10, 0))});
  w.cameras.push_back(MakeCameraRecord(Vec3(0, 5, -10)));
  const std::string path = Write(dir, "Ice.ml", w.Bytes());
  const ToolResult r = RunTool(Tool() + " " + path);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // The first object starts at byte 4, right after the object count. The fragment stops at the
  // plus sign, so what the tool prints after it is not checked.
  for (const char* expected :
       {"slot 0  FadingMesh (1)  \"board\"  v=4 t=4 f=2 k=0 textures [0,3]  @4+",
        "slot 1  Marker (11)  \"faceoff\"", "texture 0  2x2  rgba  modulate",
        "light 0  PointLight (7)  \"lamp\"", "camera 0  eye (0, 5, -10)",
        "summary: 2 objects, 1 texture, 1 light, 1 camera, ok"})
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}

TEST(SceneInfo, DescribesPolygonArticulatedAndPointListKinds) {
  const TempFolder dirFolder("info");
  const std::string& dir = dirFolder.str();
  SceneFileWriter w;
  MeshData m = Quad();
  // These faces, with slots 1 and 4, replace the triangles that Quad() put in m, so the listing
  // must show [1,4] and not [0,3].
  const std::vector<PolygonFace> faces = {MakePolygonFace(4, {0, 1, 3, 2}, {0, 1, 3, 2}, 1),
                                          MakePolygonFace(3, {0, 1, 2}, {0, 1, 2}, 4)};
  AddPolygonMesh(w, m, faces);
  // The push takes the depth to 1 and the pop takes it back, so the greatest depth is 1; only the
  // first of the two nodes has a pose.
  AddArticulatedMesh(w, m, faces,
                     {MakeMeshNode(MeshNode::kPush | MeshNode::kPose, 0, 4, Mat4()),
                      MakeMeshNode(MeshNode::kPop, 0, 0, Mat4())});
  AddPointListSet(w, "path", Vec3(1, 2, 3), {{Vec3(), Vec3()}, {Vec3()}});
  const ToolResult r = RunTool(Tool() + " " + Write(dir, "kinds.ml", w.Bytes()));
  EXPECT_EQ(r.exitCode, 0) << r.out;
  for (const char* expected :
       {"PolygonMesh (16)  \"board\"  v=4 t=4 f=2 k=0 (1 quads, 1 triangles) textures [1,4]",
        "ArticulatedMesh (17)  \"board\"  v=4 t=4 f=2 k=0 (1 quads, 1 triangles) nodes=2 posed=1 "
        "depth=1",
        "PointListSet (12)  \"path\"  at (1, 2, 3) lists=2 points=[2,1]"})
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}

TEST(SceneInfo, DescribesOctreeAndVertexArrayKinds) {
  const TempFolder dirFolder("info");
  const std::string& dir = dirFolder.str();
  SceneFileWriter w;
  OctreeMeshData tree;
  tree.name = "bowl";
  tree.vertices = {Vec3(), Vec3(1, 0, 0), Vec3(0, 1, 0)};
  tree.texCoords = {{0, 0}, {1, 0}, {0, 1}};
  tree.root.isLeaf = 0;
  OctreeNodeData leaf;
  leaf.faces = {MakeFace(0, 1, 2, 0, 1, 2, 2)};
  // The same leaf is added twice: root and two leaves make 3 nodes, and the root counts as a
  // level, so the depth is 2. Both faces use slot 2, which is listed once.
  tree.root.AddChild(0, leaf);
  tree.root.AddChild(5, leaf);
  ByteWriter octree;
  WriteOctreeRecord(octree, tree);
  w.AddObject(ObjectKind::kOctreeMesh, octree.bytes);
  VertexArrayData arrays;
  arrays.name = "water";
  arrays.vertices.resize(4);
  arrays.texCoords0.resize(4);
  arrays.texCoords1.resize(4);
  // The first batch covers vertices 0 to 3 and fits. The second starts at 2 and takes 3, reaching
  // vertex 4 where the arrays end at 3. The tool notes this in the listing and still exits with 0.
  arrays.batches = {MakeBatch(GL_TRIANGLE_STRIP, 0, 4, 1, 2), MakeBatch(GL_TRIANGLES, 2, 3, 0, 0)};
  ByteWriter va;
  WriteVertexArrayRecord(va, arrays);
  w.AddObject(ObjectKind::kVertexArrayMesh, va.bytes);
  const ToolResult r = RunTool(Tool() + " " + Write(dir, "kinds.ml", w.Bytes()));
  EXPECT_EQ(r.exitCode, 0) << r.out;
  for (const char* expected :
       {"OctreeMesh (13)  \"bowl\"  v=3 t=3 nodes=3 leaves=2 depth=2 f=2 (in leaves 2) textures "
        "[2]",
        "VertexArrayMesh (14)  \"water\"  v=4 t0=4 t1=4 batches=2 (some beyond the arrays)",
        "units [1+2,0+0] (slots as stored)"})
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}

TEST(SceneInfo, NamesTheOffsetOfTheFirstProblem) {
  const TempFolder dirFolder("info");
  const std::string& dir = dirFolder.str();
  SceneFileWriter w;
  w.AddMarker("a", Vec3());
  w.AddMesh(ObjectKind::kOutlinedMesh, Quad());
  std::vector<uint8_t> bytes = w.Bytes();
  // The offset named is where the unreadable item starts, not where the file ends: with 2 bytes
  // kept, the object count is still reported at byte 0. In the third case the count (4), the
  // marker's code and record (4 + 140) and the mesh's code (4) put the record at byte 152, and 100
  // bytes of it are kept. The last case removes just the camera count.
  struct Case {
    size_t keep;
    std::string expected;
  } cases[] = {
      {0, "cut.ml: damaged at byte 0: expected the object count"},
      {2, "cut.ml: damaged at byte 0: expected the object count"},
      {4 + 4 + 140 + 4 + 100,
       "cut.ml: damaged at byte 152: expected the rest of the OutlinedMesh record of object 1"},
      {bytes.size() - 4, "cut.ml: damaged at byte " + std::to_string(bytes.size() - 4) +
                             ": expected the camera count"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(c.keep));
    const std::string path = Write(dir, "cut.ml", cut);
    // The listing stays on standard output, the damage goes to standard error.
    const ToolResult out = RunTool(Tool() + " " + path + " 2>/dev/null");
    // The order of the redirections matters: standard error first goes to the captured output,
    // then standard output is discarded. The other way round, both would be discarded.
    const ToolResult err = RunTool(Tool() + " " + path + " 2>&1 >/dev/null");
    EXPECT_EQ(out.exitCode, 1);
    EXPECT_EQ(out.out.find("damaged"), std::string::npos) << out.out;
    // Drops the six characters of "cut.ml" from the path, since c.expected begins with that name.
    const std::string line = "scene_info: " + path.substr(0, path.size() - 6) + c.expected;
    EXPECT_EQ(err.out.rfind(line, 0), 0u) << err.out;
    // The first line break is also the last character, so the message is a single line.
    EXPECT_EQ(err.out.find('\n'), err.out.size() - 1) << "one line: " << err.out;
  }
  // Changes the low byte of the marker's code from 11 to 10.
  bytes[4] = 10;  // the first type code names no kind
  const ToolResult r = RunTool(Tool() + " " + Write(dir, "bad.ml", bytes) + " 2>&1");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("damaged at byte 4: object 0 has type code 10"), std::string::npos) << r.out;
}

TEST(SceneInfo, NamesWhyAFileCannotBeRead) {
  const TempFolder dirFolder("info");
  const std::string& dir = dirFolder.str();
  // A file with no objects, given after the bad path each time; its summary line proves that the
  // tool went on.
  const std::string whole = Write(dir, "whole.ml", SceneFileWriter().Bytes());
  struct Case {
    std::string path, reason;
  } cases[] = {
      {dir + "/none.ml", "no such file"},
      {dir, "is a folder, not a file"},
      {"/dev/null", "is not a regular file"},
  };
  for (const Case& c : cases) {
    // The other files are still read, and the failure is the exit status.
    const ToolResult r = RunTool(Tool() + " " + c.path + " " + whole + " 2>&1");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("scene_info: " + c.path + ": " + c.reason + "\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("summary: 0 objects"), std::string::npos) << r.out;
  }
}

TEST(SceneInfo, HelpAndUsage) {
  EXPECT_EQ(RunTool(Tool() + " --help").exitCode, 0);
  EXPECT_NE(RunTool(Tool() + " --help").out.find("Usage: scene_info"), std::string::npos);
  EXPECT_EQ(RunTool(Tool() + " 2>/dev/null").exitCode, 2);
  EXPECT_EQ(RunTool(Tool() + " /nonexistent.ml").exitCode, 1);
}
