// Record writers of the octree mesh and the vertex-array mesh.
#include "writer/scene_writer.h"

// Children are stored in call order but flags by slot, so add them in ascending k, once per slot,
// for the two to line up. The returned reference can dangle after the next AddChild on this node.
OctreeNodeData& OctreeNodeData::AddChild(int k, const OctreeNodeData& child) {
  childFlags[k] = 1;
  children.push_back(child);
  return children.back();
}

void WriteOctreeNode(ByteWriter& w, const OctreeNodeData& node) {
  w.Put(OctreeNodeHead{node.isLeaf, static_cast<uint32_t>(node.faces.size()), node.halfSize,
                       node.centre});
  for (const Face& f : node.faces) w.Put(f);
  for (uint32_t flag : node.childFlags) w.U32(flag);
  // Depth-first: each child's whole subtree precedes its next sibling. No child count is written;
  // only the flags tell how many follow.
  for (const OctreeNodeData& child : node.children) WriteOctreeNode(w, child);
}

void WriteOctreeRecord(ByteWriter& w, const OctreeMeshData& m) {
  w.Name(m.name);
  WriteOctreeNode(w, m.root);
  WriteVertexArrays(w, m.vertices, m.normals, m.normalCount, m.texCoords);
}

namespace {
template <class T>
void WriteBlock(ByteWriter& w, const std::vector<T>& block) {
  // An empty block still writes its zero count, keeping later blocks in position.
  w.U32(static_cast<uint32_t>(block.size()));
  for (const T& item : block) w.Put(item);
}
}  // namespace

void WriteVertexArrayRecord(ByteWriter& w, const VertexArrayData& m) {
  w.Name(m.name);
  WriteBlock(w, m.vertices);
  WriteBlock(w, m.texCoords0);
  WriteBlock(w, m.texCoords1);
  WriteBlock(w, m.batches);
  WriteBlock(w, m.points);
  WriteBlock(w, m.records16);
  WriteBlock(w, m.records36);
  WriteBlock(w, m.words);
  w.U32(static_cast<uint32_t>(m.bytes.size()));
  // The tag sits between count and data, so WriteBlock doesn't fit here.
  w.U32(m.byteBlockTag);
  w.Raw(m.bytes.data(), m.bytes.size());
}

DrawBatch MakeBatch(uint32_t mode, int32_t first, int32_t count, int32_t slot0, int32_t slot1) {
  return DrawBatch{mode, first, count, Vec3(), slot0, slot1};
}
