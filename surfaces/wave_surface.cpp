#include "surfaces/wave_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/allocation.h"
#include "core/status.h"
#include "render/camera.h"
#include "render/gl_api.h"
#include "render/gl_recorder.h"
#include "render/gl_sink.h"
#include "scene/scene.h"
#include "surfaces/wave_random.h"

namespace {

// Truncation toward zero that stays defined for any float: values are held
// within +-2^30, so the window arithmetic below cannot overflow, and NaN
// lands far outside every grid.
int TruncToInt(float v) {
  constexpr float kLimit = 1073741824.0f;
  if (!(v == v)) return -static_cast<int>(kLimit);
  if (v >= kLimit) return static_cast<int>(kLimit);
  if (v <= -kLimit) return -static_cast<int>(kLimit);
  return static_cast<int>(v);
}

// The farthest row of the window is drawn more transparent than the rest.
float RowAlpha(float x) {
  if (x > 0.65f) return 0.65f;
  if (x <= 0.45f) return 0.45f;
  return x;
}

}  // namespace

int WaveSurface::Destroy() {
  DeleteObject(transform);
  transform = nullptr;
  FreeArray(spectrum0);
  FreeArray(spectrum);
  configured = 0;
  return MeshObject::Destroy();
}

bool WaveSurface::ModelReady() const {
  return spectrum0 && spectrum && transform && sizeX > 0 && sizeZ > 0 &&
         sizeX * sizeZ <= kSpectrumEntries;
}

int WaveSurface::Configure(const Vec3& originArg, int columnsArg, int rowsArg, int slot,
                           float repeat, float amplitudeArg) {
  configured = 0;
  if (columnsArg < 0 || rowsArg < 0 ||
      static_cast<int64_t>(columnsArg) * rowsArg > static_cast<int64_t>(INT32_MAX))
    return kOutOfMemory;
  // A second Configure starts the model afresh instead of leaking the first.
  DeleteObject(transform);
  transform = nullptr;
  FreeArray(spectrum0);
  FreeArray(spectrum);

  columns = columnsArg;
  rows = rowsArg;
  textureSlot = slot;
  sizeX = sizeZ = kFieldSize;
  deltaKx = deltaKz = 0.3926991f;
  amplitude = 0.0008f;
  heightDivisor = 128.0f;
  wind = Vec3(25, -15, 0);
  log2SizeX = log2SizeZ = 4;
  time = 0;

  transform = NewObject<Fft2D>(4, 4, 1);
  if (!transform) return kOutOfMemory;
  spectrum0 = NewArray<Complex>(kSpectrumEntries);
  if (!spectrum0) return kOutOfMemory;
  std::memset(spectrum0, 0, kSpectrumEntries * sizeof(Complex));
  spectrum = NewArray<Complex>(kSpectrumEntries);
  if (!spectrum) return kOutOfMemory;
  std::memset(spectrum, 0, kSpectrumEntries * sizeof(Complex));

  GenerateSpectrum();
  textureRepeat = repeat;
  amplitude = amplitudeArg;  // recorded only: the spectrum was made with 0.0008

  const uint32_t n = static_cast<uint32_t>(columns) * static_cast<uint32_t>(rows);
  Vec3* grid = NewArray<Vec3>(n);
  if (!grid) return kOutOfMemory;
  FreeArray(vertices);
  vertices = grid;
  vertexCount = n;
  TexCoord* coords = NewArray<TexCoord>(n);
  if (!coords) return kOutOfMemory;
  FreeArray(texCoords);
  texCoords = coords;
  texCoordCount = n;

  origin = originArg;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      const int v = i * columns + j;
      vertices[v] = Vec3(16.0f * j + origin.x + 8, origin.y, 16.0f * i + origin.z + 16);
      // Both coordinates divide by columns, so texels stay square on the cells.
      texCoords[v].u = static_cast<float>(j) / static_cast<float>(columns) * textureRepeat;
      texCoords[v].v = (1 - static_cast<float>(i) / static_cast<float>(columns)) * textureRepeat;
    }
  configured = 1;
  return kOk;
}

int WaveSurface::HeightAt(Vec3& p) const {
  if (!configured) return 0;
  const int col = TruncToInt(p.x * 0.0625f - origin.x * 0.0625f);
  const int row = TruncToInt(p.z * 0.0625f - origin.z * 0.0625f);
  const int64_t n = static_cast<int64_t>(row - 1) * columns + col;
  if (n >= 0 && n < static_cast<int64_t>(vertexCount)) p.y = vertices[n].y;
  return 0;
}

float WaveSurface::Phillips(float kx, float kz) const {
  const float k2 = kx * kx + kz * kz;
  if (k2 == 0) return 0;
  const float wx = wind.x, wz = wind.y;
  const float v2 = wx * wx + wz * wz;
  const float l = v2 * 0.101936795f;  // |w|^2 / g: the largest wave the wind raises
  const float along = kx * wx + kz * wz;
  return amplitude * std::exp(-1 / (k2 * l * l)) / (k2 * k2) * (along * along) / (k2 * v2);
}

int WaveSurface::GenerateSpectrum() {
  if (!spectrum0 || sizeX <= 0 || sizeZ <= 0 || sizeX * sizeZ > kSpectrumEntries) return 0;
  for (int i = 0; i < sizeZ; ++i)
    for (int j = 0; j < sizeX; ++j) {
      const float g1 = GaussianRandom();
      const float g2 = GaussianRandom();
      const float kx = static_cast<float>(j - sizeX / 2) * deltaKx;
      const float kz = static_cast<float>(i - sizeZ / 2) * deltaKz;
      const float s = std::sqrt(Phillips(kx, kz));
      Complex& h = spectrum0[i * sizeX + j];
      h.re = s * g1 * 0.70710677f;
      h.im = s * g2 * 0.70710677f;
    }
  return 0;
}

// Rows 0 .. sizeZ/2 are computed; each but the middle row also writes the
// conjugate into its mirror (the entry of -k), which fills the other rows.
// The stored amplitudes are thereby Hermitian and the heights real.
int WaveSurface::StepSpectrum() {
  if (!ModelReady()) return 0;
  time += 0.01f;
  const int half = sizeZ / 2;
  for (int i = 0; i <= half; ++i)
    for (int j = 0; j < sizeX; ++j) {
      const int m = i * sizeX + j;
      const int mirror = ((sizeZ - i) & (sizeZ - 1)) * sizeX + ((sizeX - j) & (sizeX - 1));
      const float kx = static_cast<float>(j - sizeX / 2) * deltaKx;
      const float kz = static_cast<float>(i - sizeZ / 2) * deltaKz;
      const float omega = std::sqrt(9.81f * std::sqrt(kx * kx + kz * kz));
      const float theta = omega * time;
      const Complex e{std::cos(theta), std::sin(theta)};
      const Complex v = spectrum0[m] * e + Conj(spectrum0[mirror]) * Conj(e);
      spectrum[m] = v;
      if (i != half) spectrum[mirror] = Conj(v);
    }
  transform->Transform(spectrum);
  for (int i = 0; i < sizeZ; ++i)
    for (int j = 0; j < sizeX; ++j)
      if ((i + j) & 1) {
        Complex& h = spectrum[i * sizeX + j];
        h.re = -h.re;
        h.im = -h.im;
      }
  return 0;
}

int WaveSurface::Update() {
  if (!configured) return 0;
  return StepSpectrum();
}

template <class Gl>
void WaveSurface::SendVertex(Gl& gl, int n, float alpha) const {
  const float height = n < kSpectrumEntries ? spectrum[n].re / heightDivisor : 0.0f;
  gl.Color4f(1, 1, 1, alpha);
  gl.TexCoord2f(texCoords[n].u, texCoords[n].v);
  gl.Vertex3f(vertices[n].x - position.x, height + vertices[n].y + position.y,
              vertices[n].z - position.z);
}

// Draws the window of 6 vertex columns around the eye's column and the 6
// cells on the smaller-z side of its row. The clamps keep every index inside
// the columns x rows grid. Leaves lighting disabled and the surface texture
// bound; the attribute pop restores blending, the blend function and the
// current colour.
int WaveSurface::Draw(const Camera& camera) {
  GlSink gl;
  return DrawSteps(gl, camera);
}

template <class Gl>
int WaveSurface::DrawSteps(Gl& gl, const Camera& camera) {
  if (!configured) return 0;
  const Vec3 eye = gl.Eye(camera);
  int c0 = TruncToInt(eye.x * 0.0625f - 3 - origin.x * 0.0625f);
  int c1 = c0 + 6;
  int r1 = TruncToInt(eye.z * 0.0625f - origin.z * 0.0625f);
  int r0 = r1 - 6;
  c0 = std::max(std::min(c0, columns), 0);
  c1 = std::min(c1, columns);
  r0 = std::max(std::min(r0, rows - 1), 0);
  r1 = std::min(r1, rows - 1);

  // One push of both groups rather than two nested pushes: Mesa 22.3 loses
  // the restore of the outer group when state of both groups changes after
  // the inner push, which would leave blending on for the next object.
  gl.PushMatrix();
  gl.PushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
  gl.TextureSlot(textureSlot);
  if (g_scene) gl.BindTexture(GL_TEXTURE_2D, g_scene->GetTexture(textureSlot));
  gl.Enable(GL_BLEND);
  gl.Disable(GL_LIGHTING);
  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (int k = 0; k < r1 - r0; ++k) {
    const float a1 = RowAlpha(6.0f * k), a2 = RowAlpha(6.0f * (k + 1));
    gl.Begin(GL_TRIANGLE_STRIP);
    for (int col = c0; col < c1; ++col) {
      const int n = (r0 + k) * columns + col;
      SendVertex(gl, n, a1);
      SendVertex(gl, n + columns, a2);
    }
    gl.End();
  }
  gl.PopAttrib();
  gl.PopMatrix();
  return 0;
}

template int WaveSurface::DrawSteps(GlSink&, const Camera&);
template int WaveSurface::DrawSteps(GlRecorder&, const Camera&);
