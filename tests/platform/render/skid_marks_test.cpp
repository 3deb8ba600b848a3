// The skid-mark ring: chaining, new strips, the ring wrapping over old marks.
#include <gtest/gtest.h>

#include "platform/render/skid_marks.h"
#include "render_env.h"

namespace zx::test {
namespace {

// World must stay declared before marks, because members are initialised in declaration order and
// the initialiser of marks uses world. Awake is called by hand once maxMarks holds the test's
// size.
struct Ring {
  World world;
  SkidMarks* marks = world.CreateObject("Marks")->AddComponent<SkidMarks>();
  explicit Ring(int size) {
    marks->maxMarks = size;
    marks->Awake();
  }
};

TEST(SkidMarks, ChainsSegmentsAndStartsNewStrips) {
  Ring r(16);
  int a = r.marks->AddSkidMark({0, 0, 0}, Vector3::Up(), 1, -1);
  // Passing the index of the previous mark chains to it, while -1 starts a new strip.
  int b = r.marks->AddSkidMark({1, 0, 0}, Vector3::Up(), 0.5f, a);
  int c = r.marks->AddSkidMark({5, 0, 0}, Vector3::Up(), 1, -1);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 2);
  const auto& m = r.marks->Marks();
  EXPECT_EQ(m[1].lastIndex, 0);
  EXPECT_EQ(m[2].lastIndex, -1);
  EXPECT_FLOAT_EQ(m[1].intensity, 0.5f);
  EXPECT_NEAR(Distance(m[1].left, m[1].right), r.marks->markWidth, 1e-4f);
  EXPECT_NEAR(m[1].position.y, r.marks->groundOffset, 1e-5f) << "lifted along the normal";
  // Travel runs along +x and the normal points up, so the mark's width lies along z, with left on
  // the larger z.
  EXPECT_NEAR(m[1].left.z - m[1].right.z, r.marks->markWidth, 1e-4f) << "across the travel direction";
}

TEST(SkidMarks, RejectsNoIntensityAndSkipsTinySteps) {
  Ring r(16);
  EXPECT_EQ(r.marks->AddSkidMark({0, 0, 0}, Vector3::Up(), 0, -1), -1);
  int a = r.marks->AddSkidMark({0, 0, 0}, Vector3::Up(), 2, -1);
  EXPECT_FLOAT_EQ(r.marks->Marks()[static_cast<size_t>(a)].intensity, 1.0f) << "clamped";
  // A step of 0.01 is too short for a new mark. The previous index comes back, so a caller can go
  // on chaining from it.
  EXPECT_EQ(r.marks->AddSkidMark({0.01f, 0, 0}, Vector3::Up(), 1, a), a);
  EXPECT_EQ(r.marks->MarkCount(), 1);
}

TEST(SkidMarks, TheRingWrapsAndCutsSegmentsToOverwrittenMarks) {
  Ring r(4);
  int last = -1;
  std::vector<int> got;
  for (int i = 0; i < 6; ++i) {
    last = r.marks->AddSkidMark({static_cast<float>(i), 0, 0}, Vector3::Up(), 1, last);
    got.push_back(last);
  }
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 0, 1}));
  EXPECT_EQ(r.marks->MarkCount(), 4);
  const auto& m = r.marks->Marks();
  // Marks 4 and 5 land in slots 0 and 1. Slot 2 was chained to the old slot 1, so its link is cut,
  // while the new marks keep theirs: slot 0 follows 3 and slot 1 follows 0.
  EXPECT_EQ(m[2].lastIndex, -1) << "its predecessor, mark 1, was overwritten";
  EXPECT_EQ(m[1].lastIndex, 0);
  EXPECT_EQ(m[0].lastIndex, 3);
}

}  // namespace
}  // namespace zx::test
