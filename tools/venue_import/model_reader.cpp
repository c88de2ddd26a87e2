#include "tools/venue_import/model_reader.h"

#include <assimp/GltfMaterial.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <strings.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "tools/common/tool_args.h"
#include "tools/venue_import/confined_io_system.h"
#include "tools/venue_import/texture_reference.h"

namespace {

// Materials turn into textures; an untextured material gets a small image of
// its diffuse colour, so every face has a texture slot that shows it.
class TextureTable {
 public:
  TextureTable(const aiScene& scene, TextureSearch& search, bool strict, ImportedModel& model)
      : scene_(scene), search_(search), strict_(strict), model_(model) {}

  // The texture of a mesh that has vertex colours: the material's, unless
  // the material is the grey one Assimp makes up for a model that names
  // none (an OBJ without a material library, a PLY): then the vertex colours
  // stand alone, on white.
  bool ForVertexColours(unsigned material, uint32_t& index, std::string& error) {
    if (!ForMaterial(material, index, error)) return false;
    const aiMaterial* m = material < scene_.mNumMaterials ? scene_.mMaterials[material] : nullptr;
    aiString name;
    if (!model_.textures[index].colour || !m || m->Get(AI_MATKEY_NAME, name) != AI_SUCCESS ||
        std::strcmp(name.C_Str(), AI_DEFAULT_MATERIAL_NAME) != 0)
      return true;
    const auto known = byKey_.find("white");
    if (known != byKey_.end()) {
      index = known->second;
      return true;
    }
    ImportedTexture white;
    white.name = "vertex colours";
    white.colour = true;
    white.image.width = white.image.height = 2;
    white.image.rgba.assign(16, 255);
    index = static_cast<uint32_t>(model_.textures.size());
    model_.textures.push_back(std::move(white));
    byKey_["white"] = index;
    return true;
  }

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
      } else if (!LoadFile(path.C_Str(), materialName, material, texture, key, name, error)) {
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
  bool LoadFile(const std::string& reference, const aiString& materialName, unsigned index,
                ImportedTexture& texture, std::string& key, std::string& name, std::string& error) {
    const std::string material = MaterialLabel(materialName, index);
    const TextureFile file = search_.Find(reference);
    std::string problem = file.note;
    if (file.found == TextureFile::Found::kFile) {
      std::string decodeError;
      if (search_.Decode(file, texture.image, decodeError)) {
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
    missing_.push_back(
        {reference, problem, materialName.length > 0 ? materialName.C_Str() : "", index});
    texture.colour = true;
    return true;
  }

 public:
  // The references without an image, one note for each reason: a model
  // whose many materials name images that are not there is one line, not
  // one per material.
  void NoteMissingImages() {
    std::vector<std::string> problems;
    for (const MissingImage& m : missing_)
      if (std::find(problems.begin(), problems.end(), m.problem) == problems.end())
        problems.push_back(m.problem);
    for (const std::string& problem : problems) {
      std::vector<std::string> references;
      for (const MissingImage& m : missing_)
        if (m.problem == problem &&
            std::find(references.begin(), references.end(), m.reference) == references.end())
          references.push_back(m.reference);
      auto materials = [&](const std::string& reference) {
        std::vector<const MissingImage*> of;
        for (const MissingImage& m : missing_)
          if (m.problem == problem && m.reference == reference) of.push_back(&m);
        return Materials(of, references.size() == 1);
      };
      if (references.size() == 1) {
        const std::string of = materials(references[0]);
        model_.notes.push_back(
            "texture \"" + references[0] + "\" of " + of + " has no image: " + problem + "; " +
            (of.rfind("materials", 0) == 0 ? "their colours are" : "the material's colour is") +
            " used instead (--strict refuses)");
        continue;
      }
      std::string text = tool_args::Counted(references.size(), "texture") +
                         " the model names have no image (" + problem + "): ";
      for (size_t k = 0; k < references.size(); ++k)
        text += (k == 0                       ? ""
                 : k + 1 == references.size() ? " and "
                                              : ", ") +
                std::string("\"") + references[k] + "\" (" + materials(references[k]) + ")";
      model_.notes.push_back(text +
                             "; their materials' colours are used instead (--strict refuses)");
    }
  }

 private:
  struct MissingImage {
    std::string reference, problem;
    std::string materialName;  // "" when it has none
    unsigned material;
  };

  // "material \"paint\"", "material 3 (no name)" (in a list of several
  // references "material 3"); several: the named ones by name, the others by
  // number, runs of three or more as "7 to 16".
  static std::string Materials(const std::vector<const MissingImage*>& of, bool alone) {
    if (of.size() == 1 && (alone || !of[0]->materialName.empty())) {
      aiString name(of[0]->materialName);
      return MaterialLabel(name, of[0]->material);
    }
    if (of.size() == 1) return "material " + std::to_string(of[0]->material);
    std::vector<std::string> parts;
    for (size_t i = 0; i < of.size(); ++i) {
      if (!of[i]->materialName.empty()) {
        parts.push_back("\"" + of[i]->materialName + "\"");
        continue;
      }
      size_t j = i;
      while (j + 1 < of.size() && of[j + 1]->materialName.empty() &&
             of[j + 1]->material == of[j]->material + 1)
        ++j;
      if (j >= i + 2) {
        parts.push_back(std::to_string(of[i]->material) + " to " + std::to_string(of[j]->material));
        i = j;
      } else {
        parts.push_back(std::to_string(of[i]->material));
      }
    }
    std::string out = "materials ";
    for (size_t k = 0; k < parts.size(); ++k)
      out += (k == 0 ? "" : k + 1 == parts.size() ? " and " : ", ") + parts[k];
    return out;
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
  TextureSearch& search_;
  bool strict_;
  ImportedModel& model_;
  std::map<unsigned, uint32_t> byMaterial_;
  std::map<std::string, uint32_t> byKey_;
  std::vector<MissingImage> missing_;
};

// Where a material's diffuse image reads its texture coordinates: the
// channel it names (the first when the mesh has no such channel), moved by
// the material's transform of them, as u' = a u + b v + c, v' = d u + e v +
// f in the model's coordinates (v up, v = 0 at the image's bottom row).
struct TextureCoordinates {
  unsigned channel = 0;
  float a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;

  void Apply(float& u, float& v) const {
    const float x = u, y = v;
    u = a * x + b * y + c;
    v = d * x + e * y + f;
  }
};

TextureCoordinates CoordinatesOf(const aiMaterial* m, const aiMesh& mesh) {
  TextureCoordinates out;
  if (!m) return out;
  int channel = 0;
  if (m->Get(AI_MATKEY_UVWSRC(aiTextureType_DIFFUSE, 0), channel) == AI_SUCCESS && channel > 0 &&
      channel < AI_MAX_NUMBER_OF_TEXTURECOORDS && mesh.mTextureCoords[channel])
    out.channel = static_cast<unsigned>(channel);
  aiUVTransform t;
  if (m->Get(AI_MATKEY_UVTRANSFORM(aiTextureType_DIFFUSE, 0), t) != AI_SUCCESS) return out;
  aiString alphaMode;
  if (m->Get(AI_MATKEY_GLTF_ALPHAMODE, alphaMode) == AI_SUCCESS) {
    // glTF's transform (KHR_texture_transform), which Assimp's glTF reader
    // hands on re-expressed for its own step and the turn negated; that step
    // does not give glTF's back when there is a turn, so the transform is
    // recovered and applied as glTF defines it, in glTF's coordinates (V =
    // 1 - v): scale, then turn the coordinates by r counter-clockwise
    // (U' = cos r U + sin r V, V' = -sin r U + cos r V), then offset.
    const double r = -t.mRotation, cr = std::cos(r), sr = std::sin(r);
    const double sx = t.mScaling.x, sy = t.mScaling.y;
    const double ox = t.mTranslation.x - 0.5 * sx * (-cr + sr + 1);
    const double oy = 1 - sy + 0.5 * sy * (sr + cr - 1) - t.mTranslation.y;
    // u' = ox + cr sx u + sr sy (1 - v); v' = 1 - (oy - sr sx u + cr sy (1 - v)).
    out.a = static_cast<float>(cr * sx);
    out.b = static_cast<float>(-sr * sy);
    out.c = static_cast<float>(ox + sr * sy);
    out.d = static_cast<float>(sr * sx);
    out.e = static_cast<float>(cr * sy);
    out.f = static_cast<float>(1 - oy - cr * sy);
    return out;
  }
  // Assimp's own meaning, which its other readers follow: the translation
  // first, then the turn (counter-clockwise by mRotation) and the scale
  // about the image's centre: uv' = C + S R (uv + t - C), C = (0.5, 0.5).
  const double cr = std::cos(t.mRotation), sr = std::sin(t.mRotation);
  const double sx = t.mScaling.x, sy = t.mScaling.y;
  const double px = t.mTranslation.x - 0.5, py = t.mTranslation.y - 0.5;
  out.a = static_cast<float>(sx * cr);
  out.b = static_cast<float>(-sx * sr);
  out.c = static_cast<float>(0.5 + sx * (cr * px - sr * py));
  out.d = static_cast<float>(sy * sr);
  out.e = static_cast<float>(sy * cr);
  out.f = static_cast<float>(0.5 + sy * (sr * px + cr * py));
  return out;
}

// The mesh's first set of vertex colours, or null. Assimp's Blender reader
// gives a mesh without them a set of (-1, -1, -1, -1): no colours either.
const aiColor4D* VertexColours(const aiMesh& mesh) {
  const aiColor4D* c = mesh.mColors[0];
  if (!c) return nullptr;
  for (unsigned v = 0; v < mesh.mNumVertices; ++v)
    if (c[v].r != -1 || c[v].g != -1 || c[v].b != -1 || c[v].a != -1) return c;
  return nullptr;
}

// A colour channel as the palette takes it: 0 to 1 (a value that is not a
// number counts as 0).
float Unit(float x) {
  return x >= 0 ? (x <= 1 ? x : 1) : 0;
}

struct VertexHash {
  size_t operator()(const ImportedVertex& v) const {
    const float f[12] = {v.position.x, v.position.y, v.position.z, v.normal.x,
                         v.normal.y,   v.normal.z,   v.u,          v.v,
                         v.r,          v.g,          v.b,          v.a};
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

  // The transform of a node in the model's space: its own after those of
  // every node above it.
  static aiMatrix4x4 GlobalTransform(const aiNode& node) {
    aiMatrix4x4 m = node.mTransformation;
    for (const aiNode* p = node.mParent; p; p = p->mParent) m = p->mTransformation * m;
    return m;
  }

  // A skinned mesh in the pose the model's nodes give: each vertex moved by
  // its bones, each bone's node transform after its offset (mesh space to
  // the bone's space in the bind pose), blended by the vertex's weights
  // (scaled to sum to 1). A vertex no bone moves stays where the mesh's node
  // puts it. Empty with the reason when a bone names no node.
  std::vector<aiMatrix4x4> Skin(const aiMesh& mesh, const aiMatrix4x4& world,
                                std::string& problem) const {
    std::vector<aiMatrix4x4> blend(mesh.mNumVertices);
    std::vector<float> weight(mesh.mNumVertices, 0);
    for (aiMatrix4x4& m : blend) m = aiMatrix4x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
      const aiBone* bone = mesh.mBones[b];
      if (!bone) continue;
      const aiNode* node = scene_.mRootNode->FindNode(bone->mName);
      if (!node) {
        problem = "bone \"" + std::string(bone->mName.C_Str()) + "\" names no node of the model";
        return {};
      }
      const aiMatrix4x4 m = GlobalTransform(*node) * bone->mOffsetMatrix;
      for (unsigned w = 0; w < bone->mNumWeights; ++w) {
        const aiVertexWeight& vw = bone->mWeights[w];
        if (vw.mVertexId >= mesh.mNumVertices || !(vw.mWeight > 0)) continue;
        float* into = &blend[vw.mVertexId].a1;
        const float* from = &m.a1;
        for (int i = 0; i < 16; ++i) into[i] += from[i] * vw.mWeight;
        weight[vw.mVertexId] += vw.mWeight;
      }
    }
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
      if (!(weight[v] > 0)) {
        blend[v] = world;
        continue;
      }
      float* m = &blend[v].a1;
      for (int i = 0; i < 16; ++i) m[i] /= weight[v];
    }
    return blend;
  }

  bool AddObject(const aiNode& node, const aiMatrix4x4& world, std::string& error) {
    ImportedObject object;
    object.name = node.mName.C_Str();
    ReadNodeExtras(node, object.extras);
    std::unordered_map<ImportedVertex, uint32_t, VertexHash> index;
    aiMatrix3x3 normalMatrix(world);
    normalMatrix.Inverse().Transpose();
    size_t skippedPrimitives = 0;
    for (unsigned k = 0; k < node.mNumMeshes; ++k) {
      if (node.mMeshes[k] >= scene_.mNumMeshes) continue;
      const aiMesh& mesh = *scene_.mMeshes[node.mMeshes[k]];
      if (object.name.empty()) object.name = mesh.mName.C_Str();
      const aiColor4D* colours = VertexColours(mesh);
      std::string skinProblem;
      const std::vector<aiMatrix4x4> skin =
          mesh.mNumBones > 0 ? Skin(mesh, world, skinProblem) : std::vector<aiMatrix4x4>();
      if (!skinProblem.empty())
        model_.notes.push_back("object \"" + object.name + "\": the bones of mesh \"" +
                               mesh.mName.C_Str() + "\" are not applied (" + skinProblem +
                               "): it is drawn as stored, unposed");
      const TextureCoordinates coordinates = CoordinatesOf(
          mesh.mMaterialIndex < scene_.mNumMaterials ? scene_.mMaterials[mesh.mMaterialIndex]
                                                     : nullptr,
          mesh);
      std::vector<aiMatrix3x3> skinNormals;
      for (const aiMatrix4x4& m : skin) {
        skinNormals.emplace_back(m);
        skinNormals.back().Inverse().Transpose();
      }
      uint32_t texture = 0;
      bool twoSided = false;
      if (mesh.mNumFaces > 0) {
        if (!(colours ? textures_.ForVertexColours(mesh.mMaterialIndex, texture, error)
                      : textures_.ForMaterial(mesh.mMaterialIndex, texture, error)))
          return false;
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
          v.position = Place(skin.empty() ? world : skin[vi], mesh.mVertices[vi]);
          if (mesh.mNormals)
            v.normal = Turn(skin.empty() ? normalMatrix : skinNormals[vi], mesh.mNormals[vi]);
          if (const aiVector3D* uv = mesh.mTextureCoords[coordinates.channel]) {
            v.u = uv[vi].x;
            v.v = uv[vi].y;
            coordinates.Apply(v.u, v.v);
          }
          if (colours) {
            const aiColor4D& c = colours[vi];
            v.r = Unit(c.r);
            v.g = Unit(c.g);
            v.b = Unit(c.b);
            v.a = Unit(c.a);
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
        // A mirroring transform turns front faces into back faces: keep them
        // facing out by reversing their corners.
        const aiMatrix4x4& placed = skin.empty() ? world : skin[face.mIndices[0]];
        if (aiMatrix3x3(placed).Determinant() < 0) std::reverse(corners.begin() + 1, corners.end());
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
         v == o.v && r == o.r && g == o.g && b == o.b && a == o.a;
}

namespace {

// What a few formats that Assimp does not read are, for the refusal.
std::string UnreadFormat(const std::string& extension) {
  static const struct {
    const char* extension;
    const char* what;
  } kFormats[] = {{".wrl", "VRML, which Blender's X3D/VRML importer reads"},
                  {".vrml", "VRML, which Blender's X3D/VRML importer reads"},
                  {".skp", "SketchUp"},
                  {".max", "3ds Max scenes"},
                  {".mb", "Maya binary scenes"}};
  for (const auto& f : kFormats)
    if (strcasecmp(extension.c_str(), f.extension) == 0) return std::string(" (") + f.what + ")";
  return std::string();
}

}  // namespace

bool ModelReader::Read(const std::string& path, const ModelReadOptions& options,
                       ImportedModel& model, std::string& error) {
  model = ImportedModel();
  // The model's folder, held by its descriptor: Assimp is given the model's
  // name alone, and every file it opens (the importer owns the door) and
  // every texture is opened beneath that folder, so a path of any length
  // works and no link leads out of it.
  io::Folder root;
  if (!root.Open(std::filesystem::path(path).parent_path().string(), error)) {
    error = "its folder " + error;
    return false;
  }
  Assimp::Importer importer;
  auto* confined = new ConfinedIOSystem(root, options.maxFileBytes);
  importer.SetIOHandler(confined);
  if (options.onStep) options.onStep(ModelReadOptions::kReading);
  const aiScene* scene =
      importer.ReadFile(std::filesystem::path(path).filename().string(), kPostProcessing);
  if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
    // A file the model names that was refused is the likely reason.
    if (!confined->Refused().empty()) {
      error = "the model names " + confined->Refused()[0];
      return false;
    }
    const std::string reason = importer.GetErrorString();
    const std::string extension = std::filesystem::path(path).extension().string();
    if (!extension.empty() && !importer.IsExtensionSupported(extension))
      // Every reader then tried the file by its content, and the last one's
      // complaint names a format the file never claimed to be.
      error = "not a model Assimp can read: it has no reader for " + extension + " files" +
              UnreadFormat(extension) +
              "; open the model in a modelling tool that reads it and export it as glTF 2.0 "
              "(.glb), then import that";
    else if (!reason.empty())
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
  for (const std::string& refused : confined->Refused())
    if (refused.size() < 14 || refused.compare(refused.size() - 14, 14, ": no such file") != 0)
      model.notes.push_back("the model names " + refused + "; left out");
  if (options.onStep) options.onStep(ModelReadOptions::kConverting);
  return Convert(*scene, root, options, model, error);
}

bool ModelReader::Convert(const aiScene& scene, const io::Folder& root,
                          const ModelReadOptions& options, ImportedModel& model,
                          std::string& error) {
  if (!scene.mRootNode) {
    error = "the model has no nodes";
    return false;
  }
  // The programs play no animation: a model is drawn in the pose its nodes
  // give, with the base shape of its meshes.
  if (scene.mNumAnimations > 0)
    model.notes.push_back(
        std::string(scene.mNumAnimations == 1 ? "the model's animation is" : "the model's ") +
        (scene.mNumAnimations == 1 ? ""
                                   : std::to_string(scene.mNumAnimations) + " animations are") +
        " left out: the programs play none, and it is drawn in the pose its "
        "nodes give");
  size_t morphed = 0;
  for (unsigned i = 0; i < scene.mNumMeshes; ++i)
    morphed += scene.mMeshes[i] && scene.mMeshes[i]->mNumAnimMeshes > 0 ? 1 : 0;
  if (morphed > 0)
    model.notes.push_back("the morph targets of " + tool_args::Counted(morphed, "mesh", "meshes") +
                          " are left out: " + (morphed == 1 ? "it is" : "they are") + " drawn in " +
                          (morphed == 1 ? "its" : "their") + " base shape");
  TextureSearch search(root, [&](bool searching) {
    if (options.onStep)
      options.onStep(searching ? ModelReadOptions::kSearching : ModelReadOptions::kConverting);
  });
  TextureTable textures(scene, search, options.strict, model);
  NodeWalker walker(scene, options, textures, model);
  if (options.node.empty()) {
    const bool walked = walker.Walk(*scene.mRootNode, aiMatrix4x4(), error);
    textures.NoteMissingImages();
    return walked;
  }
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
  const bool walked = walker.Walk(*start, above, error);
  textures.NoteMissingImages();
  return walked;
}
