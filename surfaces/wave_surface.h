// Type code 5: a regular grid of 16-unit cells whose vertices bob with the
// heights of a 16 x 16 ocean-wave field (Phillips spectrum, phase-stepped
// every update, turned into heights by a 2-D FFT). The scene file supplies
// only a mesh record; the grid, texture, spectrum and transform state are
// built by Configure. Until Configure has succeeded, Update, Draw and
// HeightAt do nothing.
#pragma once

#include <cstdint>

#include "objects/mesh_object.h"
#include "surfaces/fft.h"

class WaveSurface : public MeshObject {
 public:
  static constexpr int kFieldSize = 16;  // spectrum entries along x and along z
  static constexpr int kSpectrumEntries = kFieldSize * kFieldSize;

  static constexpr ObjectKind kKind = ObjectKind::kWaveSurface;

  WaveSurface() {
    kind_ = kKind;
    sphereRadius = -1.0f;
  }
  ~WaveSurface() override { WaveSurface::Destroy(); }

  int Destroy() override;
  int Update() override;
  int Draw(const Camera& camera) override;
  template <class Gl>
  int DrawSteps(Gl& gl, const Camera& camera);
  int GetSortKey() const override { return SortDepth() | 0x30000; }

  // Builds the grid of columns x rows vertices at origin, the spectrum and the
  // transform state. 0, or kOutOfMemory at the first allocation that fails
  // (what was obtained stays with the object until Destroy) and for negative
  // sizes or grids of more than 2^31 - 1 vertices. The field has 256 heights,
  // one per vertex in vertex order: vertices from 256 on are drawn at their
  // undisturbed level.
  virtual int Configure(const Vec3& origin, int columns, int rows, int textureSlot,
                        float textureRepeat, float amplitude);  // 26
  // Sets p.y to the undisturbed level of the grid vertex under p, counted
  // from the row before p's row. Leaves p alone when that vertex is not in
  // the grid or the surface is not configured.
  virtual int HeightAt(Vec3& p) const;  // 27

  // The wave model.
  int GenerateSpectrum();
  int StepSpectrum();
  // Phillips spectrum of wave vector (kx, kz) for `wind` and `amplitude`.
  float Phillips(float kx, float kz) const;

  int32_t columns = 0;
  int32_t rows = 0;
  int32_t sizeX = 0, sizeZ = 0;
  int32_t textureSlot = 0;
  float textureRepeat = 0;
  Vec3 origin{0, 0, 0};
  float amplitude = 0;
  int32_t log2SizeX = 0, log2SizeZ = 0;
  Complex* spectrum0 = nullptr;  // h0, fixed from Configure on
  Complex* spectrum = nullptr;   // after each Update: heights in the real parts
  float heightDivisor = 0;
  Vec3 wind{0, 0, 0};  // (x, z, 0)
  float deltaKx = 0, deltaKz = 0;
  Fft2D* transform = nullptr;
  float time = 0;
  int32_t configured = 0;  // 1 once Configure has returned 0

 private:
  bool ModelReady() const;
  template <class Gl>
  void SendVertex(Gl& gl, int n, float alpha) const;
};
