/*
 * Checks that a message sent to an object by name calls the matching method on its components.
 * Each type registers its names in Describe, and SendMessage finds the takers, converts a number
 * where needed and returns how many components took the message.
 */
#include <gtest/gtest.h>

#include "platform/scene/world.h"

namespace zx {
namespace {

class Receiver : public Behaviour {
  ZX_COMPONENT(Receiver, Behaviour)
 public:
  int hits = 0;
  float lastValue = 0;
  std::string lastText;
  static void Describe(TypeBuilder<Receiver>& t) {
    t.Message("SpikesHit", &Receiver::SpikesHit).Message("SetValue", &Receiver::SetValue).Message("Say", &Receiver::Say);
  }
  void SpikesHit() { ++hits; }
  void SetValue(float v) { lastValue = v; }
  void Say(const std::string& s) { lastText = s; }
};

class Derived : public Receiver {
  ZX_COMPONENT(Derived, Receiver)
 public:
  int slams = 0;
  // Names only its own method; SpikesHit reaches a Derived through what Receiver registers.
  static void Describe(TypeBuilder<Derived>& t) { t.Message("Slam", &Derived::Slam); }
  void Slam() { ++slams; }
};

TEST(Messages, DeliveredToEveryReceiverOfTheObject) {
  World world;
  GameObject* o = world.CreateObject("Car");
  auto* a = o->AddComponent<Receiver>();
  auto* b = o->AddComponent<Derived>();
  // Both components take it, the derived one through its base, hence 2. Slam is known to Derived
  // alone, hence 1.
  EXPECT_EQ(o->SendMessage("SpikesHit"), 2);
  EXPECT_EQ(a->hits, 1);
  EXPECT_EQ(b->hits, 1);
  EXPECT_EQ(o->SendMessage("Slam"), 1);
  EXPECT_EQ(b->slams, 1);
}

TEST(Messages, ArgumentsConvertBetweenNumbers) {
  World world;
  GameObject* o = world.CreateObject("Car");
  auto* r = o->AddComponent<Receiver>();
  // An int for a method that takes a float: 3 arrives as 3.0.
  o->SendMessage("SetValue", 3);
  EXPECT_FLOAT_EQ(r->lastValue, 3.0f);
  o->SendMessage("SetValue", 2.5f);
  EXPECT_FLOAT_EQ(r->lastValue, 2.5f);
  o->SendMessage("Say", std::string("hello"));
  EXPECT_EQ(r->lastText, "hello");
  // A text where a number is wanted is not delivered.
  o->SendMessage("SetValue", std::string("x"));
  EXPECT_FLOAT_EQ(r->lastValue, 2.5f);
}

TEST(Messages, ObjectsWithoutAReceiverDoNothing) {
  World world;
  GameObject* plain = world.CreateObject("Plain");
  // A name that no component takes is not an error; the count is just 0.
  EXPECT_EQ(plain->SendMessage("startFromCheckPoint"), 0);
  GameObject* o = world.CreateObject("Car");
  o->AddComponent<Receiver>();
  EXPECT_EQ(o->SendMessage("NoSuchMethod"), 0);
}

}  // namespace
}  // namespace zx
