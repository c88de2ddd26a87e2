// Records of the polygon mesh (16) and the articulated mesh (17).
#include <cstring>

#include "writer/scene_writer.h"

// Fills all four index slots whatever the corner count: vertex indices {5, 6, 7} are stored as 5,
// 6, 7, 0, and entries past the fourth are ignored. cornerCount is stored as passed, not derived
// from the lists, so the caller keeps them in agreement.
PolygonFace MakePolygonFace(uint32_t cornerCount, const std::vector<uint32_t>& vertexIndices,
                            const std::vector<uint32_t>& texCoordIndices, int32_t textureSlot) {
  PolygonFace f{};
  f.cornerCount = cornerCount;
  for (std::size_t k = 0; k < 4; ++k) {
    f.vertexIndex[k] = k < vertexIndices.size() ? vertexIndices[k] : 0;
    f.texCoordIndex[k] = k < texCoordIndices.size() ? texCoordIndices[k] : 0;
  }
  f.lit = 1;
  f.textureSlot = textureSlot;
  return f;
}

MeshNode MakeMeshNode(uint32_t flags, uint32_t firstVertex, uint32_t vertexCount,
                      const Mat4& local) {
  MeshNode n{};
  n.flags = flags;
  n.firstVertex = firstVertex;
  n.vertexCount = vertexCount;
  // The length comes from the destination field, so local.m must hold at least that many bytes.
  std::memcpy(n.matrix, local.m, sizeof n.matrix);
  return n;
}

// Shared by both polygon-face records, so their face blocks stay identical: a count, then the raw
// structs.
static void WriteFaces(ByteWriter& w, const std::vector<PolygonFace>& faces) {
  w.U32(static_cast<uint32_t>(faces.size()));
  for (const PolygonFace& f : faces) w.Put(f);
}

void WritePolygonMeshRecord(ByteWriter& w, const MeshData& m,
                            const std::vector<PolygonFace>& faces) {
  WriteMeshHead(w, m);
  WriteMeshGeometry(w, m);
  WriteFaces(w, faces);
  WriteKeyframes(w, m.keyframes);
}

// Matches the polygon mesh record up to the faces; the node count and nodes then come before the
// keyframes, which stay last.
void WriteArticulatedMeshRecord(ByteWriter& w, const MeshData& m,
                                const std::vector<PolygonFace>& faces,
                                const std::vector<MeshNode>& nodes) {
  WriteMeshHead(w, m);
  WriteMeshGeometry(w, m);
  WriteFaces(w, faces);
  w.U32(static_cast<uint32_t>(nodes.size()));
  for (const MeshNode& n : nodes) w.Put(n);
  WriteKeyframes(w, m.keyframes);
}

void AddPolygonMesh(SceneFileWriter& file, const MeshData& m,
                    const std::vector<PolygonFace>& faces) {
  ByteWriter w;
  WritePolygonMeshRecord(w, m, faces);
  // AddObject applies the kind filter, so the record is composed even when it is then left out.
  file.AddObject(ObjectKind::kPolygonMesh, w.bytes);
}

void AddArticulatedMesh(SceneFileWriter& file, const MeshData& m,
                        const std::vector<PolygonFace>& faces, const std::vector<MeshNode>& nodes) {
  ByteWriter w;
  WriteArticulatedMeshRecord(w, m, faces, nodes);
  file.AddObject(ObjectKind::kArticulatedMesh, w.bytes);
}
