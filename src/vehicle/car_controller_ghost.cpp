// The drive side of the car controller: sampling the player's drive and replaying a drive on a
// race opponent.
#include "vehicle/car_controller_ghost.h"

#include <cmath>

#include "core/game_data.h"
#include "core/game_engine.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/transform.h"
#include "vehicle/car_controller.h"
#include "vehicle/drive_model.h"
#include "vehicle/drivetrain.h"
#include "vehicle/level_run.h"

namespace zx {

const DriveRecorder* DriveRecorder::current = nullptr;

const DriveRecorder* DriveRecorder::ForHub() {
  return GameData::data && GameData::data->mTrackDataManager ? current : nullptr;
}

namespace ghost {

namespace {

// Below this many seconds to the aim the velocity is left alone instead of dividing by nothing.
constexpr float kShortestAim = 1e-4f;

// How far a replaying car may stray from where the recorded car was. Steering by velocity alone
// lets it land off the line where the recorded body bounced on a hard landing and the replaying
// car, riding on its wheels, did not.
constexpr float kPathLeash = 0.25f;

Vector3 Heading(float degrees) {
  float r = degrees * mathf::kDeg2Rad;
  return {std::cos(r), std::sin(r), 0};
}

}  // namespace

size_t NextPoint(const Drive& drive, float T) {
  for (size_t i = 0; i < drive.size(); ++i) {
    if (drive[i].t >= T) return i;
  }
  return drive.size() - 1;
}

Steer Follow(const Drive& drive, float T, const Vector3& position, const Vector3& velocity, const Vector3& up,
             float deltaSpeed) {
  Steer s;
  const size_t n = drive.size();
  const size_t next = NextPoint(drive, T);
  const size_t prev = next == 0 ? 0 : next - 1;
  const driveData& A = drive[next];
  float bx = 0, by = 0, sum = 0;
  if (next + 1 < n) {
    bx = drive[next + 1].x;
    by = drive[next + 1].y;
    sum = A.t + drive[next + 1].t;
  } else {
    // Past the last point the path goes on the way the last two points went.
    const driveData& before = drive[n - 2];
    bx = 2 * A.x - before.x;
    by = 2 * A.y - before.y;
    sum = 3 * drive[n - 1].t - before.t;
  }
  const float mx = A.x + (bx - A.x) * 0.5f;
  const float my = A.y + (by - A.y) * 0.5f;
  const float tau = sum * 0.5f - T;
  s.velocity = {velocity.x, velocity.y, 0};
  if (tau > kShortestAim) {
    const float k = mathf::Clamp01(deltaSpeed);
    s.velocity.x += ((mx - position.x) / tau - velocity.x) * k;
    s.velocity.y += ((my - position.y) / tau - velocity.y) * k;
    s.velocitySet = true;
  }

  const float span = drive[next].t - drive[prev].t;
  const float h = span > 0 ? (T - drive[prev].t) / span : 0.0f;
  const driveData& shown = h < 0.5f ? drive[prev] : drive[next];
  s.gasFlag = shown.g;
  s.brakeFlag = shown.b;
  const driveData& keys = h <= 0.5f ? drive[prev] : drive[next];
  s.accel = keys.g;
  s.brake = keys.b;

  Vector3 d = Lerp(Heading(drive[prev].a), Heading(drive[next].a), mathf::Clamp01(h));
  if (d.SqrMagnitude() < 1e-12f) return s;
  Vector3 left{-d.y, d.x, 0}, right{d.y, -d.x, 0};
  Vector3 upInPlane{up.x, up.y, 0};
  s.look = d;
  s.up = Dot(left, upInPlane) >= Dot(right, upInPlane) ? left : right;
  s.turned = true;
  return s;
}

Vector3 RecordedAt(const Drive& drive, float T) {
  const size_t next = NextPoint(drive, T);
  const size_t prev = next == 0 ? 0 : next - 1;
  const driveData& a = drive[prev];
  const driveData& b = drive[next];
  const float span = b.t - a.t;
  const float h = span > 0 ? mathf::Clamp01((T - a.t) / span) : 1.0f;
  return {a.x + (b.x - a.x) * h, a.y + (b.y - a.y) * h, 0};
}

Vector3 KeepWithin(const Drive& drive, float T, const Vector3& position, float reach) {
  const Vector3 at = RecordedAt(drive, T);
  const float dx = position.x - at.x, dy = position.y - at.y;
  const float off = std::sqrt(dx * dx + dy * dy);
  if (off <= reach) return position;
  const float keep = reach / off;
  return {at.x + dx * keep, at.y + dy * keep, position.z};
}

}  // namespace ghost

void CarController::PinLane() {
  if (!laneTaken_) return;
  Vector3 p = transform().Position();
  if (p.z == origPosZ) return;
  p.z = origPosZ;
  transform().SetPosition(p);
}

void CarController::TryToControlTheOpponentCarFromDataNew(bool& accel, bool& brake) {
  // A drive needs two points to say where it heads.
  if (mDriveData.size() < 2) return;
  KeepStillUntilStart = false;
  GameEngine* engine = run::Engine();
  const float T = engine ? engine->secondsSinceRaceStart : 0.0f;
  if (mDriveData.back().t < T) {
    isGhostGasOn = isGhostBrakeOn = false;
    accel = brake = false;
    PinLane();
    return;
  }
  if (drivetrain_) drivetrain_->simulatedGhostDrive = true;
  if (!laneTaken_) {
    origPosZ = transform().Position().z;
    laneTaken_ = true;
  }
  Vector3 p = transform().Position();
  if (Vector3 held = ghost::KeepWithin(mDriveData, T, p, ghost::kPathLeash); held != p) {
    transform().SetPosition(held);
    p = held;
  }
  Vector3 v = body_ ? body_->Velocity() : Vector3::Zero();
  ghost::Steer s = ghost::Follow(mDriveData, T, p, v, transform().Up(), deltaSpeed);
  if (body_ && s.velocitySet) body_->SetVelocity(s.velocity);
  isGhostGasOn = s.gasFlag;
  isGhostBrakeOn = s.brakeFlag;
  if (s.turned) transform().LookAt(p + s.look, s.up);
  accel = s.accel;
  brake = s.brake;
  PinLane();
}

// Only the player's car samples, and only where a drive is kept.
void CarController::BeginRecording() {
  if (automaticGasControl) return;
  const DriveRecorder* recorder = DriveRecorder::ForHub();
  if (!recorder || !recorder->Records()) return;
  recorder->StartRecording(gameObject());
  StartRoutine(RecordDrive());
}

Routine CarController::RecordDrive() {
  for (;;) {
    GameEngine* engine = run::Engine();
    bool running = engine && engine->raceStarted;
    // Once the finish line is crossed one last point closes the drive.
    bool ended = engine && !engine->raceStarted && engine->raceWinnerTime > 0;
    if (ended && oneMore) {
      oneMore = false;
      SampleDrive();
    } else if (running) {
      SampleDrive();
    }
    co_await WaitSeconds{recordingTimeInterval};
  }
}

void CarController::SampleDrive() {
  const DriveRecorder* recorder = DriveRecorder::ForHub();
  GameEngine* engine = run::Engine();
  if (!recorder || !engine) return;
  Vector3 p = transform().Position();
  float a = drive::SignedNoseAngle(transform().Forward());
  recorder->AddRecordingPoint(p.x, p.y, a, engine->pressingForwardButton, engine->pressingBackwardButton,
                              engine->pressingNitroButton);
}

}  // namespace zx
