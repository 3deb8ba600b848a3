#include <gtest/gtest.h>

#include "platform/input/input.h"

namespace zx {
namespace {

TEST(Input, KeyEdgesLastOneFrame) {
  Input::Reset();
  Input::BeginFrame();
  Input::SetKey(Key::Right, true);
  EXPECT_TRUE(Input::GetKeyDown(Key::Right));
  EXPECT_TRUE(Input::GetKey(Key::Right));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyDown(Key::Right));
  EXPECT_TRUE(Input::GetKey(Key::Right));
  Input::SetKey(Key::Right, false);
  EXPECT_TRUE(Input::GetKeyUp(Key::Right));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyUp(Key::Right));
}

TEST(Input, FocusLossReleasesEverythingHeld) {
  Input::Reset();
  Input::SetKey(Key::LeftShift, true);
  Input::SetMouseButton(0, true);
  Input::AddTouch({1, {10, 10}, {}, TouchPhase::Began});
  Input::ReleaseAll();
  EXPECT_FALSE(Input::GetKey(Key::LeftShift));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  Input::BeginFrame();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(Input, TouchesMoveThenEndAndDisappear) {
  Input::Reset();
  Input::AddTouch({7, {100, 100}, {}, TouchPhase::Began});
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::AddTouch({7, {110, 90}, {}, TouchPhase::Moved});
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, -10}));
  Input::AddTouch({7, {110, 90}, {}, TouchPhase::Ended});
  EXPECT_EQ(Input::TouchCount(), 1);
  Input::BeginFrame();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(Input, ScriptedSourceHoldsKeysForItsFrames) {
  Input::Reset();
  ScriptedInput script;
  script.Hold(2, 5, Key::Right);
  std::vector<bool> held;
  for (int f = 0; f < 7; ++f) {
    Input::BeginFrame();
    script.Apply(f);
    held.push_back(Input::GetKey(Key::Right));
  }
  EXPECT_EQ(held, (std::vector<bool>{false, false, true, true, true, false, false}));
}

}  // namespace
}  // namespace zx
