/*
 * Reads a mesh record piece by piece into owned arrays and draws the mesh through a sink, so the
 * same steps serve live GL and the recorder. Each reader continues where the cursor was left, so
 * the pieces must run in record order. Face indices are stored unchecked and tested at draw time
 * against the counts set while loading. Destroy releases whatever a complete or broken-off load
 * left behind.
 */
#include "objects/mesh_object.h"

#include <cstring>

#include "core/allocation.h"
#include "core/status.h"
#include "files/byte_cursor.h"
#include "objects/face_run.h"
#include "render/camera.h"
#include "render/gl_api.h"
#include "render/gl_recorder.h"
#include "render/gl_sink.h"
#include "scene/scene.h"

template int ReadArray<Face>(ByteCursor&, uint32_t, Face*&);
template int ReadArray<Vec3>(ByteCursor&, uint32_t, Vec3*&);
template int ReadArray<TexCoord>(ByteCursor&, uint32_t, TexCoord*&);
template int ReadArray<Keyframe>(ByteCursor&, uint32_t, Keyframe*&);
template int ReadArray<uint32_t>(ByteCursor&, uint32_t, uint32_t*&);

int MeshObject::Destroy() {
  FreeArray(faces);
  FreeArray(vertices);
  FreeArray(normals);
  FreeArray(texCoords);
  FreeArray(keyframes);
  // Zero counts keep the face loop and CurrentPose away from the freed arrays.
  faceCount = vertexCount = normalCount = texCoordCount = keyframeCount = 0;
  return 0;
}

int MeshObject::ReadHead(ByteCursor& cursor) {
  MeshRecordHead head;
  if (!cursor.Record(head)) return kFileRejected;
  std::memcpy(name, head.name, sizeof name);
  name[sizeof name - 1] = '\0';
  boundsMin = head.boundsMin;
  boundsMax = head.boundsMax;
  homePosition = head.position;
  position = homePosition;
  rotation = head.rotation;
  return kOk;
}

int MeshObject::ReadGeometry(ByteCursor& cursor) {
  uint32_t nv, nt;
  if (!cursor.U32(nv)) return kFileRejected;
  int status = ReadArray(cursor, nv, vertices);
  if (status != kOk) return status;
  // Set only once the array is in place, so a failed read never raises the count over a missing
  // array.
  vertexCount = nv;
  if (!cursor.U32(normalCount)) return kFileRejected;
  // A face's vertex index also picks its normal, so with nv normals the check against vertexCount
  // covers both arrays.
  status = ReadArray(cursor, nv, normals);  // one normal per vertex, whatever the count says
  if (status != kOk) return status;
  if (!cursor.U32(nt)) return kFileRejected;
  status = ReadArray(cursor, nt, texCoords);
  if (status != kOk) return status;
  texCoordCount = nt;
  float sphere[4];
  if (!cursor.Bytes(sphere, sizeof sphere)) return kFileRejected;
  sphereCentre = Vec3(sphere[0], sphere[1], sphere[2]);
  sphereRadius = sphere[3];
  return kOk;
}

int MeshObject::ReadFaces(ByteCursor& cursor, int textureBase) {
  uint32_t nf;
  if (!cursor.U32(nf)) return kFileRejected;
  const int status = ReadArray(cursor, nf, faces);
  if (status != kOk) return status;
  faceCount = nf;
  // Turns file-relative slots into scene slots: slot 3 with base 40 becomes 43. The sum is
  // unsigned because signed overflow would be undefined.
  for (uint32_t i = 0; i < nf; ++i)
    faces[i].textureSlot = static_cast<int32_t>(static_cast<uint32_t>(faces[i].textureSlot) +
                                                static_cast<uint32_t>(textureBase));
  return kOk;
}

int MeshObject::ReadKeyframes(ByteCursor& cursor) {
  uint32_t nk;
  if (!cursor.U32(nk)) return kFileRejected;
  // Without keyframes the array stays null and CurrentPose falls back to position and rotation.
  if (nk == 0) return kOk;
  const int status = ReadArray(cursor, nk, keyframes);
  if (status != kOk) return status;
  keyframeCount = nk;
  return kOk;
}

int MeshObject::Load(ByteCursor& cursor, int textureBase) {
  // The first failure skips the remaining pieces and its status is returned; arrays already read
  // stay with the object.
  int status = ReadHead(cursor);
  if (status == kOk) status = ReadGeometry(cursor);
  if (status == kOk) status = ReadFaces(cursor, textureBase);
  if (status == kOk) status = ReadKeyframes(cursor);
  return status;
}

void MeshObject::CurrentPose(Vec3& p, Quat& q) const {
  if (keyframeCount != 0 && keyframes) {
    // A frame past the end holds the last pose: frame 9 of 5 keyframes uses index 4.
    const uint32_t k = currentFrame < keyframeCount ? currentFrame : keyframeCount - 1;
    p = keyframes[k].position;
    q = keyframes[k].rotation;
  } else {
    p = position;
    q = rotation;
  }
}

const MeshObject* MeshObjectOf(const SceneObject& object) {
  const KindInfo* kind = KindInfoOf(object.kind());
  if (!kind) return nullptr;
  switch (kind->record) {
    case RecordLayout::kMesh:
    case RecordLayout::kPolygonMesh:
    case RecordLayout::kArticulatedMesh:
    // The cast relies on each of these layouts belonging to a class derived from MeshObject. For a
    // PolygonMesh the result has a faceCount but null faces, so callers must not index faces by
    // that count alone.
    case RecordLayout::kLight: return static_cast<const MeshObject*>(&object);
    default: return nullptr;
  }
}

bool MeshObject::FaceInRange(const Face& f) const {
  return FaceIndicesInRange(f, vertexCount, texCoordCount);
}

template <class Gl>
void MeshObject::DrawBoundsOutline(Gl& gl) const {
  gl.Disable(GL_LIGHTING);
  gl.Disable(GL_TEXTURE_2D);
  // With the test off GL also writes no depth, so the outline covers what is already there, yet
  // the mesh drawn next can cover it.
  gl.Disable(GL_DEPTH_TEST);
  gl.Disable(GL_BLEND);
  gl.Color4f(1, 0, 0, 1);
  Vec3 lines[kBoundsOutlineEnds];
  BoundsOutlineLines(boundsMin, boundsMax, lines);
  gl.Begin(GL_LINES);
  for (const Vec3& p : lines) gl.Vertex3f(p.x, p.y, p.z);
  gl.End();
  gl.Enable(GL_TEXTURE_2D);
  gl.Enable(GL_DEPTH_TEST);
}

void BoundsOutlineLines(const Vec3& lo, const Vec3& hi, Vec3 out[kBoundsOutlineEnds]) {
  auto corner = [&](int i) {
    // Bits 0, 1 and 2 of i choose the high x, y and z: corner 5 is (hi.x, lo.y, hi.z).
    return Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
  };
  int n = 0;
  // Each clear bit of a corner gives one edge: corner 0 starts three, corner 5 only the one to 7,
  // corner 7 none. That makes 12 edges, which exactly fill the 24 ends.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) {  // each edge once, from its lower corner
        out[n++] = corner(i);
        out[n++] = corner(i | bit);
      }
}

int MeshObject::Draw(const Camera& camera) {
  GlSink gl;
  return DrawSteps(gl, camera);
}

template <class Gl>
int MeshObject::DrawSteps(Gl& gl, const Camera&) {
  if (showBounds == 1) DrawBoundsOutline(gl);
  // Lighting is never turned on here: a lit first face keeps the state it finds, including the off
  // left by the bounds outline.
  if (faceCount > 0 && faces[0].lit != 1) gl.Disable(GL_LIGHTING);
  // Faces that share texture and culling go out as one run of triangles.
  FaceRun<Gl> run(gl);
  for (uint32_t i = 0; i < faceCount; ++i) {
    const Face& f = faces[i];
    // A two-sided face turns culling off for the faces after it even when
    // its own corners are out of range and it is not drawn.
    if (f.twoSided == 1) run.Cull(false);
    // EmitFaceCorners indexes the arrays without checks, so this test must come first.
    if (!FaceInRange(f)) continue;
    gl.TextureSlot(f.textureSlot);
    if (g_scene) run.Bind(g_scene->GetTexture(f.textureSlot));
    run.Begin(GL_TRIANGLES);
    EmitFaceCorners(gl, f, vertices, normals, texCoords);
  }
  // The run has to be closed first, as GL rejects glEnable between glBegin and glEnd.
  run.End();
  gl.Enable(GL_CULL_FACE);
  return 0;
}

// The template body is visible only here, so a new sink type needs its own line.
template int MeshObject::DrawSteps(GlSink&, const Camera&);
template int MeshObject::DrawSteps(GlRecorder&, const Camera&);
