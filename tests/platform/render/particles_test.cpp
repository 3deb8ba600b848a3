// Particle emission, lifetime and play state, stepped with fixed frames.
#include <gtest/gtest.h>

#include "platform/render/particles.h"
#include "render_env.h"

namespace zx::test {
namespace {

constexpr float kDt = 1.0f / 60;

// A world with one particle system whose randomness is off and whose particles live 10 seconds, so
// counts in short runs change only by emission. The setup function runs last and may override
// these defaults; being a plain function pointer, it cannot capture.
struct Emitter {
  World world;
  GameObject* object = world.CreateObject("Emitter");
  ParticleSystem* ps = nullptr;
  explicit Emitter(void (*setup)(ParticleSystem&) = nullptr) {
    ps = object->AddComponent<ParticleSystem>();
    ps->Stop(true);  // it started playing on Awake, before the settings below
    ps->startLifetime = 10;
    ps->randomness = 0;
    if (setup) setup(*ps);
  }
  void Run(float seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame, so a product just under a whole
    // number loses none: 0.4 s gives 24 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.Frame(kDt);
  }
};

TEST(Particles, RateOverTimeEmitsThatManyPerSecondAndFollowsChanges) {
  Emitter e([](ParticleSystem& p) { p.rateOverTime = 30; });
  e.ps->Play();
  e.Run(1.0f);
  EXPECT_NEAR(e.ps->ParticleCount(), 30, 1);
  e.ps->rateOverTime = 0;
  e.Run(1.0f);
  EXPECT_NEAR(e.ps->ParticleCount(), 30, 1) << "rate set every frame: zero stops emission";
}

TEST(Particles, PlayStopPauseAndClear) {
  Emitter e([](ParticleSystem& p) { p.rateOverTime = 60; });
  e.ps->Play();
  e.Run(0.5f);
  e.ps->Pause();
  int paused = e.ps->ParticleCount();
  e.Run(0.5f);
  EXPECT_EQ(e.ps->ParticleCount(), paused);
  EXPECT_TRUE(e.ps->IsPaused());
  e.ps->Play();
  // Plain Stop only ends emission, while Stop(true) further down also removes the living
  // particles.
  e.ps->Stop();
  int stopped = e.ps->ParticleCount();
  e.Run(0.5f);
  EXPECT_EQ(e.ps->ParticleCount(), stopped) << "no new particles, old ones live on";
  EXPECT_TRUE(e.ps->IsAlive());
  e.ps->Stop(true);
  EXPECT_EQ(e.ps->ParticleCount(), 0);
  EXPECT_FALSE(e.ps->IsAlive());
}

TEST(Particles, BurstsFireOncePerCycleAndThePoolCaps) {
  Emitter e([](ParticleSystem& p) {
    p.rateOverTime = 0;
    p.duration = 1;
    p.bursts = {{0.0f, 5}, {0.5f, 7}};
    p.maxParticles = 30;
  });
  e.ps->Play();
  e.Run(0.25f);
  EXPECT_EQ(e.ps->ParticleCount(), 5);
  e.Run(0.5f);
  EXPECT_EQ(e.ps->ParticleCount(), 12);
  // At 3.75 s the bursts of the repeating one-second cycle would add up to 5, 12, 17, 24, 29, 36
  // and more, so the cap of 30 is reached in the third cycle.
  e.Run(3.0f);
  EXPECT_EQ(e.ps->ParticleCount(), 30) << "pre-allocated pool, extra emission dropped";
}

TEST(Particles, LifetimeGravityAndColourOverLifetime) {
  Emitter e([](ParticleSystem& p) {
    p.startLifetime = 1;
    p.startSpeed = 0;
    p.gravity = 1;
    p.simulationSpace = ParticleSpace::World;
    p.colorOverLifetime = {Color(1, 1, 1, 1), Color(1, 1, 1, 0)};
  });
  e.ps->Play();
  e.ps->Emit(1);
  // Set before the first frame, so the particle emitted by hand stays the only one.
  e.ps->rateOverTime = 0;
  e.Run(0.5f);
  ASSERT_EQ(e.ps->ParticleCount(), 1);
  // Free fall from rest, ½ · 9.81 · 0.5², is about 1.23 down; the margin absorbs the error of
  // stepping in fixed frames.
  EXPECT_NEAR(e.ps->Particles()[0].position.y, -0.5f * 9.81f * 0.25f, 0.1f);
  EXPECT_NEAR(e.ps->ColorAt(0.5f).a, 0.5f, 1e-4f);
  e.Run(0.6f);
  EXPECT_EQ(e.ps->ParticleCount(), 0);
}

TEST(Particles, LocalSpaceFollowsTheEmitterWorldSpaceStaysBehind) {
  for (ParticleSpace space : {ParticleSpace::Local, ParticleSpace::World}) {
    // With no speed and no radius the particle stays at its spawn point, so any offset seen comes
    // from moving the emitter.
    Emitter e([](ParticleSystem& p) { p.startSpeed = 0; p.shapeRadius = 0; });
    e.ps->simulationSpace = space;
    e.ps->Play();
    e.ps->Emit(1);
    e.object->transform().localPosition = {10, 0, 0};
    Vector3 seen = e.ps->ToWorld(e.ps->Particles()[0].position);
    EXPECT_NEAR(seen.x, space == ParticleSpace::Local ? 10.0f : 0.0f, 1e-4f);
  }
}

TEST(Particles, TheDestroyStopActionRemovesAOneShotOnceItsLastParticleDiesButNotOneThatNeverPlayed) {
  Emitter e([](ParticleSystem& p) {
    p.looping = false;
    p.duration = 0.1f;
    p.rateOverTime = 0;
    p.bursts = {{0.0f, 4}};
    p.startLifetime = 0.5f;
  });
  // Turns false once the object is destroyed, which the raw pointer in e could not show.
  Ref<GameObject> effect = e.object;
  e.ps->stopAction = ParticleStopAction::Destroy;
  GameObject* waiting = e.world.CreateObject("Waiting");
  // Inactive while the component is added, so playOnAwake can be cleared before activation would
  // start it.
  waiting->SetActive(false);
  auto* cue = waiting->AddComponent<ParticleSystem>();
  cue->playOnAwake = false;
  cue->stopAction = ParticleStopAction::Destroy;
  waiting->SetActive(true);
  e.ps->Play();
  // The burst at time zero fires inside Play, before any frame has run.
  EXPECT_EQ(e.ps->ParticleCount(), 4);
  e.Run(0.4f);
  EXPECT_TRUE(effect) << "done emitting, particles still alive";
  // Now 0.6 s in, past the 0.5 s lifetime of the burst's particles.
  e.Run(0.2f);
  EXPECT_FALSE(effect);
  EXPECT_EQ(e.world.Find("Emitter"), nullptr);
  EXPECT_NE(e.world.Find("Waiting"), nullptr) << "a system waiting for its cue is not finished";
}

TEST(Particles, TheSameSeedRepeats) {
  auto run = [] {
    Emitter e([](ParticleSystem& p) { p.rateOverTime = 20; p.randomness = 0.5f; p.randomSeed = 7; });
    e.ps->Play();
    e.Run(0.5f);
    std::vector<float> xs;
    for (const Particle& p : e.ps->Particles()) xs.push_back(p.position.x);
    return xs;
  };
  // Each call builds a fresh world, so exact equality of the floats rests on the seed and the
  // fixed frames alone.
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace zx::test
