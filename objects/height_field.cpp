#include "objects/height_field.h"

#include <cmath>
#include <cstdint>

#include "core/allocation.h"
#include "core/status.h"
#include "files/data_path.h"
#include "render/camera.h"
#include "render/gl_api.h"
#include "render/gl_recorder.h"
#include "render/gl_sink.h"
#include "scene/scene.h"

namespace {
// Truncation toward zero to a 32-bit integer; values beyond its range
// saturate and NaN gives 0 instead of being undefined.
int64_t TruncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int64_t>(static_cast<int32_t>(v));
}

int64_t Clamp(int64_t v, int64_t lo, int64_t hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
}  // namespace

int HeightField::Destroy() {
  FreeArray(texCoords1);
  texCoordCount1 = 0;
  return MeshObject::Destroy();
}

bool HeightField::GridInArrays() const {
  if (columns < 0 || rows < 0) return false;
  const uint64_t n = static_cast<uint64_t>(columns) * static_cast<uint64_t>(rows);
  return n <= vertexCount && n <= texCoordCount && n <= texCoordCount1;
}

// The grid replaces whatever vertices and texture coordinates the mesh record
// brought (the old arrays are released, not lost). Until the new grid is
// complete the object holds an empty grid (columns = rows = 0). A map file
// shorter than the grid gives height 0 for the bytes it lacks.
int HeightField::LoadHeightMap(const char* fileName, const Vec3* gridOrigin, int columnCount,
                               int rowCount, int baseSlot, int detailSlot, float baseRepeatValue,
                               float heightDivisorValue, float detailRepeatValue) {
  baseRepeat = baseRepeatValue;
  heightDivisor = heightDivisorValue;
  detailRepeat = detailRepeatValue;
  columns = rows = 0;
  if (columnCount < 0 || rowCount < 0) return kOutOfMemory;
  const uint64_t grid = static_cast<uint64_t>(columnCount) * static_cast<uint64_t>(rowCount);
  if (grid > static_cast<uint64_t>(INT32_MAX)) return kOutOfMemory;  // vertex indices are 32-bit
  const uint32_t n = static_cast<uint32_t>(grid);

  FreeArray(vertices);
  vertexCount = 0;
  if (!(vertices = NewArray<Vec3>(n))) return kOutOfMemory;
  for (uint32_t k = 0; k < n; ++k) vertices[k] = Vec3(0, 0, 0);
  vertexCount = n;
  FreeArray(texCoords);
  texCoordCount = 0;
  if (!(texCoords = NewArray<TexCoord>(n))) return kOutOfMemory;
  texCoordCount = n;
  FreeArray(texCoords1);
  texCoordCount1 = 0;
  if (!(texCoords1 = NewArray<TexCoord>(n))) return kOutOfMemory;
  texCoordCount1 = n;

  uint8_t* map = nullptr;
  std::size_t mapSize = 0;
  const int status = ReadWholeFile(fileName, map, mapSize);
  if (status != kOk) return status == kOutOfMemory ? kOutOfMemory : kFileRejected;

  baseTextureSlot = baseSlot;
  detailTextureSlot = detailSlot;
  columns = columnCount;
  rows = rowCount;
  origin = *gridOrigin;
  // Both texture coordinates divide by the column count, v too, so the
  // textures keep their aspect on a grid that is not square.
  const float nx = static_cast<float>(columnCount);
  for (int i = 0; i < rowCount; ++i)
    for (int j = 0; j < columnCount; ++j) {
      const std::size_t k = static_cast<std::size_t>(i) * columnCount + j;
      const float b = k < mapSize ? map[k] : 0;
      vertices[k] = Vec3(origin.x + j + 0.5f, origin.y + b / heightDivisor, origin.z + i + 1);
      texCoords[k] = {(j / nx) * baseRepeat, (1 - i / nx) * baseRepeat};
      texCoords1[k] = {(j / nx) * detailRepeat, (1 - i / nx) * detailRepeat};
    }
  allocation::Release(map);
  return kOk;
}

// Draws the cells of at most 96 columns centred on the eye and the 64 rows
// ending at the eye's row (toward -z), strip s fading from alpha s/16 to
// (s + 1)/16. Unit 1 modulates the base-textured colour with the detail
// texture at double scale (GL_COMBINE_ARB keeps its default modulate).
//
// Left behind: lighting disabled; texture unit 1 enabled with the detail
// texture bound and its combine mode set; unit 0 active with the base
// texture bound. Blending, blend function and current colour are restored.
// An empty grid still sets up both units and draws nothing.
int HeightField::Draw(const Camera& camera) {
  GlSink gl;
  return DrawSteps(gl, camera);
}

template <class Gl>
int HeightField::DrawSteps(Gl& gl, const Camera& camera) {
  gl.PushMatrix();
  const Vec3 eye = gl.Eye(camera);
  const bool grid = GridInArrays();
  const int64_t nx = grid ? columns : 0, nz = grid ? rows : 0;
  int64_t c0 = TruncToInt((eye.x - 48.0) - origin.x);
  int64_t r1 = TruncToInt(eye.z - origin.z);
  int64_t c1 = c0 + 96;
  int64_t r0 = r1 - 64;
  if (c0 > nx) c0 = nx;
  if (c0 < 0) c0 = 0;
  if (c1 > nx) c1 = nx;
  if (r0 > nz - 1) r0 = nz - 1;
  if (r0 < 0) r0 = 0;
  if (r1 > nz - 1) r1 = nz - 1;

  // Both groups go on one stack entry: Mesa 22's llvmpipe does not restore
  // the colour-buffer group when it is popped from under a second entry.
  gl.PushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
  gl.Enable(GL_BLEND);
  gl.Disable(GL_LIGHTING);
  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.ActiveTexture(GL_TEXTURE0_ARB);
  gl.Enable(GL_TEXTURE_2D);
  gl.TextureSlot(baseTextureSlot);
  if (g_scene) gl.BindTexture(GL_TEXTURE_2D, g_scene->GetTexture(baseTextureSlot));
  gl.ActiveTexture(GL_TEXTURE1_ARB);
  gl.Enable(GL_TEXTURE_2D);
  gl.TextureSlot(detailTextureSlot);
  if (g_scene) gl.BindTexture(GL_TEXTURE_2D, g_scene->GetTexture(detailTextureSlot));
  gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
  gl.TexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, 2);

  auto corner = [&](int64_t k, float alpha) {
    const Vec3& v = vertices[k];
    gl.Color4f(1, 1, 1, alpha);
    gl.MultiTexCoord2f(GL_TEXTURE0_ARB, texCoords[k].u, texCoords[k].v);
    gl.MultiTexCoord2f(GL_TEXTURE1_ARB, texCoords1[k].u, texCoords1[k].v);
    gl.Vertex3f(v.x - position.x, v.y + position.y, v.z - position.z);
  };
  // r0 >= 0 and r1 <= nz - 1 keep row r + 1 inside the grid; c0 >= 0 and
  // c1 <= nx keep the columns inside it.
  for (int64_t s = 0; s < r1 - r0; ++s) {
    const int64_t r = r0 + s;
    gl.Begin(GL_TRIANGLE_STRIP);
    for (int64_t c = c0; c < c1; ++c) {
      const int64_t k = r * nx + c;
      corner(k, static_cast<float>(s) * 0.0625f);
      corner(k + nx, static_cast<float>(s + 1) * 0.0625f);
    }
    gl.End();
  }

  gl.ActiveTexture(GL_TEXTURE0_ARB);
  gl.PopAttrib();
  gl.PopMatrix();
  return 0;
}

template int HeightField::DrawSteps(GlSink&, const Camera&);
template int HeightField::DrawSteps(GlRecorder&, const Camera&);

// Outlines rows 0 to 255 and columns 0 to 254 at most, flattened onto y = 0
// and drawn without depth test; a smaller grid is outlined as far as it
// goes. Lighting and blending stay disabled afterwards, depth testing and
// filled polygons are on again.
int HeightField::DrawWireframe() {
  glPushMatrix();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  const bool grid = GridInArrays();
  const int64_t nx = grid ? columns : 0, nz = grid ? rows : 0;
  const int64_t stripCount = nx > 0 ? Clamp(nz - 1, 0, 255) : 0;
  const int64_t columnCount = Clamp(nx, 0, 255);
  for (int64_t i = 0; i < stripCount; ++i) {
    glBegin(GL_QUAD_STRIP);
    for (int64_t j = 0; j < columnCount; ++j) {
      const int64_t k = i * nx + j;
      const Vec3& a = vertices[k];
      const Vec3& b = vertices[k + nx];
      glColor4f(0, 0, 0, 1);
      glVertex3f(a.x - position.x, 0, a.z - position.z);
      glColor4f(0, 0, 0, 1);
      glVertex3f(b.x - position.x, 0, b.z - position.z);
    }
    glEnd();
  }
  glEnable(GL_DEPTH_TEST);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glPopMatrix();
  return 0;
}

// The cell is found as (column cx - 1, row cz) with cx, cz the point's
// offsets from the origin clamped to 1 .. 256, and the height is bilinear
// over that cell: exact at whole x and z, linear in z at whole x. Cells
// beyond the grid use its edge; an empty grid leaves p.y as it was.
int HeightField::HeightAt(Vec3* p) const {
  if (!GridInArrays() || columns == 0 || rows == 0) return 0;
  const int64_t nx = columns, nz = rows;
  const int64_t cx = Clamp(TruncToInt(p->x - origin.x), 1, 256);
  const int64_t cz = Clamp(TruncToInt(p->z - origin.z), 1, 256);
  const int64_t j = Clamp(cx - 1, 0, nx - 1), i = Clamp(cz, 0, nz - 1);
  const int64_t j1 = Clamp(j + 1, 0, nx - 1), i1 = Clamp(i + 1, 0, nz - 1);
  auto height = [&](int64_t row, int64_t column) { return vertices[row * nx + column].y; };
  const float h = height(i, j);
  const float fx = std::fabs(p->x - std::trunc(p->x));
  const float fz = std::fabs(p->z - std::trunc(p->z));
  if (fx == 0 && fz == 0) {
    p->y = h;
  } else if (fx == 0) {
    p->y = h + fz * (height(i1, j) - h);
  } else {
    const float nearRow = h + fx * (height(i, j1) - h);
    const float farRow = height(i1, j) + fx * (height(i1, j1) - height(i1, j));
    p->y = nearRow + fz * (farRow - nearRow);
  }
  return 0;
}
