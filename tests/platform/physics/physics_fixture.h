/*
 * Shared base for the physics tests: a world of its own for each test, helpers that build boxes,
 * spheres and bodies in it, a way to advance it by fixed 0.02 s frames, and a component that logs
 * physics events. Helpers return pointers to objects the world holds, so they are good only until
 * the object is destroyed.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/physics/wheel_collider.h"
#include "platform/scene/world.h"

namespace zx::test {

// Counts the physics events its object receives.
class EventLog : public Behaviour {
  ZX_COMPONENT(EventLog, Behaviour)
 public:
  // Stored as text, so an entry can still be read after the other object is destroyed.
  std::vector<std::string> enters, exits;  // tags of the other collider
  // Copies of the events, but the objects and colliders they name are plain pointers: inspect them
  // while those still exist.
  std::vector<Collision> collisions;
  void OnTriggerEnter(Collider& other) override { enters.push_back(other.tag()); }
  void OnTriggerExit(Collider& other) override { exits.push_back(other.tag()); }
  void OnCollisionEnter(const Collision& c) override { collisions.push_back(c); }
};

class PhysicsTest : public testing::Test {
 protected:
  World world;
  // Must stay declared after world, since members are initialised in order of declaration.
  PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Frame(0.02f);
  }

  GameObject* Object(const std::string& name, const Vector3& position, Transform* parent = nullptr) {
    GameObject* o = world.CreateObject(name, parent);
    // With a parent, position is relative to it; without one, it is in world space.
    if (parent) {
      o->transform().localPosition = position;
    } else {
      o->transform().SetPosition(position);
    }
    return o;
  }

  BoxCollider* AddBox(GameObject* o, const Vector3& size, bool trigger = false) {
    auto* b = o->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return b;
  }

  GameObject* StaticBox(const std::string& name, const Vector3& position, const Vector3& size, bool trigger = false) {
    GameObject* o = Object(name, position);
    AddBox(o, size, trigger);
    return o;
  }

  Rigidbody* BodyBox(const std::string& name, const Vector3& position, const Vector3& size, float mass = 1.0f) {
    GameObject* o = Object(name, position);
    AddBox(o, size);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->mass = mass;
    return rb;
  }

  Rigidbody* BodySphere(const std::string& name, const Vector3& position, float radius, float mass = 1.0f) {
    GameObject* o = Object(name, position);
    o->AddComponent<SphereCollider>()->radius = radius;
    auto* rb = o->AddComponent<Rigidbody>();
    rb->mass = mass;
    return rb;
  }
};

}  // namespace zx::test
