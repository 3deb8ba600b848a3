/*
 * Adds the audio source component to the type registry.
 */
#include "platform/audio/register.h"

#include "platform/audio/audio_source.h"

namespace zx {
void RegisterAudioTypes() { TypeRegistry::Register<AudioSource>(); }
}  // namespace zx
