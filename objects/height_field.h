// Type code 4: a terrain grid, one vertex per byte of a separate height map,
// drawn around the eye as triangle strips on two texture units (base and
// detail, combined at double brightness) with its far rows fading in. Its
// scene-file record is the plain mesh record; only LoadHeightMap builds the
// grid, so a height field read from a scene file alone draws no geometry.
#pragma once

#include <cstdint>

#include "objects/mesh_object.h"

class HeightField : public MeshObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::kHeightField;

  HeightField() {
    kind_ = kKind;
    sphereRadius = -1.0f;
  }
  ~HeightField() override { HeightField::Destroy(); }

  int Destroy() override;
  int Update() override { return 0; }
  int Draw(const Camera& camera) override;
  template <class Gl>
  int DrawSteps(Gl& gl, const Camera& camera);
  int GetSortKey() const override { return -0x30000; }

  // A flat black plan view of the grid cells, drawn over everything.
  virtual int DrawWireframe();  // 26
  // Builds the grid from a raw height map of columns x rows bytes: 0, 4 when
  // the file cannot be opened, 5 when the grid cannot be allocated (or its
  // size does not fit). Arrays allocated before a failure stay with the
  // object for Destroy.
  virtual int LoadHeightMap(const char* fileName, const Vec3* gridOrigin, int columnCount,  // 27
                            int rowCount, int baseSlot, int detailSlot, float baseRepeatValue,
                            float heightDivisorValue, float detailRepeatValue);
  // Writes the ground height under p into p.y.
  virtual int HeightAt(Vec3* p) const;  // 28

  TexCoord* texCoords1 = nullptr;
  uint32_t texCoordCount1 = 0;
  int32_t columns = 0;
  int32_t rows = 0;
  int32_t baseTextureSlot = 0;
  int32_t detailTextureSlot = 0;
  float baseRepeat = 0;
  float heightDivisor = 0;
  float detailRepeat = 0;
  Vec3 origin{0, 0, 0};

 private:
  // True when columns x rows vertices exist in all three grid arrays; the
  // grid operations treat any other state as an empty grid.
  bool GridInArrays() const;
};
