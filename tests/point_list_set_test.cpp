/*
 * Builds point list records in memory, loads them into a PointListSet and checks the bytes
 * consumed, the slots filled and the heap blocks held. The tests share one path: Record writes the
 * bytes, some tests then pad or damage them, and LoadRecord reports a status and where the cursor
 * stopped. Block counts taken before and after show who owns the point arrays.
 */
#include "objects/point_list_set.h"

#include <gtest/gtest.h>

#include "core/allocation.h"
#include "render/camera.h"
#include "render/frustum.h"
#include "support/kind_helpers.h"
#include "writer/scene_writer.h"

namespace {

std::vector<uint8_t> Record(const std::vector<std::vector<Vec3>>& lists,
                            const Vec3& position = Vec3(1, 2, 3)) {
  ByteWriter w;
  WritePointListRecord(w, "Goals", position, lists);
  return w.bytes;
}

// With no lists the record is 144 bytes. Three points of three floats add 36, and the two lists
// themselves, the empty one included, add the other 16, giving 196.
TEST(PointListSet, RecordLengthFollowsTheListsAndLoadStopsAfterIt) {
  struct Case {
    std::vector<std::vector<Vec3>> lists;
    std::size_t length;
  } cases[] = {
      {{}, 144},
      {{{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {}}, 196},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = Record(c.lists);
    ASSERT_EQ(bytes.size(), c.length);
    // Twelve filler bytes stand where a next record would start, so reading too far shows up in
    // consumed.
    bytes.resize(c.length + 12, 0xEE);
    PointListSet set;
    const RecordLoad r = LoadRecord(set, bytes, 40);
    EXPECT_EQ(r.status, kOk);
    EXPECT_EQ(r.consumed, c.length);
    EXPECT_STREQ(set.name, "Goals");
    ASSERT_EQ(set.listCount, c.lists.size());
    for (std::size_t i = 0; i < c.lists.size(); ++i) {
      ASSERT_EQ(set.pointCounts[i], c.lists[i].size());
      for (std::size_t k = 0; k < c.lists[i].size(); ++k)
        EXPECT_FLOAT_EQ(set.pointLists[i][k].z, c.lists[i][k].z);
    }
  }
}

// Lists past the 32 slots are read over, not kept: the cursor still ends after
// the record and nothing beyond the slots is written.
TEST(PointListSet, ListsBeyondThirtyTwoAreReadOverNotKept) {
  std::vector<std::vector<Vec3>> lists;
  // Sizes cycle 0, 1, 2, so empty lists are covered too; list 31 gets 31 % 3 = 1 point, which
  // makes the pointLists[31][0] check below valid.
  for (int i = 0; i < 40; ++i) lists.push_back(std::vector<Vec3>(i % 3, Vec3(i, 0, 0)));
  const std::vector<uint8_t> bytes = Record(lists);
  const long baseline = allocation::LiveBlocks();
  {
    PointListSet set;
    const RecordLoad r = LoadRecord(set, bytes);
    EXPECT_EQ(r.status, kOk);
    EXPECT_EQ(r.consumed, bytes.size());
    EXPECT_EQ(set.listCount, 32u);
    // One block per kept list, counting the 11 empty ones among the first 32.
    EXPECT_EQ(allocation::LiveBlocks(), baseline + 32);
    EXPECT_FLOAT_EQ(set.pointLists[31][0].x, 31);
    EXPECT_EQ(set.showBounds, 0);
  }
  // The set's scope has ended, so its destructor must have given back all 32 blocks.
  EXPECT_EQ(allocation::LiveBlocks(), baseline);
}

TEST(PointListSet, CountsBeyondTheBytesAreRefused) {
  std::vector<uint8_t> bytes = Record({{{1, 1, 1}}});
  bytes[144] = 0xFF;  // the first list's point count
  bytes[145] = 0xFF;
  bytes[146] = 0xFF;
  bytes[147] = 0xFF;
  const long baseline = allocation::LiveBlocks();
  PointListSet set;
  const RecordLoad r = LoadRecord(set, bytes);
  EXPECT_EQ(r.status, kFileRejected);
  EXPECT_FALSE(r.cursorOk);
  // The set is still alive here, so the refused load itself must leave no block behind.
  EXPECT_EQ(allocation::LiveBlocks(), baseline);
}

// Never drawn, never contains a point, and its position is absolute.
TEST(PointListSet, IsInertAndKeepsItsPositionAbsolute) {
  PointListSet set;
  ASSERT_EQ(LoadRecord(set, Record({{{1, 1, 1}}}, {5, 6, 7})).status, kOk);
  EXPECT_FLOAT_EQ(set.homePosition.x, 0);
  Camera camera;
  Frustum frustum;
  EXPECT_EQ(set.Draw(camera), 0);
  EXPECT_EQ(set.Cull(frustum), 0);
  EXPECT_EQ(set.Update(), 0);
  Vec3 out;
  set.GetPosition(out);
  EXPECT_FLOAT_EQ(out.y, 6);
  EXPECT_EQ(set.ContainsXZ({5, 6, 7}), 0);
  set.SetPosition({1, 1, 1});
  EXPECT_FLOAT_EQ(set.position.x, 1);
  set.SetFrameRange(2, 5);
  set.SetFrameDelay(3);
  EXPECT_EQ(set.currentFrame, 0u);
  EXPECT_FLOAT_EQ(set.delayCountdown, 0);
  EXPECT_EQ(set.GetSortKey(), 0);
}

// Counts and pointers must be cleared along with the release, since a stale pointer would be freed
// again by the second call.
TEST(PointListSet, DestroyTwiceIsHarmless) {
  PointListSet set;
  ASSERT_EQ(LoadRecord(set, Record({{{1, 1, 1}}, {{2, 2, 2}, {3, 3, 3}}})).status, kOk);
  set.Destroy();
  set.Destroy();
  EXPECT_EQ(set.listCount, 0u);
  for (int i = 0; i < PointListSet::kMaxLists; ++i) {
    EXPECT_EQ(set.pointCounts[i], 0u);
    EXPECT_EQ(set.pointLists[i], nullptr);
  }
}

}  // namespace
