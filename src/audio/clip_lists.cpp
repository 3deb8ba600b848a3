#include "audio/clip_lists.h"

#include "content/sounds/sounds.h"
#include "core/game_data.h"
#include "core/res.h"

namespace zx::audio {

namespace {

const Res* Resources() { return GameData::data ? GameData::data->mResources : nullptr; }

std::vector<std::string> OrDefault(std::vector<std::string> Res::*list, std::vector<std::string> fallback) {
  const Res* res = Resources();
  if (res && !(res->*list).empty()) return res->*list;
  return fallback;
}

}  // namespace

std::vector<std::string> CarSounds() {
  using namespace sounds;
  return OrDefault(&Res::carSFX, {kEngineIdle, kEngineAccelerating, kSkid, kNitro, kFire});
}

// Numbered as the game plays them: 0 click, 1 purchase, 3 refusal, 4 coin counting (loops),
// 5 checkpoint, 7 flip and checkpoint texts, 8 coin.
std::vector<std::string> InterfaceSounds() {
  using namespace sounds;
  return OrDefault(&Res::uiSFX, {kClick, kPurchase, kClickSoft, kRefusal, kCoinCount, kCheckpoint, kSlide, kFlip,
                                 kCoin, kFireworks, kSqueak});
}

std::vector<std::string> MusicTracks() { return OrDefault(&Res::music, {sounds::kMusic}); }

}  // namespace zx::audio
