// The frame cost of an octree mesh (its Cull and Draw, finished on the GPU)
// when the view sees all of it, half of it, or none of it. The cost should
// follow the visible part: the hidden half's nodes are neither tested below
// their culled parents nor drawn.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/platform.h"
#include "files/byte_cursor.h"
#include "render/camera.h"
#include "render/frustum.h"
#include "render/gl_api.h"
#include "surfaces/octree_mesh.h"
#include "tools/common/headless_gl.h"
#include "writer/scene_writer.h"

namespace {

constexpr int kLevels = 4;        // 512 leaves
constexpr int kFacesPerLeaf = 8;  // 4096 triangles in all

// A full tree over the cube of half size 0.9 at the origin; every leaf holds
// small triangles inside its own cube.
void Fill(OctreeMeshData& mesh, OctreeNodeData& node, int level) {
  if (level == kLevels) {
    node.isLeaf = 1;
    const Vec3 c = node.centre;
    const float s = node.halfSize * 0.5f;
    for (int f = 0; f < kFacesPerLeaf; ++f) {
      const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
      const float z = c.z - s + f * (2 * s / kFacesPerLeaf);
      mesh.vertices.push_back({c.x - s, c.y - s, -z});  // drawn at z, where it is culled
      mesh.vertices.push_back({c.x + s, c.y - s, -z});
      mesh.vertices.push_back({c.x, c.y + s, -z});
      for (int k = 0; k < 3; ++k) mesh.normals.push_back({0, 0, 1});
      node.faces.push_back(MakeFace(base, base + 1, base + 2, 0, 1, 2, 0));
    }
    return;
  }
  node.isLeaf = 0;
  const float h = node.halfSize / 2;
  for (int k = 0; k < 8; ++k) {
    OctreeNodeData child;
    child.halfSize = h;
    child.centre = Vec3(node.centre.x + (k & 1 ? h : -h), node.centre.y + (k & 2 ? h : -h),
                        node.centre.z + (k & 4 ? h : -h));
    Fill(mesh, node.AddChild(k, child), level + 1);
  }
}

std::vector<uint8_t> TreeRecord() {
  OctreeMeshData mesh;
  mesh.name = "Bench";
  mesh.root.halfSize = 0.9f;
  Fill(mesh, mesh.root, 1);
  mesh.texCoords = {{0, 0}, {1, 0}, {0.5f, 1}};
  ByteWriter w;
  WriteOctreeRecord(w, mesh);
  return w.bytes;
}

// The view box [-1, 1] on every axis, moved along x so that it holds all of
// the tree (0), the half with x > 0 (1), or none of it (3).
Frustum ViewShiftedBy(float x) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float shifted[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, 0, 0, 1};
  Frustum f;
  f.ExtractFrom(identity, shifted);
  return f;
}

int VisibleLeaves(const OctreeNode* node) {
  if (!node || node->visible == 0) return 0;
  if (node->isLeaf == 1) return 1;
  int n = 0;
  for (const OctreeNode* child : node->children) n += VisibleLeaves(child);
  return n;
}

void OctreeFrame(benchmark::State& state) {
  static const float kShift[] = {0.0f, 1.0f, 3.0f};
  const float shift = kShift[state.range(0)];
  const std::vector<uint8_t> bytes = TreeRecord();
  OctreeMesh mesh;
  ByteCursor cursor(bytes.data(), bytes.size());
  if (mesh.Load(cursor, 0) != 0) {
    state.SkipWithError("tree did not load");
    return;
  }
  const Frustum frustum = ViewShiftedBy(shift);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(-shift, 0, 0);
  const Camera camera;
  for (auto _ : state) {
    mesh.Cull(frustum);
    mesh.Draw(camera);
    glFinish();
  }
  state.counters["leavesDrawn"] = VisibleLeaves(mesh.root);
  state.SetLabel(state.range(0) == 0 ? "whole" : state.range(0) == 1 ? "half" : "none");
}
BENCHMARK(OctreeFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  platform::Window* window = headless_gl::OpenWindow("octree_bench");
  if (!window) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  platform::DestroyWindow(window);
  return 0;
}
