// The kind table against the scene file's list of type codes, written out by
// hand: the one place where the codes are spelled as numbers outside the
// table, so that a code or a row swapped in the table fails here.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "core/allocation.h"
#include "objects/scene_object.h"
#include "scene/object_factory.h"

namespace {

struct Code {
  uint32_t code;
  const char* name;
  bool light;   // valid only in the light section
  bool clamps;  // as the last object, its file's textures are clamped
};

const Code kCodes[] = {
    {0, "OutlinedMesh", false, false},
    {1, "FadingMesh", false, false},
    {2, "TranslucentBackdrop", false, true},
    {3, "Backdrop", false, true},
    {4, "HeightField", false, false},
    {5, "WaveSurface", false, false},
    {6, "FadingPanel", false, false},
    {7, "PointLight", true, false},
    {8, "PlainLight", true, false},
    {9, "PlainLight", true, false},
    {11, "Marker", false, false},
    {12, "PointListSet", false, false},
    {13, "OctreeMesh", false, false},
    {14, "VertexArrayMesh", false, false},
    {16, "PolygonMesh", false, false},
    {17, "ArticulatedMesh", false, false},
};

TEST(KindTable, EachCodeNamesItsKindInItsSection) {
  for (const Code& c : kCodes) {
    SCOPED_TRACE(c.code);
    const KindInfo* row = KindOfCode(c.code);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->code, c.code);
    EXPECT_STREQ(row->name, c.name);
    EXPECT_STREQ(KindName(c.code), c.name);
    EXPECT_EQ(row->section == KindSection::kLights, c.light);
    EXPECT_EQ(row->clampsFileTextures, c.clamps);
    // Made by the section's factory only, and the object names its kind.
    SceneObject* object = CreateObjectOfKind(c.code);
    SceneObject* light = CreateLightOfKind(c.code);
    EXPECT_EQ(object != nullptr, !c.light);
    EXPECT_EQ(light != nullptr, c.light);
    const SceneObject* made = object ? object : light;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->kind(), row->kind);
    EXPECT_STREQ(KindName(made->kind()), c.name);
    DeleteObject(object);
    DeleteObject(light);
  }
}

TEST(KindTable, CodesThatNameNoKindMakeNothing) {
  for (uint32_t code : {10u, 15u, 18u, 19u, 255u, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(KindOfCode(code), nullptr);
    EXPECT_EQ(KindName(code), nullptr);
    EXPECT_EQ(CreateObjectOfKind(code), nullptr);
    EXPECT_EQ(CreateLightOfKind(code), nullptr);
    EXPECT_EQ(TextureSlotRuleOf(code), TextureSlotRule::kNoTextures);
  }
  EXPECT_EQ(HighestTypeCode(), 17u);
  EXPECT_EQ(KindInfoOf(ObjectKind::kNone), nullptr);
  EXPECT_STREQ(KindName(ObjectKind::kNone), "other");
}

// A kind's row is the row of the code the writer stores for it; the plain
// light's second code has a row of its own that names the same kind.
TEST(KindTable, EveryKindHasOneWrittenCode) {
  std::set<ObjectKind> kinds;
  for (const KindInfo& row : kKinds) {
    kinds.insert(row.kind);
    EXPECT_EQ(KindOfCode(row.code), &row) << row.name;
  }
  for (ObjectKind kind : kinds) {
    const KindInfo* row = KindInfoOf(kind);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->code, TypeCode(kind)) << row->name;
  }
  EXPECT_EQ(KindOfCode(kPlainLightSecondCode)->kind, ObjectKind::kPlainLight);
  EXPECT_EQ(TypeCode(ObjectKind::kPlainLight), 8u);
  EXPECT_EQ(kinds.size(), std::size(kCodes) - 1);
}

}  // namespace
