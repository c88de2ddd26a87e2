#include "tools/venue_optimize/face_order.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {

struct Plane {
  Vec3 normal{0, 0, 0};  // unit length; zero for a face that covers nothing
  float offset = 0;
  Vec3 low{0, 0, 0}, high{0, 0, 0};  // the face's box
};

float Dot(const Vec3& a, const Vec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

Plane PlaneOf(const OrderedFace& f) {
  Plane p;
  const uint32_t n = f.cornerCount == 4 ? 4 : 3;
  // Newell's normal: the area-weighted normal of the polygon.
  Vec3 sum{0, 0, 0};
  p.low = p.high = f.corner[0];
  for (uint32_t i = 0; i < n; ++i) {
    const Vec3& a = f.corner[i];
    const Vec3& b = f.corner[(i + 1) % n];
    sum.x += (a.y - b.y) * (a.z + b.z);
    sum.y += (a.z - b.z) * (a.x + b.x);
    sum.z += (a.x - b.x) * (a.y + b.y);
    p.low = {std::min(p.low.x, a.x), std::min(p.low.y, a.y), std::min(p.low.z, a.z)};
    p.high = {std::max(p.high.x, a.x), std::max(p.high.y, a.y), std::max(p.high.z, a.z)};
  }
  const float length = std::sqrt(Dot(sum, sum));
  if (!(length > 1e-12f)) return p;
  p.normal = {sum.x / length, sum.y / length, sum.z / length};
  p.offset = Dot(p.normal, f.corner[0]);
  return p;
}

bool BoxesMeet(const Plane& a, const Plane& b, float margin) {
  return a.low.x <= b.high.x + margin && b.low.x <= a.high.x + margin &&
         a.low.y <= b.high.y + margin && b.low.y <= a.high.y + margin &&
         a.low.z <= b.high.z + margin && b.low.z <= a.high.z + margin;
}

struct Point2 {
  double u, v;
};

// The corners seen along the plane's normal: its largest axis dropped.
std::vector<Point2> Flattened(const OrderedFace& f, const Vec3& normal) {
  const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
  std::vector<Point2> out;
  const uint32_t n = f.cornerCount == 4 ? 4 : 3;
  for (uint32_t i = 0; i < n; ++i) {
    const Vec3& c = f.corner[i];
    if (ax >= ay && ax >= az)
      out.push_back({c.y, c.z});
    else if (ay >= az)
      out.push_back({c.x, c.z});
    else
      out.push_back({c.x, c.y});
  }
  return out;
}

// True when no edge direction of either polygon separates them: their
// insides overlap by more than `margin` (faces that only touch along an edge
// share no pixel, so they do not count).
bool InsidesOverlap(const std::vector<Point2>& a, const std::vector<Point2>& b, double margin) {
  for (const std::vector<Point2>* poly : {&a, &b}) {
    const std::vector<Point2>& p = *poly;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const Point2& s = p[i];
      const Point2& e = p[(i + 1) % p.size()];
      const double nu = -(e.v - s.v), nv = e.u - s.u;
      const double length = std::sqrt(nu * nu + nv * nv);
      if (!(length > 0)) continue;
      double aLow = 1e300, aHigh = -1e300, bLow = 1e300, bHigh = -1e300;
      for (const Point2& q : a) {
        const double d = (q.u * nu + q.v * nv) / length;
        aLow = std::min(aLow, d);
        aHigh = std::max(aHigh, d);
      }
      for (const Point2& q : b) {
        const double d = (q.u * nu + q.v * nv) / length;
        bLow = std::min(bLow, d);
        bHigh = std::max(bHigh, d);
      }
      if (std::min(aHigh, bHigh) - std::max(aLow, bLow) <= margin) return false;
    }
  }
  return true;
}

// Whether the picture depends on which of the two is drawn first.
bool DepthTied(const OrderedFace& fa, const Plane& a, const OrderedFace& fb, const Plane& b,
               float tolerance) {
  if (a.normal.x == 0 && a.normal.y == 0 && a.normal.z == 0) return false;
  if (b.normal.x == 0 && b.normal.y == 0 && b.normal.z == 0) return false;
  if (!BoxesMeet(a, b, tolerance)) return false;
  const uint32_t n = fb.cornerCount == 4 ? 4 : 3;
  for (uint32_t i = 0; i < n; ++i)
    if (std::fabs(Dot(a.normal, fb.corner[i]) - a.offset) > tolerance) return false;
  return InsidesOverlap(Flattened(fa, a.normal), Flattened(fb, a.normal), 1e-6);
}

}  // namespace

std::vector<uint32_t> OrderByTexture(const std::vector<OrderedFace>& faces, float planeTolerance,
                                     const RunEnds& ends) {
  const uint32_t n = static_cast<uint32_t>(faces.size());
  std::vector<uint32_t> order;
  if (n <= 2) {
    for (uint32_t i = 0; i < n; ++i) order.push_back(i);
    return order;
  }
  std::vector<Plane> planes;
  planes.reserve(n);
  for (const OrderedFace& f : faces) planes.push_back(PlaneOf(f));

  // Which faces must wait for which: the later of each tied pair of two
  // textures waits for the earlier one.
  std::vector<uint32_t> waitingFor(n, 0);
  std::vector<std::vector<uint32_t>> after(n);
  const uint32_t first = ends.keepsFirst ? 1 : 0;  // the first face that may move
  for (uint32_t i = first; i + 1 < n; ++i)
    for (uint32_t j = i + 1; j + 1 < n; ++j) {
      if (faces[i].texture == faces[j].texture) continue;
      if (!DepthTied(faces[i], planes[i], faces[j], planes[j], planeTolerance)) continue;
      after[i].push_back(j);
      ++waitingFor[j];
    }

  // Faces free to go next, by stored index; the last is sent last whatever
  // its texture, and the first first where it must.
  const uint32_t last = n - 1;
  const int32_t lastTexture = faces[last].texture;
  std::set<std::pair<int32_t, uint32_t>> readyByTexture;  // (texture, index)
  std::set<uint32_t> ready;
  auto release = [&](uint32_t i) {
    for (uint32_t j : after[i])
      if (--waitingFor[j] == 0) {
        ready.insert(j);
        readyByTexture.insert({faces[j].texture, j});
      }
  };
  for (uint32_t i = first; i < last; ++i)
    if (waitingFor[i] == 0) {
      ready.insert(i);
      readyByTexture.insert({faces[i].texture, i});
    }
  bool known = true;
  int32_t current = faces[0].texture;
  if (ends.keepsFirst) {
    order.push_back(0);
  } else {
    known = ends.knowsBound;
    current = ends.bound;
  }
  while (!ready.empty()) {
    uint32_t next;
    auto same = readyByTexture.lower_bound({current, 0});
    if (known && same != readyByTexture.end() && same->first == current) {
      next = same->second;
    } else {
      // A new texture: the one whose first free face was stored first,
      // leaving the last face's texture for the end where others remain.
      next = *ready.begin();
      for (uint32_t i : ready)
        if (faces[i].texture != lastTexture) {
          next = i;
          break;
        }
      current = faces[next].texture;
      known = true;
    }
    ready.erase(next);
    readyByTexture.erase({faces[next].texture, next});
    order.push_back(next);
    release(next);
  }
  order.push_back(last);
  return order;
}

uint32_t TextureChanges(const std::vector<OrderedFace>& faces, const std::vector<uint32_t>& order,
                        const RunEnds& ends) {
  uint32_t changes = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int32_t texture = faces[order[k]].texture;
    if (k == 0 ? !(ends.knowsBound && ends.bound == texture)
               : texture != faces[order[k - 1]].texture)
      ++changes;
  }
  return changes;
}
