/*
 * Builds an Assimp scene in memory from an ExportScene, has Assimp encode it as binary glTF,
 * patches the bytes and puts the file in place in one transaction. The order of the steps matters:
 * textures are numbered first because materials refer to them by index, and materials before
 * objects because each mesh stores its material's number. Nodes below the root and materials go
 * out under placeholder names, while real names, extras, alpha modes and cameras gather under the
 * same placeholders in a GltfAdditions, which GltfExtras::Apply merges into the exported bytes.
 * Whatever has been hung on the aiScene is freed with it when Write returns.
 */
#include "tools/common/gltf_export.h"

#include <assimp/material.h>
#include <assimp/scene.h>

#include <assimp/Exporter.hpp>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include "tools/common/gltf_extras.h"
#include "tools/common/image_codec.h"
#include "tools/common/tool_args.h"
#include "tools/common/venue_transaction.h"

std::string GltfExport::Utf8Name(const std::string& name) {
  // aiString holds at most 1023 bytes: stop at a whole character before that.
  constexpr size_t kMaxBytes = 1023;
  std::string out;
  for (size_t i = 0; i < name.size();) {
    const size_t n = tool_args::Utf8SequenceAt(name, i);
    // A lone 0xE9 becomes 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9, the two UTF-8 bytes of U+00E9.
    // The shift binds tighter than the |.
    const uint8_t b = static_cast<uint8_t>(name[i]);
    // A byte that starts no valid sequence is read as Latin-1 (U+0080-U+00FF).
    const std::string piece =
        n > 0 ? name.substr(i, n)
              : std::string{static_cast<char>(0xC0 | b >> 6), static_cast<char>(0x80 | (b & 0x3F))};
    // Measured on the converted piece, since a Latin-1 byte grows to two. With 1022 bytes already
    // out, a two-byte piece ends the name there.
    if (out.size() + piece.size() > kMaxBytes) break;
    out += piece;
    // Steps by the bytes read, not the bytes written: a Latin-1 byte is one in and two out.
    i += n > 0 ? n : 1;
  }
  return out;
}

namespace {

aiString Name(const std::string& name) {
  return aiString(GltfExport::Utf8Name(name));
}

struct MaterialKey {
  int32_t slot;
  bool twoSided;
  // This order also decides the material numbers in Write: lower slots first, and within a slot
  // the one-sided key before the two-sided one.
  bool operator<(const MaterialKey& o) const {
    return slot != o.slot ? slot < o.slot : twoSided < o.twoSided;
  }
};

aiVector3D Ai(const Vec3& v) {
  return aiVector3D(v.x, v.y, v.z);
}

aiMatrix4x4 Translation(const Vec3& v) {
  aiMatrix4x4 m;
  aiMatrix4x4::Translation(Ai(v), m);
  return m;
}

// With corners (0,0,0), (0,1,0), (1,0,0), clockwise seen from +z, u is (1,0,0) and v is (0,1,0),
// so the normal is (0,0,1), towards the viewer.
Vec3 FlatNormal(const DrawnTriangle& t) {
  // Clockwise on screen faces the viewer: the normal of (a, c, b).
  const Vec3 a = t.corner[0].position, b = t.corner[2].position, c = t.corner[1].position;
  const Vec3 u(b.x - a.x, b.y - a.y, b.z - a.z), v(c.x - a.x, c.y - a.y, c.z - a.z);
  Vec3 n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
  const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // A triangle without area keeps a zero normal instead of dividing by zero.
  if (len > 0) n = Vec3(n.x / len, n.y / len, n.z / len);
  return n;
}

// A glTF camera looks along its local -z with +y up.
aiMatrix4x4 CameraMatrix(const ExportCamera& c) {
  aiVector3D forward = Ai(c.target) - Ai(c.eye);
  forward.NormalizeSafe();
  // c.up need not be square to the view, only not parallel to it: the true up is worked out again
  // from right and forward. For the default camera, looking along +z with y up, right is (-1,0,0)
  // and up comes back as (0,1,0).
  aiVector3D right = forward ^ Ai(c.up);
  right.NormalizeSafe();
  const aiVector3D up = right ^ forward;
  // The constructor takes its values row by row, so the axes stand in the columns and the eye in
  // the fourth. The third column is -forward, which makes local -z the view direction.
  return aiMatrix4x4(right.x, up.x, -forward.x, c.eye.x, right.y, up.y, -forward.y, c.eye.y,
                     right.z, up.z, -forward.z, c.eye.z, 0, 0, 0, 1);
}

// The caller owns the mesh until it is hung on a scene.
aiMesh* MakeMesh(const std::string& name, const std::vector<const DrawnTriangle*>& triangles,
                 unsigned materialIndex) {
  auto* mesh = new aiMesh;
  mesh->mName = Name(name);
  mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  mesh->mMaterialIndex = materialIndex;
  const unsigned n = static_cast<unsigned>(triangles.size());
  // Triangles share no vertices, so each can carry its own flat normal. Two triangles give six
  // vertices, with faces 0-1-2 and 3-4-5.
  mesh->mNumVertices = 3 * n;
  mesh->mVertices = new aiVector3D[3 * n];
  mesh->mNormals = new aiVector3D[3 * n];
  mesh->mTextureCoords[0] = new aiVector3D[3 * n];
  mesh->mNumUVComponents[0] = 2;
  mesh->mNumFaces = n;
  mesh->mFaces = new aiFace[n];
  for (unsigned i = 0; i < n; ++i) {
    const DrawnTriangle& t = *triangles[i];
    const Vec3 flat = FlatNormal(t);
    // Sent order a, b, c is clockwise; glTF's front faces run a, c, b.
    const int order[3] = {0, 2, 1};
    for (int k = 0; k < 3; ++k) {
      const DrawnCorner& c = t.corner[order[k]];
      const unsigned v = 3 * i + k;
      mesh->mVertices[v] = Ai(c.position);
      // A normal of exactly (0,0,0) counts as not given, and the corner takes the triangle's flat
      // normal.
      const bool hasNormal = c.normal.x != 0 || c.normal.y != 0 || c.normal.z != 0;
      mesh->mNormals[v] = Ai(hasNormal ? c.normal : flat);
      // The exporter turns the coordinate over again as it writes: t = 0.25 is held as 0.75 and
      // leaves as 0.25.
      mesh->mTextureCoords[0][v] = aiVector3D(c.s, 1.0f - c.t, 0);
    }
    aiFace& face = mesh->mFaces[i];
    face.mNumIndices = 3;
    // The indices simply count up because the winding was already changed by the order the
    // vertices were stored in. The face frees this array.
    face.mIndices = new unsigned[3]{3 * i, 3 * i + 1, 3 * i + 2};
  }
  return mesh;
}

// Returns null, with the reason in error, when the image gives no PNG bytes. Otherwise the caller
// owns the texture.
aiTexture* MakeTexture(const SlotTexture& t, std::string& error) {
  const std::vector<uint8_t> png = ImageCodec::EncodePng(t.image);
  if (png.empty()) {
    error = "cannot encode texture " + t.name + " as PNG";
    return nullptr;
  }
  auto* texture = new aiTexture;
  texture->mWidth = static_cast<unsigned>(png.size());
  texture->mHeight = 0;  // compressed data of mWidth bytes
  std::strncpy(texture->achFormatHint, "png", sizeof texture->achFormatHint - 1);
  // Rounded up to whole 4-byte texels: 10 bytes of PNG take (10 + 3) / 4 = 3 texels. The block is
  // allocated as aiTexel because aiTexture frees it as such.
  texture->pcData = new aiTexel[(png.size() + sizeof(aiTexel) - 1) / sizeof(aiTexel)];
  std::memcpy(texture->pcData, png.data(), png.size());
  texture->mFilename = Name(t.name);
  return texture;
}

// glTF's alpha mode for a texture: alpha only 0 or 255 is a cut-out.
std::string AlphaMode(const SlotTexture& t) {
  if (!t.image.alpha) return "OPAQUE";
  bool between = false, cut = false;
  const std::vector<uint8_t>& rgba = t.image.rgba;
  for (size_t i = 3; i < rgba.size(); i += 4) {
    if (rgba[i] != 0 && rgba[i] != 255) between = true;
    if (rgba[i] == 0) cut = true;
  }
  // One in-between value outweighs any number of zeros: alphas 0, 128, 255 give BLEND and 0, 255
  // give MASK. An alpha channel that is 255 throughout still gives OPAQUE.
  return between ? "BLEND" : cut ? "MASK" : "OPAQUE";
}

// The kind in the middle keeps objects, files, lights and cameras apart, since they share the one
// GltfAdditions::nodes map and each kind counts from 0.
std::string Placeholder(const char* what, size_t i) {
  return std::string("vantor-") + what + "-" + std::to_string(i);
}

}  // namespace

bool GltfExport::Write(const ExportScene& in, const std::string& path, std::string& error) {
  auto scene = std::make_unique<aiScene>();
  // The root takes its real name directly; it has no placeholder and no entry in the additions.
  scene->mRootNode = new aiNode(Name(in.name.empty() ? "venue" : in.name).C_Str());

  // Textures by slot, embedded in slot order.
  std::map<int32_t, unsigned> textureIndex;
  std::vector<aiTexture*> textures;
  for (const SlotTexture& t : in.textures) {
    aiTexture* texture = MakeTexture(t, error);
    if (!texture) {
      // These textures are not on the scene yet, so its destructor would not free them.
      for (aiTexture* made : textures) delete made;
      return false;
    }
    // One texture is pushed per entry, so this number indexes in.textures as well as the scene's
    // array, and the materials below use it for both. If a slot occurs twice, the later texture
    // wins.
    textureIndex[t.slot] = static_cast<unsigned>(textures.size());
    textures.push_back(texture);
  }
  scene->mNumTextures = static_cast<unsigned>(textures.size());
  if (!textures.empty()) {
    scene->mTextures = new aiTexture*[textures.size()];
    for (size_t i = 0; i < textures.size(); ++i) scene->mTextures[i] = textures[i];
  }

  // Materials: one per texture slot and culling mode the triangles use.
  GltfAdditions additions;
  std::map<MaterialKey, unsigned> materialIndex;
  // Collects the keys only; the 0 is provisional, because the numbers follow the sorted order,
  // known once all triangles have been seen.
  for (const DrawnObject& o : in.objects)
    for (const DrawnTriangle& t : o.triangles)
      materialIndex.emplace(MaterialKey{t.textureSlot, t.twoSided}, 0);
  // A scene without triangles still gets one untextured material.
  if (materialIndex.empty()) materialIndex.emplace(MaterialKey{-1, false}, 0);
  scene->mNumMaterials = static_cast<unsigned>(materialIndex.size());
  scene->mMaterials = new aiMaterial*[scene->mNumMaterials];
  unsigned next = 0;
  for (auto& [key, index] : materialIndex) {
    // Keys (-1, one-sided), (2, one-sided), (2, two-sided) become materials 0, 1 and 2.
    index = next++;
    auto* m = new aiMaterial;
    const auto found = textureIndex.find(key.slot);
    std::string name = "untextured";
    // A slot with no texture in the scene falls through to a plain white, opaque material.
    if (found != textureIndex.end()) {
      name = in.textures[found->second].name;
      // Assimp's form for an embedded texture: "*3" means entry 3 of mTextures.
      aiString ref("*" + std::to_string(found->second));
      m->AddProperty(&ref, AI_MATKEY_TEXTURE_DIFFUSE(0));
      const int mode =
          in.textures[found->second].clamp ? aiTextureMapMode_Clamp : aiTextureMapMode_Wrap;
      m->AddProperty(&mode, 1, AI_MATKEY_MAPPINGMODE_U_DIFFUSE(0));
      m->AddProperty(&mode, 1, AI_MATKEY_MAPPINGMODE_V_DIFFUSE(0));
    }
    if (key.twoSided) name += " two-sided";
    const std::string placeholder = Placeholder("material", index);
    additions.materials[placeholder] = {Utf8Name(name), found != textureIndex.end()
                                                            ? AlphaMode(in.textures[found->second])
                                                            : "OPAQUE"};
    aiString aiName(placeholder);
    m->AddProperty(&aiName, AI_MATKEY_NAME);
    const int twoSided = key.twoSided ? 1 : 0;
    m->AddProperty(&twoSided, 1, AI_MATKEY_TWOSIDED);
    // The base colour multiplies the texture, so white leaves its colours unchanged.
    const aiColor4D white(1, 1, 1, 1);
    m->AddProperty(&white, 1, AI_MATKEY_COLOR_DIFFUSE);
    scene->mMaterials[index] = m;
  }

  // One node per object, one mesh per material it uses.
  // Objects from a named scene file go under a node named after the file.
  std::vector<aiMesh*> meshes;
  std::vector<aiNode*> nodes;
  std::map<std::string, std::vector<aiNode*>> fileChildren;
  std::map<std::string, std::string> filePlaceholder;
  for (size_t i = 0; i < in.objects.size(); ++i) {
    const DrawnObject& o = in.objects[i];
    const std::string placeholder = Placeholder("node", i);
    additions.nodes[placeholder] = {Utf8Name(o.name),
                                    i < in.objectExtras.size() ? in.objectExtras[i] : "", -1};
    auto* node = new aiNode(placeholder);
    if (!o.file.empty()) {
      // The first object of a file makes the file's node. The placeholder number is read before
      // the map grows, so files count 0, 1, 2 in order of first use.
      if (fileChildren.find(o.file) == fileChildren.end()) {
        const std::string name = Placeholder("file", filePlaceholder.size());
        filePlaceholder[o.file] = name;
        additions.nodes[name] = {Utf8Name(o.file), "", -1};
        nodes.push_back(new aiNode(name));
      }
      // The node waits here and stays out of `nodes`, so that it ends up under one parent only and
      // is freed once.
      fileChildren[o.file].push_back(node);
    }
    if (!o.points.empty()) node->mTransformation = Translation(o.points.front());
    // One mesh per run of triangles with the same material, in draw order:
    // where depth testing is off (the leading group) the order is the picture.
    std::vector<std::pair<unsigned, std::vector<const DrawnTriangle*>>> runs;
    for (const DrawnTriangle& t : o.triangles) {
      // The lookup finds its key because the first pass over the same triangles entered it.
      const unsigned material = materialIndex[MaterialKey{t.textureSlot, t.twoSided}];
      // Materials 1, 1, 2, 1 make three runs and so three meshes; merging the last into the first
      // would change the draw order.
      if (runs.empty() || runs.back().first != material) runs.push_back({material, {}});
      runs.back().second.push_back(&t);
    }
    if (!runs.empty()) {
      node->mNumMeshes = static_cast<unsigned>(runs.size());
      node->mMeshes = new unsigned[runs.size()];
      unsigned k = 0;
      for (const auto& [material, triangles] : runs) {
        // The index is taken before the push, so it names the mesh about to be added.
        node->mMeshes[k++] = static_cast<unsigned>(meshes.size());
        meshes.push_back(MakeMesh(o.name, triangles, material));
      }
    }
    if (o.file.empty()) nodes.push_back(node);
  }
  std::map<std::string, std::string> fileOfPlaceholder;
  for (const auto& [file, name] : filePlaceholder) fileOfPlaceholder[name] = file;
  // A second pass, because a file's child count is known only after the last object.
  for (aiNode* node : nodes) {
    const auto file = fileOfPlaceholder.find(node->mName.C_Str());
    if (file == fileOfPlaceholder.end()) continue;
    const auto children = fileChildren.find(file->second);
    if (children == fileChildren.end() || node->mNumMeshes > 0) continue;
    node->mNumChildren = static_cast<unsigned>(children->second.size());
    node->mChildren = new aiNode*[children->second.size()];
    for (size_t i = 0; i < children->second.size(); ++i) {
      // Assimp wants the link in both directions, parent to child and child to parent.
      children->second[i]->mParent = node;
      node->mChildren[i] = children->second[i];
    }
    fileChildren.erase(children);
  }
  for (size_t i = 0; i < in.lights.size(); ++i) {
    const std::string placeholder = Placeholder("light", i);
    additions.nodes[placeholder] = {Utf8Name(in.lights[i].name), in.lights[i].extras, -1};
    auto* node = new aiNode(placeholder);
    node->mTransformation = Translation(in.lights[i].position);
    nodes.push_back(node);
  }
  // Assimp's exporter writes no cameras: each camera's node looks where the
  // camera looks, and the pass after the export adds the camera it names.
  for (size_t i = 0; i < in.cameras.size(); ++i) {
    const ExportCamera& c = in.cameras[i];
    const std::string placeholder = Placeholder("camera", i);
    // The camera's index is the list's size before the push below; swapping the two statements
    // would point each node one too far.
    additions.nodes[placeholder] = {Utf8Name(c.name), "",
                                    static_cast<int>(additions.cameras.size())};
    additions.cameras.push_back({c.fovDegrees * 3.14159265f / 180.0f, c.aspect, c.zNear, c.zFar});
    auto* node = new aiNode(placeholder);
    node->mTransformation = CameraMatrix(c);
    nodes.push_back(node);
  }
  scene->mNumMeshes = static_cast<unsigned>(meshes.size());
  if (!meshes.empty()) {
    scene->mMeshes = new aiMesh*[meshes.size()];
    for (size_t i = 0; i < meshes.size(); ++i) scene->mMeshes[i] = meshes[i];
  }
  if (!nodes.empty()) {
    scene->mRootNode->mNumChildren = static_cast<unsigned>(nodes.size());
    scene->mRootNode->mChildren = new aiNode*[nodes.size()];
    for (size_t i = 0; i < nodes.size(); ++i) {
      nodes[i]->mParent = scene->mRootNode;
      scene->mRootNode->mChildren[i] = nodes[i];
    }
  }
  // Made in memory, given its additions there and written whole, so a
  // failed write leaves an old file as it was.
  Assimp::Exporter exporter;
  const aiExportDataBlob* blob = exporter.ExportToBlob(scene.get(), "glb2");
  // A chained second blob would be a companion file, and only one file is written here.
  if (!blob || blob->next) {
    error = std::string("cannot write ") + path + ": " +
            (blob ? "the exporter made more than one file" : exporter.GetErrorString());
    return false;
  }
  const auto* data = static_cast<const uint8_t*>(blob->data);
  // The blob belongs to the exporter; the copy gives Apply bytes it can rewrite and resize.
  std::vector<uint8_t> glb(data, data + blob->size);
  if (!GltfExtras::Apply(glb, additions, error)) {
    error = path + ": " + error;
    return false;
  }
  // One change of the file's folder: locked, checked, put in place whole.
  VenueTransaction change;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // The && chain stops at the first step that fails, with that step's reason in error.
  return change.Begin(folder, error) && change.Write(path, glb, error) && change.Commit(error);
}
