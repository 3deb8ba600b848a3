// One fixed step of a course-sized world: 300 static pieces, 20 loose props and 4 cars that
// each cast 8 rays (4 wheels and 4 probes). The step budget is 20 ms; the target is 1 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/physics/wheel_collider.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"

namespace {

using namespace zx;

// Builds only the sloping top (triangles 0-1-2 and 0-2-3) and the upright face at x = length
// (4-1-2 and 4-2-5); the underside and the two sides stay open. The origin is the low edge, not
// the centre: Wedge(4, 1, 8) climbs from y = 0 at x = 0 to y = 1 at x = 4, across z from -4 to 4.
CollisionMesh Wedge(float length, float height, float width) {
  return {{{0, 0, -width / 2}, {length, height, -width / 2}, {length, height, width / 2}, {0, 0, width / 2},
           {length, 0, -width / 2}, {length, 0, width / 2}},
          {0, 1, 2, 0, 2, 3, 4, 1, 2, 4, 2, 5}};
}

// The world owns every object; `cars` only borrows the bodies so that Step can aim the probes and
// Recycle can move them. Nothing here destroys a car, which keeps those pointers good for the life
// of the course.
struct Course {
  World world;
  std::vector<Rigidbody*> cars;

  Course() {
    for (int i = 0; i < 300; ++i) {
      GameObject* piece = world.CreateObject("piece");
      float x = static_cast<float>(i) * 4.0f;
      // A gentle wave between -2 and 2 over pieces 4 m apart, the last at x = 1196. Piece 10 sits
      // at x = 40 with y = 2 * sin(0.5), about 0.96.
      float y = 2.0f * std::sin(static_cast<float>(i) * 0.05f);
      piece->transform().localPosition = {x, y - 0.5f, 0};
      // Pieces 5, 15, 25 and so on become ramps, 30 of the 300, so both mesh and box contacts are
      // part of the load.
      if (i % 10 == 5) {
        piece->tag = "ramp";
        auto* mesh = piece->AddComponent<MeshCollider>();
        mesh->SetMesh(Wedge(4, 1, 8));
      } else {
        piece->AddComponent<BoxCollider>()->size = {4, 1, 8};
      }
      if (i % 25 == 0) {
        GameObject* coin = world.CreateObject("coin");
        coin->tag = "dollar";
        coin->transform().localPosition = {x, y + 1.5f, 0};
        auto* s = coin->AddComponent<SphereCollider>();
        s->isTrigger = true;
      }
    }
    for (int i = 0; i < 20; ++i) {
      GameObject* prop = world.CreateObject("prop");
      // Props start above the road from x = 20 to x = 191, and i % 3 spreads them over z = -1, 0
      // and 1. Prop 4 starts at x = 56, z = 0.
      prop->transform().localPosition = {20.0f + static_cast<float>(i) * 9.0f, 3.0f, static_cast<float>(i % 3) - 1.0f};
      if (i % 2) {
        prop->AddComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
      } else {
        prop->AddComponent<SphereCollider>()->radius = 0.4f;
      }
      prop->AddComponent<Rigidbody>()->mass = 50;
    }
    for (int c = 0; c < 4; ++c) {
      GameObject* car = world.CreateObject("car");
      // Cars start at x = 10, 16, 22 and 28 in lanes z = -3, -1, 1 and 3. The 2 m between lanes
      // equals the width of the floor box below.
      car->transform().localPosition = {10.0f + c * 6.0f, 2.0f, static_cast<float>(c) * 2.0f - 3.0f};
      // The quarter turn points the car's own z axis along world +x, the way the road runs.
      car->transform().localRotation = Quaternion::Euler(0, 90, 0);
      auto* rb = car->AddComponent<Rigidbody>();
      rb->mass = 1200;
      rb->collisionDetectionMode = CollisionDetectionMode::Continuous;
      // Leaves movement in x and y and pitching about z, so each car keeps the lane it was placed
      // in.
      rb->constraints = RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                        RigidbodyConstraints::FreezeRotationY;
      GameObject* shell = world.CreateObject("shell", &car->transform());
      shell->tag = "carmainframe";
      shell->transform().localPosition = {0, 0.6f, 0};
      shell->AddComponent<BoxCollider>()->size = {1.8f, 0.6f, 3};
      GameObject* floor = world.CreateObject("floor", &car->transform());
      floor->AddComponent<BoxCollider>()->size = {2, 0.5f, 4};
      GameObject* sensor = world.CreateObject("sensor", &car->transform());
      sensor->tag = "car";
      auto* trigger = sensor->AddComponent<BoxCollider>();
      trigger->isTrigger = true;
      trigger->size = {2.2f, 1.5f, 4.4f};
      for (Vector3 at : {Vector3(-0.9f, 0, 1.4f), Vector3(0.9f, 0, 1.4f), Vector3(-0.9f, 0, -1.4f), Vector3(0.9f, 0, -1.4f)}) {
        GameObject* w = world.CreateObject("wheel", &car->transform());
        w->transform().localPosition = at;
        auto* wheel = w->AddComponent<WheelCollider>();
        wheel->radius = 0.4f;
        wheel->motorTorque = 600;
        wheel->ConfigureVehicleSubsteps(5, 10, 10);
      }
      cars.push_back(rb);
    }
    // Two simulated seconds let props and cars drop onto the road before anything is timed.
    for (int i = 0; i < 100; ++i) Step();
  }

  // Casts 16 probes, four per car, and then advances the world by 0.02 s. The probes start 1.5 and
  // 0.5 m to either side of the car's position along world x; the two at lower x reach 10 m down,
  // the others 1.5 m. Only the cost of the casts matters, so `hit` is overwritten each time.
  void Step() {
    // The probes a car controller casts besides its wheels.
    RaycastHit hit;
    for (Rigidbody* car : cars) {
      Vector3 p = car->transform().Position();
      for (int r = 0; r < 4; ++r) {
        Physics::Raycast(p + Vector3(static_cast<float>(r) - 1.5f, 0, 0), Vector3::Down(), hit, r < 2 ? 10.0f : 1.5f);
      }
    }
    world.Frame(0.02f);
  }

  // Puts a car back near the start once it passes x = 1000, ahead of the last piece at 1196, or
  // falls below y = -20. The z is kept so that it returns to its own lane, and the 6 m spacing
  // stops recycled cars from landing on one another. Its velocity is not reset here.
  void Recycle() {
    for (size_t c = 0; c < cars.size(); ++c) {
      Transform& t = cars[c]->transform();
      if (t.Position().x > 1000 || t.Position().y < -20) t.SetPosition({10.0f + c * 6.0f, 3.0f, t.Position().z});
    }
  }
};

void BM_PhysicsCourseStep(benchmark::State& state) {
  log::SetQuiet(true);
  Course course;
  int n = 0;
  for (auto _ : state) {
    course.Step();
    // Checked once in 256 steps, or 5.12 simulated seconds, because pausing and resuming the timer
    // has a cost of its own that would show in microsecond steps.
    if (++n % 256 == 0) {
      state.PauseTiming();
      course.Recycle();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_PhysicsCourseStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
