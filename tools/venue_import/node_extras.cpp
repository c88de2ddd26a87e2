/*
 * Turns one Assimp node's metadata into a NodeExtras. The kind code comes first: without one in
 * range the node is refused and nothing else is read. The remaining fields are optional, and a
 * vector with the wrong number of values keeps its default. Vectors and lists arrive as text,
 * which Floats splits into numbers.
 */
#include "tools/venue_import/node_extras.h"

#include <assimp/scene.h>

#include <sstream>
#include <string>

namespace {

// Numbers arrive as 64-bit integers, doubles or (from other writers) 32-bit
// integers and floats, depending on how the JSON spelled them.
bool Number(const aiMetadata& m, const char* key, double& out) {
  for (unsigned i = 0; i < m.mNumProperties; ++i) {
    if (m.mKeys[i] != aiString(key) || !m.mValues[i].mData) continue;
    const void* d = m.mValues[i].mData;
    // The stored type picks the cast, as the data is an untyped pointer; a string under the key
    // gives false.
    switch (m.mValues[i].mType) {
      case AI_BOOL: out = *static_cast<const bool*>(d) ? 1 : 0; return true;
      case AI_INT32: out = *static_cast<const int32_t*>(d); return true;
      case AI_UINT64: out = static_cast<double>(*static_cast<const uint64_t*>(d)); return true;
      case AI_FLOAT: out = *static_cast<const float*>(d); return true;
      case AI_DOUBLE: out = *static_cast<const double*>(d); return true;
      default: return false;
    }
  }
  return false;
}

bool Text(const aiMetadata& m, const char* key, std::string& out) {
  aiString value;
  if (!m.Get(key, value)) return false;
  out = value.C_Str();
  return true;
}

std::vector<float> Floats(const aiMetadata& m, const char* key) {
  std::string text;
  std::vector<float> out;
  if (!Text(m, key, text)) return out;
  std::istringstream in(text);
  // Stops at the first token that is not a number: "1 2 x 4" gives two values.
  for (float v; in >> v;) out.push_back(v);
  return out;
}

}  // namespace

bool ReadNodeExtras(const aiNode& node, NodeExtras& out) {
  const aiMetadata* m = node.mMetaData;
  double code = 0;
  if (!m || !Number(*m, "vantor_code", code) || code < 0 || code > HighestTypeCode()) return false;
  NodeExtras x;
  x.present = true;
  x.kindCode = static_cast<uint32_t>(code);
  double lit = 0;
  x.lit = Number(*m, "vantor_lit", lit) && lit != 0;
  const std::vector<float> p = Floats(*m, "vantor_position"), q = Floats(*m, "vantor_rotation"),
                           e = Floats(*m, "vantor_eye");
  if (p.size() == 3) x.position = Vec3(p[0], p[1], p[2]);
  if (q.size() == 4) x.rotation = Quat(q[0], q[1], q[2], q[3]);
  if (e.size() == 3) x.eye = Vec3(e[0], e[1], e[2]);
  std::string countsText;
  if (Text(*m, "vantor_point_counts", countsText)) {
    const std::vector<float> points = Floats(*m, "vantor_points");
    std::istringstream counts(countsText);
    // Carries on from list to list: counts "2 1" with nine floats give floats 0 to 5 to the first
    // and 6 to 8 to the second. When the floats run out, a list ends short or empty.
    size_t next = 0;
    for (size_t n; counts >> n;) {
      std::vector<Vec3> list;
      for (size_t k = 0; k < n && next + 3 <= points.size(); ++k, next += 3)
        list.push_back(Vec3(points[next], points[next + 1], points[next + 2]));
      x.pointLists.push_back(list);
    }
  }
  // Assigned only on success, so a refused node leaves the caller's value as it was.
  out = x;
  return true;
}
