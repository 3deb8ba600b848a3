/*
 * Finds a particle system and a sound under one object on waking, and starts them on each launch
 * call.
 */
#include "platform/audio/audio_source.h"
#include "platform/render/particles.h"
#include "world/coins.h"

namespace zx {

void fireworskhandler::Describe(TypeBuilder<fireworskhandler>& t) {
  t.Field("theFireworks", &fireworskhandler::theFireworks);
}

void fireworskhandler::Awake() {
  if (!theFireworks) return;
  theFireworksparticlesystem = theFireworks->GetComponentInChildren<ParticleSystem>(true);
  theAudio = theFireworks->GetComponentInChildren<AudioSource>(true);
}

void fireworskhandler::LaunchTheFireworks() {
  // One that is still playing is left to run on, and a null one does not stop the other.
  if (ParticleSystem* p = theFireworksparticlesystem.Get(); p && !p->IsPlaying()) p->Play();
  if (AudioSource* a = theAudio.Get(); a && !a->IsPlaying()) a->Play();
}

}  // namespace zx
