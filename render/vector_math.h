// Value types shared by the camera, the objects and the scene-file readers.
// The layouts are the file's: readers copy these straight out of the bytes.
#pragma once

#include <cmath>
#include <cstdint>

struct Vec3 {
  float x, y, z;
  Vec3() : x(0), y(0), z(0) {}
  Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
  Vec3 operator+(const Vec3& b) const { return Vec3(x + b.x, y + b.y, z + b.z); }
  Vec3 operator-(const Vec3& b) const { return Vec3(x - b.x, y - b.y, z - b.z); }
  Vec3& operator-=(const Vec3& b) {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    return *this;
  }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

// x, y, z vector part, w scalar part. Never normalised: file values are used as read.
struct Quat {
  float x, y, z, w;
  Quat() : x(0), y(0), z(0), w(1) {}
  Quat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
};

struct Sphere {
  Vec3 centre;
  float radius = 0;
};

// 16 floats in OpenGL's column order: X axis, Y axis, Z axis, translation.
// Elements 3, 7, 11 stay 0 and element 15 stays 1.
struct Mat4 {
  float m[16];
  explicit Mat4(float tx = 0, float ty = 0, float tz = 0);
  Mat4(const Vec3& translation, const Vec3& xAxis, const Vec3& yAxis, const Vec3& zAxis);
  Mat4& operator=(const Mat4& b);
  Mat4(const Mat4& b) { *this = b; }
  Mat4 operator*(const Mat4& b) const;
  Mat4& operator*=(const Mat4& b);
  Vec3 Transform(const Vec3& p) const;
  Vec3 Axis(int i) const { return Vec3(m[i * 4], m[i * 4 + 1], m[i * 4 + 2]); }
};

static_assert(sizeof(Vec3) == 12, "Vec3 is stored as three floats");
static_assert(sizeof(Quat) == 16, "Quat is stored as four floats");
static_assert(sizeof(Sphere) == 16, "Sphere is stored as four floats");
static_assert(sizeof(Mat4) == 64, "Mat4 is handed to glMultMatrixf as it is");

// Rows of the textbook rotation matrix of q in memory order: handed to
// glMultMatrixf it rotates by the conjugate of q. Callers rely on these signs.
int QuatToMatrix(const Quat& q, float out[16]);

// 1 when radius > 0 and p lies strictly inside.
int PointInSphere(const Vec3& p, const Sphere& s);
