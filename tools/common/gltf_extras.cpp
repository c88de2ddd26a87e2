/*
 * Edits the JSON chunk of a binary glTF held in memory and leaves the chunks after it untouched.
 * Apply checks the header, parses the JSON, looks up nodes and materials by their placeholder
 * names, sets the additions, and assembles a new file with fresh lengths. The caller's bytes are
 * replaced only at the end, so a failure leaves them as they were.
 */
#include "tools/common/gltf_extras.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

constexpr uint32_t kMagic = 0x46546C67;      // "glTF"
constexpr uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr size_t kHeader = 12, kChunkHead = 8;

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

void PutU32(std::vector<uint8_t>& b, uint32_t v) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
  b.insert(b.end(), p, p + 4);
}

}  // namespace

bool GltfExtras::Apply(std::vector<uint8_t>& glb, const GltfAdditions& add, std::string& error) {
  // The size test comes first, so the reads up to byte 20 stay in bounds and the subtraction
  // cannot wrap.
  if (glb.size() < kHeader + kChunkHead || U32(glb, 0) != kMagic || U32(glb, 4) != 2 ||
      U32(glb, 16) != kJsonChunk || U32(glb, 12) > glb.size() - kHeader - kChunkHead) {
    error = "not the binary glTF 2.0 file the exporter was to write";
    return false;
  }
  const size_t jsonLength = U32(glb, 12);
  const auto jsonBegin = glb.begin() + kHeader + kChunkHead;
  Json doc =
      Json::parse(jsonBegin, jsonBegin + static_cast<std::ptrdiff_t>(jsonLength), nullptr, false);
  if (doc.is_discarded()) {
    error = "the exporter wrote JSON that does not parse";
    return false;
  }
  for (Json& node : doc["nodes"]) {
    if (!node.contains("name")) continue;
    const auto found = add.nodes.find(node["name"].get<std::string>());
    if (found == add.nodes.end()) continue;
    node["name"] = found->second.name;
    if (!found->second.extras.empty()) {
      // Extras that do not parse are left out without failing the export.
      Json extras = Json::parse(found->second.extras, nullptr, false);
      if (!extras.is_discarded()) node["extras"] = extras;
    }
    if (found->second.camera >= 0) node["camera"] = found->second.camera;
  }
  if (doc.contains("materials"))
    for (Json& material : doc["materials"]) {
      if (!material.contains("name")) continue;
      const auto found = add.materials.find(material["name"].get<std::string>());
      if (found == add.materials.end()) continue;
      material["name"] = found->second.name;
      if (found->second.alphaMode == "MASK") {
        material["alphaMode"] = "MASK";
        // Alpha 0 falls below the cutoff and 255, read as 1.0, lies above it, so the two values
        // separate cleanly.
        material["alphaCutoff"] = 0.5;
      } else if (found->second.alphaMode == "BLEND") {
        material["alphaMode"] = "BLEND";
      }
    }
  if (!add.cameras.empty()) {
    Json cameras = Json::array();
    // The order must stay that of add.cameras, because the nodes hold indexes into it.
    for (const GltfCamera& c : add.cameras)
      cameras.push_back({{"type", "perspective"},
                         {"perspective",
                          {{"yfov", c.yfovRadians},
                           {"aspectRatio", c.aspectRatio},
                           {"znear", c.znear},
                           {"zfar", c.zfar}}}});
    doc["cameras"] = cameras;
  }

  // Names are given as UTF-8 (GltfExport::Utf8Name); should a byte that is
  // not reach here, it becomes U+FFFD rather than making the file invalid.
  std::string text = doc.dump(-1, ' ', false, Json::error_handler_t::replace);
  while (text.size() % 4 != 0) text += ' ';
  std::vector<uint8_t> out;
  // The old chunk's padding is skipped too: a JSON length of 101 is rounded up to 104, so the rest
  // starts at byte 124. The rest keeps its own chunk header and is copied as it is. The limit
  // covers a file that ends without the padding.
  const size_t jsonChunkEnd = kHeader + kChunkHead + ((jsonLength + 3) & ~size_t{3});
  const std::vector<uint8_t> rest(
      glb.begin() + static_cast<std::ptrdiff_t>(std::min(jsonChunkEnd, glb.size())), glb.end());
  PutU32(out, kMagic);
  PutU32(out, 2);
  PutU32(out, static_cast<uint32_t>(kHeader + kChunkHead + text.size() + rest.size()));
  PutU32(out, static_cast<uint32_t>(text.size()));
  PutU32(out, kJsonChunk);
  out.insert(out.end(), text.begin(), text.end());
  out.insert(out.end(), rest.begin(), rest.end());
  glb = std::move(out);
  return true;
}
