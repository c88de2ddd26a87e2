/*
 * Serialises in-memory scene structs into the byte layout of a scene file. The record functions
 * append fields to a ByteWriter in a fixed order, each count ahead of its array, and
 * SceneFileWriter's Add methods collect finished records in objectBytes behind their type codes.
 * Bytes joins the object count, those records and the texture, light and camera sections, and Save
 * puts the result on disk. The kind filter acts on objects as they are added but on lights only
 * when Bytes runs, so keptKinds has to be set before the first object.
 */
#include "writer/scene_writer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "io/whole_file.h"
#include "objects/marker.h"

// The zeroed buffer supplies the padding, and copying one byte less than its size keeps the last
// byte NUL.
void ByteWriter::Name(const std::string& s) {
  char field[SceneObject::kNameSize] = {};
  std::strncpy(field, s.c_str(), sizeof field - 1);
  Raw(field, sizeof field);
}

void WriteMeshHead(ByteWriter& w, const MeshData& m) {
  w.Name(m.name);
  w.Vec(m.boundsMin);
  w.Vec(m.boundsMax);
  w.Vec(m.position);
  w.Rot(m.rotation);
}

void WriteVertexArrays(ByteWriter& w, const std::vector<Vec3>& vertices,
                       const std::vector<Vec3>& normals, int64_t normalCount,
                       const std::vector<TexCoord>& texCoords) {
  const uint32_t nv = static_cast<uint32_t>(vertices.size());
  w.U32(nv);
  for (const Vec3& v : vertices) w.Vec(v);
  // An explicit count does not size the array below: 4 vertices with normalCount 0 give a 0
  // followed by four normals.
  w.U32(normalCount < 0 ? nv : static_cast<uint32_t>(normalCount));
  for (uint32_t i = 0; i < nv; ++i) w.Vec(i < normals.size() ? normals[i] : Vec3());
  w.U32(static_cast<uint32_t>(texCoords.size()));
  for (const TexCoord& t : texCoords) w.Put(t);
}

void WriteMeshGeometry(ByteWriter& w, const MeshData& m) {
  WriteVertexArrays(w, m.vertices, m.normals, m.normalCount, m.texCoords);
  w.Vec(m.sphereCentre);
  w.F32(m.sphereRadius);
}

void WriteKeyframes(ByteWriter& w, const std::vector<Keyframe>& keyframes) {
  w.U32(static_cast<uint32_t>(keyframes.size()));
  for (const Keyframe& k : keyframes) w.Put(k);
}

void WriteMeshRecord(ByteWriter& w, const MeshData& m) {
  WriteMeshHead(w, m);
  WriteMeshGeometry(w, m);
  w.U32(static_cast<uint32_t>(m.faces.size()));
  for (const Face& f : m.faces) w.Put(f);
  WriteKeyframes(w, m.keyframes);
}

Face MakeFace(uint32_t a, uint32_t b, uint32_t c, uint32_t ta, uint32_t tb, uint32_t tc,
              int32_t textureSlot) {
  // Filled by position, so the values must follow Face's field order.
  return Face{a, b, c, ta, tb, tc, 1, 0, textureSlot, 1.0f, 1.0f};
}

LightRecord MakeLightRecord(const std::string& name, const Vec3& position) {
  LightRecord r{};
  std::strncpy(r.name, name.c_str(), sizeof r.name - 1);
  r.position = position;
  r.rotation = Quat();
  for (int i = 0; i < 4; ++i) r.diffuse[i] = r.ambient[i] = 1.0f;
  r.constantAttenuation = 1.0f;
  return r;
}

Camera::Record MakeCameraRecord(const Vec3& eye) {
  Camera::Record r{};
  r.eye = eye;
  r.orientation = Quat();
  return r;
}

bool SceneFileWriter::Kept(ObjectKind kind) const {
  return keptKinds.empty() ||
         std::find(keptKinds.begin(), keptKinds.end(), kind) != keptKinds.end();
}

void SceneFileWriter::AddObject(ObjectKind kind, const std::vector<uint8_t>& record) {
  // A filtered object adds neither bytes nor count, which keeps objectCount in step with
  // objectBytes.
  if (!Kept(kind)) return;
  objectBytes.U32(TypeCode(kind));
  objectBytes.Raw(record.data(), record.size());
  ++objectCount;
}

void SceneFileWriter::AddMesh(ObjectKind kind, const MeshData& mesh) {
  assert(KindInfoOf(kind) && KindInfoOf(kind)->record == RecordLayout::kMesh);
  ByteWriter w;
  WriteMeshRecord(w, mesh);
  AddObject(kind, w.bytes);
}

void SceneFileWriter::AddMarker(const std::string& name, const Vec3& position) {
  MarkerRecord r{};
  std::strncpy(r.name, name.c_str(), sizeof r.name - 1);
  r.position = position;
  ByteWriter w;
  w.Put(r);
  AddObject(ObjectKind::kMarker, w.bytes);
}

void WriteTextureSection(ByteWriter& w, const std::vector<TextureData>& textures) {
  w.U32(static_cast<uint32_t>(textures.size()));
  for (const TextureData& t : textures) {
    w.U32(t.width);
    w.U32(t.height);
    w.U32(t.alpha);
    w.U32(t.environment);
    // No length precedes the pixels, so their size must agree with the fields above: 2 x 2 with
    // alpha 1 takes 16 bytes.
    w.Raw(t.pixels.data(), t.pixels.size());
  }
}

std::vector<uint8_t> SceneFileWriter::Bytes() const {
  ByteWriter w;
  w.U32(objectCount);
  w.Raw(objectBytes.bytes.data(), objectBytes.bytes.size());
  WriteTextureSection(w, textures);
  // With a filter set, a light whose code has no known kind is dropped; without one it is written.
  auto kept = [&](const LightData& l) {
    const KindInfo* kind = KindOfCode(l.code);
    return keptKinds.empty() || (kind && Kept(kind->kind));
  };
  // Counted with the same test the loop applies, so the count matches the records that follow.
  w.U32(static_cast<uint32_t>(std::count_if(lights.begin(), lights.end(), kept)));
  for (const LightData& l : lights) {
    if (!kept(l)) continue;
    w.U32(l.code);
    w.Put(l.record);
  }
  w.U32(static_cast<uint32_t>(cameras.size()));
  for (const Camera::Record& c : cameras) w.Put(c);
  return w.bytes;
}

// Written whole (io::WriteWhole): a failed write leaves the old file as it
// was, and a program killed meanwhile leaves no other file.
bool SceneFileWriter::Save(const std::string& path) const {
  std::string error;
  // The error text is dropped; callers learn only success or failure.
  return io::WriteWhole(path, Bytes(), error);
}
