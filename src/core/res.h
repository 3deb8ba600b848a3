#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"

namespace zx {

// Assets the scene assigns to the hub, by asset name. The lists may be empty until the content
// exists; every lookup copes with that.
class Res : public Behaviour {
  ZX_COMPONENT(Res, Behaviour)
 public:
  std::vector<std::string> music;
  std::vector<std::string> carSFX;
  std::vector<std::string> uiSFX;
  std::vector<std::string> opponentDriveData;
  std::vector<std::string> flags;
  std::vector<std::string> cars;
  std::vector<std::string> canvases;
  std::vector<std::string> materials;
  std::vector<std::string> miscellaneous;

  // The flag shown for an unknown country.
  static constexpr size_t kUnknownFlag = 135;

  static void Describe(TypeBuilder<Res>& t);

  // The flag named `name`; else the unknown-country flag, or the last flag of a shorter list,
  // or the empty name when there are no flags.
  std::string Flag(std::string_view name) const;
  // The upper-case name of a random flag other than the unknown-country one.
  std::string RandomFlag() const;
  // The drive recording named `name`, or the empty name.
  std::string GetDriveData(std::string_view name) const;
};

}  // namespace zx
