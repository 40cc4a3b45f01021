/*
 * Checks Rect's emptiness, point containment, Meets, Intersect and Union with expected results.
 * The expectations read the four numbers as left, top, right, bottom. MeetsTable runs named pairs,
 * so a failure names the pair it came from.
 */
#include "graphics/Rect.h"

#include <gtest/gtest.h>

namespace {

// One row of MeetsTable: two rectangles, the expected Meets result, and a name streamed into the
// failure message.
struct MeetCase {
  const char* name;
  Rect a;
  Rect b;
  bool meets;
};

TEST(Rect, OnlyTheAllZeroRectangleIsEmpty) {
  EXPECT_TRUE(Rect{}.IsEmpty());
  EXPECT_FALSE((Rect{5, 5, 5, 9}).IsEmpty());
  // A zero-width rectangle at the origin is still not empty, so emptiness is not judged by area.
  EXPECT_FALSE((Rect{0, 0, 0, 1}).IsEmpty());
  EXPECT_FALSE(Rect{}.Contains(0, 0));
}

TEST(Rect, ContainsExcludesRightAndBottom) {
  const Rect r{10, 20, 30, 40};
  EXPECT_TRUE(r.Contains(10, 20));
  EXPECT_TRUE(r.Contains(29, 39));
  // Containment is half-open: x runs from 10 to 29 and y from 20 to 39.
  EXPECT_FALSE(r.Contains(30, 20));
  EXPECT_FALSE(r.Contains(10, 40));
  EXPECT_FALSE(r.Contains(9, 25));
}

TEST(Rect, MeetsTable) {
  // Meets is not symmetric here: a's right or bottom edge touching b counts, but b's right edge
  // touching a's left does not. An empty rectangle on either side never meets.
  const MeetCase cases[] = {
      {"overlapping", {0, 0, 10, 10}, {5, 5, 15, 15}, true},
      {"a's right edge touches b's left", {0, 0, 10, 10}, {10, 0, 20, 10}, true},
      {"a's bottom touches b's top", {0, 0, 10, 10}, {0, 10, 10, 20}, true},
      {"b's right edge touches a's left: not", {10, 0, 20, 10}, {0, 0, 10, 10}, false},
      {"apart", {0, 0, 10, 10}, {11, 0, 20, 10}, false},
      {"empty a", {}, {0, 0, 10, 10}, false},
      {"empty b", {0, 0, 10, 10}, {}, false},
      {"zero-width inside", {5, 5, 5, 9}, {0, 0, 10, 10}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(Rect::Meets(c.a, c.b), c.meets) << c.name;
}

TEST(Rect, IntersectAndUnion) {
  EXPECT_EQ(Rect::Intersect({0, 0, 10, 10}, {5, 2, 15, 8}), (Rect{5, 2, 10, 8}));
  // Touching rectangles intersect in a zero-width strip at x = 10, which is not empty by the first
  // test.
  EXPECT_EQ(Rect::Intersect({0, 0, 10, 10}, {10, 0, 20, 10}), (Rect{10, 0, 10, 10}));
  EXPECT_TRUE(Rect::Intersect({0, 0, 10, 10}, {20, 20, 30, 30}).IsEmpty());
  // Union with the empty rectangle gives the other one unchanged, not the bounding box {0, 0, 3,
  // 4} that would reach the origin.
  EXPECT_EQ(Rect::Union({}, {1, 2, 3, 4}), (Rect{1, 2, 3, 4}));
  EXPECT_EQ(Rect::Union({1, 2, 3, 4}, {}), (Rect{1, 2, 3, 4}));
  EXPECT_EQ(Rect::Union({0, 5, 10, 10}, {5, 0, 20, 8}), (Rect{0, 0, 20, 10}));
}

}  // namespace
