// One fixed step of the flat road with the player's car and two police cars chasing it, one
// step of the player's car alone, and one step of the physics library's own ray-cast vehicle
// with the same body on a flat box as the baseline.

#include <benchmark/benchmark.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "platform/physics/collider.h"
#include "app/game_types.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/storage/log.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"
#include "vehicle/car_controller.h"
#include "vehicle/wheel.h"

namespace {

using namespace zx;

constexpr float kStep = 0.02f;
// Settling on the wheels, then this many steps of full gas before timing.
constexpr int kSettleSteps = 25;
constexpr int kDriveSteps = 50;

struct CarStart {
  const char* prefab;
  Vector3 at;
};

// The flat road scene's pieces.
constexpr int kRoadPieces = 75;
constexpr float kRoadPiece = 40;
constexpr float kRoadStart = -30;

constexpr CarStart kChase[] = {{"cars/charger", {20, 1, 0}}, {"cars/police", {0, 1, 3}}, {"cars/police", {-10, 1, 6}}};
constexpr CarStart kAlone[] = {{"cars/charger", {20, 1, 0}}};

// The flat road with the given cars, settled and driving at full gas.
class FlatRoad {
 public:
  bool Open(std::span<const CarStart> cars) {
    log::SetQuiet(true);
    RegisterGameTypes();
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "zx_vehicle_bench";
    std::filesystem::create_directories(dir / "data");
    paths::SetFolders({dir / "data", dir / "config", dir / "state"});
    Prefs::Open(dir / "config" / "prefs.json");
    paths::SetContentRoot(std::filesystem::path(ZX_SOURCE_DIR) / "data");
    Time::Reset();
    world_ = std::make_unique<World>();
    world_->CreateObject("GameData")->AddComponent<GameData>();
    world_->Frame(kStep);
    if (!LoadSceneFile(*world_, std::filesystem::path(ZX_SOURCE_DIR) / "data/scenes/test/flat_road.json").ok()) return false;
    for (const CarStart& c : cars) {
      auto made = InstantiatePrefab(*world_, c.prefab);
      if (!made.ok()) return false;
      made.value()->transform().SetPosition(c.at);
      made.value()->transform().SetRotation(Quaternion::Euler(0, 90, 0));
      cars_.push_back(made.value());
    }
    Steps(kSettleSteps);
    GameData::data->mGameEngine->pressingForwardButton = true;
    Steps(kDriveSteps);
    return true;
  }

  ~FlatRoad() {
    cars_.clear();
    world_.reset();
    Prefs::Close();
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world_->Frame(kStep);
  }
  GameObject& FirstCar() { return *cars_.front(); }

 private:
  std::unique_ptr<World> world_;
  std::vector<GameObject*> cars_;
};

void RunFlatRoad(benchmark::State& state, std::span<const CarStart> cars) {
  FlatRoad road;
  if (!road.Open(cars)) {
    state.SkipWithError("flat road scene or car prefab");
    return;
  }
  for (auto _ : state) road.Steps(1);
  state.counters["speed"] = road.FirstCar().GetComponent<Rigidbody>()->Velocity().Magnitude();
}

void SceneStep(benchmark::State& state) { RunFlatRoad(state, kChase); }
void CarStep(benchmark::State& state) { RunFlatRoad(state, kAlone); }

// What the baseline copies from the player's car once it runs.
struct CarShape {
  float mass = 0;
  Vector3 inertia;
  Vector3 centerOfMass;
  Vector3 shellCentre;
  Vector3 shellSize;
  struct WheelPlace {
    Vector3 at;
    float radius, travel;
    // Spring and damper per kilogram of the car, as the library takes them.
    float stiffness, damping;
    bool front;
  };
  std::vector<WheelPlace> wheels;
};

CarShape ReadShape(GameObject& car) {
  CarShape s;
  auto* body = car.GetComponent<Rigidbody>();
  s.mass = body->mass;
  s.inertia = body->InertiaTensor();
  s.centerOfMass = body->CenterOfMass();
  if (Transform* shell = car.transform().Find("Body")) {
    s.shellCentre = shell->localPosition;
    s.shellSize = shell->gameObject().GetComponent<BoxCollider>()->size;
  }
  const auto& wheels = car.GetComponent<CarController>()->wheels;
  for (size_t i = 0; i < wheels.size(); ++i) {
    Wheel* w = wheels[i].Get();
    // The wheel's spring carries twice its share of the weight at full compression.
    float stiffness = 2 * 9.81f * w->massFraction / w->suspensionTravel;
    s.wheels.push_back({w->transform().localPosition, w->radius, w->suspensionTravel, stiffness, w->damping / s.mass, i < 2});
  }
  return s;
}

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }

// The library's ray-cast vehicle: locked to the x-y plane and spinning about z only, as the
// game's cars are, with full engine force on the rear wheels.
class LibraryCar {
 public:
  explicit LibraryCar(const CarShape& s)
      : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_), raycaster_(&world_) {
    world_.setGravity({0, -9.81f, 0});
    AddGround();
    AddChassis(s);
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning_, chassis_.get(), &raycaster_);
    chassis_->setActivationState(DISABLE_DEACTIVATION);
    vehicle_->setCoordinateSystem(0, 1, 2);
    world_.addAction(vehicle_.get());
    AddWheels(s);
  }

  ~LibraryCar() {
    world_.removeAction(vehicle_.get());
    world_.removeRigidBody(chassis_.get());
    for (auto& piece : ground_) world_.removeRigidBody(piece.get());
  }

  void Step() { world_.stepSimulation(kStep, 0); }
  float Speed() const { return chassis_->getLinearVelocity().length(); }
  bool AllWheelsDown() const {
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
      if (!vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact) return false;
    }
    return true;
  }

  void Throttle(float force) {
    for (int i = 2; i < vehicle_->getNumWheels(); ++i) vehicle_->applyEngineForce(force, i);
  }

 private:
  // The flat road's pieces: one box the length of the road makes the library's ray test miss.
  void AddGround() {
    groundShape_ = std::make_unique<btBoxShape>(btVector3(kRoadPiece / 2, 0.5f, 6));
    for (int i = 0; i < kRoadPieces; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, groundShape_.get());
      info.m_startWorldTransform.setOrigin({kRoadStart + kRoadPiece * static_cast<float>(i), -0.5f, 0});
      ground_.push_back(std::make_unique<btRigidBody>(info));
      world_.addRigidBody(ground_.back().get());
    }
  }

  void AddChassis(const CarShape& s) {
    shellShape_ = std::make_unique<btBoxShape>(Bt(s.shellSize * 0.5f));
    chassisShape_ = std::make_unique<btCompoundShape>();
    btTransform shell = btTransform::getIdentity();
    shell.setOrigin(Bt(s.shellCentre - s.centerOfMass));
    chassisShape_->addChildShape(shell, shellShape_.get());
    btRigidBody::btRigidBodyConstructionInfo info(s.mass, nullptr, chassisShape_.get(), Bt(s.inertia));
    // Facing +x: yaw a quarter turn, as the game's cars start.
    info.m_startWorldTransform.setRotation(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    info.m_startWorldTransform.setOrigin(info.m_startWorldTransform.getBasis() * Bt(s.centerOfMass) + btVector3(20, 1, 0));
    info.m_linearDamping = 0.05f;
    info.m_angularDamping = 0.05f;
    chassis_ = std::make_unique<btRigidBody>(info);
    chassis_->setLinearFactor({1, 1, 0});
    chassis_->setAngularFactor({0, 0, 1});
    world_.addRigidBody(chassis_.get());
  }

  void AddWheels(const CarShape& s) {
    tuning_.m_frictionSlip = 10;
    tuning_.m_maxSuspensionForce = 4 * s.mass * 9.81f;
    for (const CarShape::WheelPlace& w : s.wheels) {
      tuning_.m_suspensionStiffness = w.stiffness;
      tuning_.m_suspensionCompression = w.damping;
      tuning_.m_suspensionDamping = w.damping;
      tuning_.m_maxSuspensionTravelCm = w.travel * 100;
      vehicle_->addWheel(Bt(w.at - s.centerOfMass), {0, -1, 0}, {-1, 0, 0}, w.travel, w.radius, tuning_, w.front);
    }
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  btDefaultVehicleRaycaster raycaster_;
  btRaycastVehicle::btVehicleTuning tuning_;
  std::unique_ptr<btBoxShape> groundShape_;
  std::vector<std::unique_ptr<btRigidBody>> ground_;
  std::unique_ptr<btBoxShape> shellShape_;
  std::unique_ptr<btCompoundShape> chassisShape_;
  std::unique_ptr<btRigidBody> chassis_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
};

void LibraryVehicleStep(benchmark::State& state) {
  CarShape shape;
  {
    FlatRoad road;
    if (!road.Open(kAlone)) {
      state.SkipWithError("flat road scene or car prefab");
      return;
    }
    shape = ReadShape(road.FirstCar());
  }
  LibraryCar car(shape);
  for (int i = 0; i < kSettleSteps; ++i) car.Step();
  car.Throttle(shape.mass * 3);
  for (int i = 0; i < kDriveSteps; ++i) car.Step();
  for (auto _ : state) car.Step();
  state.counters["speed"] = car.Speed();
  state.counters["wheelsDown"] = car.AllWheelsDown() ? 1 : 0;
}

void Timed(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(SceneStep)->Apply(Timed);
BENCHMARK(CarStep)->Apply(Timed);
BENCHMARK(LibraryVehicleStep)->Apply(Timed);

}  // namespace

BENCHMARK_MAIN();
