// One small scene file that holds every object kind a file can name, each
// once and with every array of its record in use, followed by a texture
// section (RGB and RGBA), a light section (each light code) and a camera
// section. The allocation-failure tests load it and the fuzz corpus
// generator seeds the scene-file fuzzer with it and its single-kind parts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/gl_api.h"
#include "writer/scene_writer.h"

namespace every_kind {

// A quad of two faces (one two-sided) with normals, texture coordinates and
// two keyframes, a few units in front of the origin.
inline MeshData Quad(const std::string& name, int32_t slot = 0) {
  MeshData m;
  m.name = name;
  m.boundsMin = Vec3(-1, -1, -1);
  m.boundsMax = Vec3(1, 1, 1);
  m.position = Vec3(0, 0, 5);
  m.vertices = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0)};
  m.normals = {Vec3(0, 0, 1), Vec3(0, 0, 1), Vec3(0, 0, 1), Vec3(0, 0, 1)};
  m.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m.sphereRadius = 2;
  Face lit = MakeFace(0, 1, 2, 0, 1, 2, slot);
  Face twoSided = MakeFace(0, 2, 3, 0, 2, 3, slot + 1);
  twoSided.twoSided = 1;
  m.faces = {lit, twoSided};
  m.keyframes = {Keyframe{Vec3(0, 0, 5), Quat()}, Keyframe{Vec3(1, 0, 5), Quat()}};
  return m;
}

inline std::vector<PolygonFace> PolygonFaces() {
  PolygonFace quad = MakePolygonFace(4, {0, 1, 2, 3}, {0, 1, 2, 3}, 0);
  PolygonFace tri = MakePolygonFace(3, {0, 2, 3}, {0, 2, 3}, 1);
  tri.twoSided = 1;
  return {quad, tri};
}

inline std::vector<MeshNode> Nodes() {
  return {MakeMeshNode(MeshNode::kPush | MeshNode::kPose, 0, 2, Mat4(1, 0, 0)),
          MakeMeshNode(MeshNode::kPose | MeshNode::kPop, 2, 2, Mat4(0, 1, 0))};
}

// An inner root with faces of its own and two leaves.
inline OctreeMeshData Octree() {
  OctreeMeshData m;
  m.name = "octree";
  const MeshData q = Quad("");
  m.vertices = q.vertices;
  m.normals = q.normals;
  m.texCoords = q.texCoords;
  m.root.isLeaf = 0;
  m.root.halfSize = 2;
  m.root.faces = {q.faces[0]};
  OctreeNodeData leaf;
  leaf.isLeaf = 1;
  leaf.halfSize = 1;
  leaf.centre = Vec3(1, 1, 1);
  leaf.faces = {q.faces[1]};
  m.root.AddChild(0, leaf);
  leaf.centre = Vec3(-1, -1, -1);
  m.root.AddChild(7, leaf);
  return m;
}

inline VertexArrayData VertexArray() {
  VertexArrayData d;
  d.name = "vertex_array";
  for (int k = 0; k < 6; ++k) {
    d.vertices.push_back(Vec3(k * 0.1f, k * 0.2f, 5));
    d.texCoords0.push_back({k * 0.1f, 0});
    d.texCoords1.push_back({0, k * 0.1f});
  }
  d.batches = {MakeBatch(GL_TRIANGLES, 0, 3, 0, 1), MakeBatch(GL_TRIANGLE_STRIP, 2, 4, 1, 0)};
  d.points = {Vec3(1, 2, 3)};
  d.records16 = {{Vec3(1, 1, 1), 16}};
  d.records36 = {{36, Vec3(1, 2, 3), Vec3(4, 5, 6), {7, 8}}};
  d.words = {10, 20};
  d.bytes = {1, 2, 3};
  d.byteBlockTag = 0xC0FFEEu;
  return d;
}

inline TextureData Texture(uint32_t w, uint32_t h, uint32_t alpha, uint32_t environment) {
  TextureData t;
  t.width = w;
  t.height = h;
  t.alpha = alpha;
  t.environment = environment;
  t.pixels.resize(std::size_t{w} * h * (alpha == 1 ? 4 : 3));
  for (std::size_t i = 0; i < t.pixels.size(); ++i) t.pixels[i] = static_cast<uint8_t>(i * 37 + 11);
  return t;
}

struct Kind {
  ObjectKind kind;
  std::string name;  // file-name friendly: the class name in snake case
};

// Every kind a file's objects may be, in code order (the object rows of the
// kind table).
inline const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = [] {
    std::vector<Kind> out;
    for (const KindInfo& row : kKinds) {
      if (row.section != KindSection::kObjects) continue;
      std::string name;
      for (const char* c = row.name; *c; ++c) {
        if (*c >= 'A' && *c <= 'Z' && c != row.name) name += '_';
        name += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
      }
      out.push_back({row.kind, name});
    }
    return out;
  }();
  return kinds;
}

inline void AddKind(SceneFileWriter& file, ObjectKind kind) {
  ByteWriter w;
  switch (kind) {
    case ObjectKind::kMarker: file.AddMarker("marker", Vec3(1, 2, 3)); return;
    case ObjectKind::kPointListSet:
      AddPointListSet(file, "points", Vec3(1, 2, 3),
                      {{Vec3(1, 1, 1), Vec3(2, 2, 2)}, {}, {Vec3()}});
      return;
    case ObjectKind::kOctreeMesh:
      WriteOctreeRecord(w, Octree());
      file.AddObject(kind, w.bytes);
      return;
    case ObjectKind::kVertexArrayMesh:
      WriteVertexArrayRecord(w, VertexArray());
      file.AddObject(kind, w.bytes);
      return;
    case ObjectKind::kPolygonMesh: AddPolygonMesh(file, Quad("polygon"), PolygonFaces()); return;
    case ObjectKind::kArticulatedMesh:
      AddArticulatedMesh(file, Quad("articulated"), PolygonFaces(), Nodes());
      return;
    default: file.AddMesh(kind, Quad("mesh")); return;
  }
}

inline void AddSections(SceneFileWriter& file) {
  file.textures = {Texture(2, 2, 0, 0), Texture(2, 1, 1, 1)};
  file.lights = {{TypeCode(ObjectKind::kPointLight), MakeLightRecord("point", Vec3(0, 10, 0))},
                 {TypeCode(ObjectKind::kPlainLight), MakeLightRecord("plain", Vec3(0, 0, 0))},
                 {kPlainLightSecondCode, MakeLightRecord("plain9", Vec3(1, 1, 1))}};
  file.cameras = {MakeCameraRecord(Vec3(0, 5, -20)), MakeCameraRecord(Vec3(3, 3, 3))};
}

// Every kind in code order, then every section.
inline SceneFileWriter File() {
  SceneFileWriter file;
  for (const Kind& k : Kinds()) AddKind(file, k.kind);
  AddSections(file);
  return file;
}

}  // namespace every_kind
