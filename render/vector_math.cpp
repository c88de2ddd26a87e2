/*
 * Matrix and quaternion arithmetic for affine transforms in OpenGL's column order. Products and
 * point transforms share Combine, which applies the three axes without the translation; callers
 * add that where it belongs.
 */
#include "render/vector_math.h"

Mat4::Mat4(float tx, float ty, float tz) : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1} {}

Mat4::Mat4(const Vec3& t, const Vec3& xa, const Vec3& ya, const Vec3& za)
    : m{xa.x, xa.y, xa.z, 0, ya.x, ya.y, ya.z, 0, za.x, za.y, za.z, 0, t.x, t.y, t.z, 1} {}

Mat4& Mat4::operator=(const Mat4& b) {
  for (int i = 0; i < 4; ++i) {
    const int k = (i + 3) % 4;  // translation first, then the three axes
    m[k * 4] = b.m[k * 4];
    m[k * 4 + 1] = b.m[k * 4 + 1];
    m[k * 4 + 2] = b.m[k * 4 + 2];
  }
  // The copy constructor assigns into uninitialised storage, so the constant elements must be
  // written here as well.
  m[3] = m[7] = m[11] = 0;
  m[15] = 1;
  return *this;
}

static Vec3 Combine(const Mat4& a, const Vec3& v) {
  const Vec3 ax = a.Axis(0), ay = a.Axis(1), az = a.Axis(2);
  return Vec3(ax.x * v.x + ay.x * v.y + az.x * v.z, ax.y * v.x + ay.y * v.y + az.y * v.z,
              ax.z * v.x + ay.z * v.y + az.z * v.z);
}

// The product applies b first, then this matrix: b's translation is turned by these axes before
// this translation is added.
Mat4 Mat4::operator*(const Mat4& b) const {
  const Vec3 t = Combine(*this, b.Axis(3)) + Axis(3);
  return Mat4(t, Combine(*this, b.Axis(0)), Combine(*this, b.Axis(1)), Combine(*this, b.Axis(2)));
}

Mat4& Mat4::operator*=(const Mat4& b) {
  Mat4 product = *this * b;
  *this = product;
  return *this;
}

Vec3 Mat4::Transform(const Vec3& p) const {
  return Combine(*this, p) + Axis(3);
}

// For a quarter turn about z, z = w = 0.7071, so out[1] is -1 and out[4] is 1: as a column-order
// matrix it takes X to -Y.
int QuatToMatrix(const Quat& q, float out[16]) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  out[0] = 1 - 2 * (y * y + z * z);
  out[1] = 2 * (x * y - w * z);
  out[2] = 2 * (x * z + w * y);
  out[3] = 0;
  out[4] = 2 * (x * y + w * z);
  out[5] = 1 - 2 * (x * x + z * z);
  out[6] = 2 * (y * z - w * x);
  out[7] = 0;
  out[8] = 2 * (x * z - w * y);
  out[9] = 2 * (y * z + w * x);
  out[10] = 1 - 2 * (x * x + y * y);
  out[11] = 0;
  out[12] = out[13] = out[14] = 0;
  out[15] = 1;
  return 0;
}

int PointInSphere(const Vec3& p, const Sphere& s) {
  // Written as a negation so that a NaN radius is turned away too.
  if (!(s.radius > 0)) return 0;
  return (p - s.centre).Length() < s.radius ? 1 : 0;
}
