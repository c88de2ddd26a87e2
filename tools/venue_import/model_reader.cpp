#include "tools/venue_import/model_reader.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "tools/common/safe_file.h"
#include "tools/venue_import/confined_io_system.h"
#include "tools/venue_import/texture_reference.h"

namespace {

// Materials turn into textures; an untextured material gets a small image of
// its diffuse colour, so every face has a texture slot that shows it.
class TextureTable {
 public:
  TextureTable(const aiScene& scene, std::string folder, bool strict, ImportedModel& model)
      : scene_(scene), folder_(std::move(folder)), strict_(strict), model_(model) {}

  // Index of the material's texture in model.textures, made on first use.
  bool ForMaterial(unsigned material, uint32_t& index, std::string& error) {
    const auto known = byMaterial_.find(material);
    if (known != byMaterial_.end()) {
      index = known->second;
      return true;
    }
    ImportedTexture texture;
    std::string key;
    if (!Load(material, texture, key, error)) return false;
    const auto same = byKey_.find(key);
    if (same != byKey_.end()) {
      index = same->second;
    } else {
      index = static_cast<uint32_t>(model_.textures.size());
      model_.textures.push_back(std::move(texture));
      byKey_[key] = index;
    }
    byMaterial_[material] = index;
    return true;
  }

 private:
  bool Load(unsigned material, ImportedTexture& texture, std::string& key, std::string& error) {
    const aiMaterial* m = material < scene_.mNumMaterials ? scene_.mMaterials[material] : nullptr;
    aiString materialName;
    if (m) m->Get(AI_MATKEY_NAME, materialName);
    std::string name = materialName.C_Str();
    aiString path;
    bool image = false;
    if (m && m->GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS && path.length > 0) {
      if (const aiTexture* embedded = scene_.GetEmbeddedTexture(path.C_Str())) {
        key = "embedded " + std::string(path.C_Str());
        if (embedded->mFilename.length > 0) name = Base(embedded->mFilename.C_Str());
        if (!DecodeEmbedded(*embedded, texture.image, error)) {
          error = "texture of " + MaterialLabel(materialName, material) + ": " + error;
          return false;
        }
        image = true;
      } else if (!LoadFile(path.C_Str(), MaterialLabel(materialName, material), texture, key, name,
                           error)) {
        return false;
      } else {
        image = !texture.colour;
      }
    }
    if (!image) {
      aiColor4D colour(1, 1, 1, 1);
      if (m) m->Get(AI_MATKEY_COLOR_DIFFUSE, colour);
      key = "colour " + std::to_string(material);
      texture.colour = true;
      texture.image.width = texture.image.height = 2;
      texture.image.alpha = false;
      texture.image.rgba.clear();
      for (int i = 0; i < 4; ++i)
        for (float c : {colour.r, colour.g, colour.b, 1.0f})
          texture.image.rgba.push_back(
              static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)));
      if (name.empty()) name = "material " + std::to_string(material);
    }
    // Names the exporter gives two-sided copies of a material end so.
    const std::string suffix = " two-sided";
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      name.resize(name.size() - suffix.size());
    texture.name = name;
    return true;
  }

  // The material as a message names it: by its name, or by its number when
  // it has none.
  static std::string MaterialLabel(const aiString& name, unsigned material) {
    return name.length > 0 ? "material \"" + std::string(name.C_Str()) + "\""
                           : "material " + std::to_string(material) + " (no name)";
  }

  // An image file the material (as MaterialLabel names it) names. A reference that leads to no
  // image is an error when strict, else a note, and `texture` is marked to take the material's
  // colour.
  bool LoadFile(const std::string& reference, const std::string& material, ImportedTexture& texture,
                std::string& key, std::string& name, std::string& error) {
    const TextureFile file = FindTextureFile(folder_, reference);
    std::string problem = file.note;
    if (file.found == TextureFile::Found::kFile) {
      std::string decodeError;
      if (ImageCodec::DecodeFile(file.path, texture.image, decodeError)) {
        key = "file " + file.path;
        name = Base(reference);
        if (!file.note.empty())
          model_.notes.push_back("texture \"" + reference + "\" of " + material + ": " + file.note);
        return true;
      }
      problem = file.path + ": " + decodeError;
    }
    const std::string what = "texture \"" + reference + "\" of " + material;
    if (strict_) {
      error = what + " has no image: " + problem;
      return false;
    }
    model_.notes.push_back(what + " has no image: " + problem +
                           "; the material's colour is used instead (--strict refuses)");
    texture.colour = true;
    return true;
  }

  static std::string Base(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
  }

  // Compressed data (mHeight 0) or raw ARGB8888 texels.
  static bool DecodeEmbedded(const aiTexture& t, RgbaImage& image, std::string& error) {
    if (t.mHeight == 0)
      return ImageCodec::Decode(reinterpret_cast<const uint8_t*>(t.pcData), t.mWidth, image, error);
    if (!ImageCodec::FitsTheLoader(t.mWidth, t.mHeight)) {
      error = "image of " + std::to_string(t.mWidth) + " x " + std::to_string(t.mHeight) +
              " pixels is too large";
      return false;
    }
    image.width = t.mWidth;
    image.height = t.mHeight;
    image.alpha = false;
    image.rgba.resize(static_cast<size_t>(t.mWidth) * t.mHeight * 4);
    for (size_t i = 0; i < static_cast<size_t>(t.mWidth) * t.mHeight; ++i) {
      const aiTexel& p = t.pcData[i];
      image.rgba[4 * i] = p.r;
      image.rgba[4 * i + 1] = p.g;
      image.rgba[4 * i + 2] = p.b;
      image.rgba[4 * i + 3] = p.a;
      image.alpha = image.alpha || p.a != 255;
    }
    return true;
  }

  const aiScene& scene_;
  std::string folder_;
  bool strict_;
  ImportedModel& model_;
  std::map<unsigned, uint32_t> byMaterial_;
  std::map<std::string, uint32_t> byKey_;
};

struct VertexHash {
  size_t operator()(const ImportedVertex& v) const {
    const float f[8] = {v.position.x, v.position.y, v.position.z, v.normal.x,
                        v.normal.y,   v.normal.z,   v.u,          v.v};
    size_t h = 1469598103934665603ull;
    for (float x : f) {
      uint32_t bits = 0;
      if (x != 0) std::memcpy(&bits, &x, 4);  // -0 and +0 compare equal
      h = (h ^ bits) * 1099511628211ull;
    }
    return h;
  }
};

class NodeWalker {
 public:
  NodeWalker(const aiScene& scene, const ModelReadOptions& options, TextureTable& textures,
             ImportedModel& model)
      : scene_(scene), options_(options), textures_(textures), model_(model) {}

  // Nodes nested deeper than this are refused before they can exhaust the
  // stack; modelling tools nest a few dozen at most.
  static constexpr unsigned kMaxDepth = 1000;

  bool Walk(const aiNode& node, const aiMatrix4x4& parent, std::string& error, unsigned depth = 0) {
    if (depth > kMaxDepth) {
      error = "nodes nested more than " + std::to_string(kMaxDepth) + " deep";
      return false;
    }
    const aiMatrix4x4 world = parent * node.mTransformation;
    if (node.mNumMeshes > 0 && !AddObject(node, world, error)) return false;
    if (node.mNumMeshes == 0) AddPointObject(node, world);
    for (unsigned i = 0; i < node.mNumChildren; ++i)
      if (!node.mChildren[i] || !Walk(*node.mChildren[i], world, error, depth + 1)) return false;
    return true;
  }

 private:
  // Model space to the scene's: the node's matrix, then the up axis (+z up
  // turns into +y up, keeping the frame right-handed), then the scale.
  Vec3 Place(const aiMatrix4x4& world, const aiVector3D& p) const {
    const aiVector3D w = world * p;
    const Vec3 up = options_.zUp ? Vec3(w.x, w.z, -w.y) : Vec3(w.x, w.y, w.z);
    return Vec3(up.x * options_.scale, up.y * options_.scale, up.z * options_.scale);
  }

  Vec3 Turn(const aiMatrix3x3& normalMatrix, const aiVector3D& n) const {
    aiVector3D w = normalMatrix * n;
    w.NormalizeSafe();
    return options_.zUp ? Vec3(w.x, w.z, -w.y) : Vec3(w.x, w.y, w.z);
  }

  // A marker or point list venue_export wrote as an empty node: kept, at the
  // node's place, so that every later object keeps its object slot.
  void AddPointObject(const aiNode& node, const aiMatrix4x4& world) {
    ImportedObject object;
    if (!ReadNodeExtras(node, object.extras)) return;
    const KindInfo* kind = KindOfCode(object.extras.kindCode);
    if (!kind || (kind->kind != ObjectKind::kMarker && kind->kind != ObjectKind::kPointListSet))
      return;
    object.name = node.mName.C_Str();
    object.extras.position = Place(world, aiVector3D(0, 0, 0));
    model_.objects.push_back(std::move(object));
  }

  bool AddObject(const aiNode& node, const aiMatrix4x4& world, std::string& error) {
    ImportedObject object;
    object.name = node.mName.C_Str();
    ReadNodeExtras(node, object.extras);
    std::unordered_map<ImportedVertex, uint32_t, VertexHash> index;
    aiMatrix3x3 normalMatrix(world);
    normalMatrix.Inverse().Transpose();
    // A mirroring transform turns front faces into back faces: keep them
    // facing out by reversing their corners.
    const bool mirrored = aiMatrix3x3(world).Determinant() < 0;
    size_t skippedPrimitives = 0;
    for (unsigned k = 0; k < node.mNumMeshes; ++k) {
      if (node.mMeshes[k] >= scene_.mNumMeshes) continue;
      const aiMesh& mesh = *scene_.mMeshes[node.mMeshes[k]];
      if (object.name.empty()) object.name = mesh.mName.C_Str();
      uint32_t texture = 0;
      bool twoSided = false;
      if (mesh.mNumFaces > 0) {
        if (!textures_.ForMaterial(mesh.mMaterialIndex, texture, error)) return false;
        if (mesh.mMaterialIndex < scene_.mNumMaterials) {
          int flag = 0;
          if (scene_.mMaterials[mesh.mMaterialIndex]->Get(AI_MATKEY_TWOSIDED, flag) == AI_SUCCESS)
            twoSided = flag != 0;
        }
      }
      for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices < 3) {
          ++skippedPrimitives;
          continue;
        }
        std::vector<uint32_t> corners;
        for (unsigned c = 0; c < face.mNumIndices; ++c) {
          const unsigned vi = face.mIndices[c];
          if (vi >= mesh.mNumVertices) {
            error = "mesh \"" + std::string(mesh.mName.C_Str()) + "\" names vertex " +
                    std::to_string(vi) + " of " + std::to_string(mesh.mNumVertices);
            return false;
          }
          ImportedVertex v;
          v.position = Place(world, mesh.mVertices[vi]);
          if (mesh.mNormals) v.normal = Turn(normalMatrix, mesh.mNormals[vi]);
          if (mesh.mTextureCoords[0]) {
            v.u = mesh.mTextureCoords[0][vi].x;
            v.v = mesh.mTextureCoords[0][vi].y;
          }
          const auto found = index.find(v);
          if (found != index.end()) {
            corners.push_back(found->second);
          } else {
            const uint32_t n = static_cast<uint32_t>(object.vertices.size());
            index.emplace(v, n);
            object.vertices.push_back(v);
            corners.push_back(n);
          }
        }
        if (mirrored) std::reverse(corners.begin() + 1, corners.end());
        // Quads stay quads; longer polygons become a fan of triangles.
        if (corners.size() <= 4) {
          AddFace(object, corners, texture, twoSided);
        } else {
          for (size_t c = 1; c + 1 < corners.size(); ++c)
            AddFace(object, {corners[0], corners[c], corners[c + 1]}, texture, twoSided);
        }
      }
    }
    if (skippedPrimitives > 0)
      model_.notes.push_back("object \"" + object.name + "\": " +
                             std::to_string(skippedPrimitives) + " points and lines left out");
    if (object.faces.empty()) {
      model_.notes.push_back("object \"" + object.name + "\": no faces, left out");
      return true;
    }
    model_.objects.push_back(std::move(object));
    return true;
  }

  static void AddFace(ImportedObject& object, const std::vector<uint32_t>& corners,
                      uint32_t texture, bool twoSided) {
    ImportedFace face;
    face.cornerCount = static_cast<uint32_t>(corners.size());
    for (size_t i = 0; i < corners.size(); ++i) face.corner[i] = corners[i];
    face.texture = texture;
    face.twoSided = twoSided;
    object.faces.push_back(face);
  }

  const aiScene& scene_;
  const ModelReadOptions& options_;
  TextureTable& textures_;
  ImportedModel& model_;
};

}  // namespace

bool ImportedVertex::operator==(const ImportedVertex& o) const {
  return position.x == o.position.x && position.y == o.position.y && position.z == o.position.z &&
         normal.x == o.normal.x && normal.y == o.normal.y && normal.z == o.normal.z && u == o.u &&
         v == o.v;
}

bool ModelReader::Read(const std::string& path, const ModelReadOptions& options,
                       ImportedModel& model, std::string& error) {
  model = ImportedModel();
  const std::string folder = std::filesystem::path(path).parent_path().string();
  Assimp::Importer importer;
  // Every file Assimp opens comes through this door (the importer owns it).
  auto* io = new ConfinedIOSystem(folder.empty() ? "." : folder, options.maxFileBytes);
  importer.SetIOHandler(io);
  // No triangulation: quads stay quads. The structure check turns a damaged
  // file into an error instead of a scene with bad indices. Spherical,
  // cylindrical and planar mappings (LightWave, 3DS) become texture
  // coordinates, which is all the programs draw with.
  const aiScene* scene = importer.ReadFile(
      path, aiProcess_ValidateDataStructure | aiProcess_GenNormals | aiProcess_GenUVCoords);
  if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
    // A file the model names that was refused is the likely reason.
    if (!io->Refused().empty()) {
      error = "the model names " + io->Refused()[0];
      return false;
    }
    const std::string reason = importer.GetErrorString();
    if (!reason.empty())
      error = "not a model Assimp can read: " + reason;
    else if (scene)
      error =
          "Assimp read the file but calls it incomplete: it holds no mesh with faces (a glTF "
          "mesh without primitives, for one)";
    else
      error = "not a model Assimp can read (it gives no reason)";
    return false;
  }
  // A file that is not there is the importer's to report (an OBJ importer
  // also tries a material library of the model's own name); one that was
  // refused is named.
  for (const std::string& refused : io->Refused())
    if (refused.size() < 14 || refused.compare(refused.size() - 14, 14, ": no such file") != 0)
      model.notes.push_back("the model names " + refused + "; left out");
  return Convert(*scene, folder, options, model, error);
}

bool ModelReader::Convert(const aiScene& scene, const std::string& folder,
                          const ModelReadOptions& options, ImportedModel& model,
                          std::string& error) {
  if (!scene.mRootNode) {
    error = "the model has no nodes";
    return false;
  }
  TextureTable textures(scene, folder, options.strict, model);
  NodeWalker walker(scene, options, textures, model);
  if (options.node.empty()) return walker.Walk(*scene.mRootNode, aiMatrix4x4(), error);
  const aiNode* start = scene.mRootNode->FindNode(options.node.c_str());
  if (!start) {
    error = "no node named \"" + options.node + "\" (the top-level nodes:";
    for (unsigned i = 0; i < scene.mRootNode->mNumChildren; ++i)
      error +=
          std::string(i ? ", \"" : " \"") + scene.mRootNode->mChildren[i]->mName.C_Str() + "\"";
    error += ")";
    return false;
  }
  // The transforms of the nodes above it still place it.
  aiMatrix4x4 above;
  for (const aiNode* p = start->mParent; p; p = p->mParent) above = p->mTransformation * above;
  return walker.Walk(*start, above, error);
}
