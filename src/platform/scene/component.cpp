/*
 * Gives components their link to the owning object, their routines and the enabled switch. Tag and
 * transform need an owner; starting a routine or switching enabled works without one.
 */
#include "platform/scene/component.h"

#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace zx {

const TypeInfo& Component::StaticType() {
  static const TypeInfo info = detail::BuildType<Component>("Component", nullptr);
  return info;
}

void Component::Describe(TypeBuilder<Component>& t) { t.Field("enabled", &Component::enabled_); }

// Owner, life-cycle flags and routines are not copied, so a clone starts unattached.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::tag() const { return owner_->tag; }
bool Component::CompareTag(std::string_view t) const { return owner_->tag == t; }

RoutineRunner::Id Component::StartRoutine(Routine routine) {
  RoutineRunner::Id id = routines_.Start(std::move(routine));
  if (!routinesListed_ && owner_ && order_ != 0 && !routines_.Empty()) owner_->world().ListRoutines(*this);
  return id;
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->ActiveInHierarchy() && Alive();
}

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Comes before the early return, so enabling under an inactive object is noted too.
  if (enabled && owner_) owner_->world().startsPending_ = true;
  if (!owner_ || !owner_->ActiveInHierarchy() || !awoken_ || !Alive()) return;
  if (enabled && !enableCalled_) {
    // Set before the hook runs, so an OnEnable that disables its own component still gets its
    // OnDisable.
    enableCalled_ = true;
    OnEnable();
  } else if (!enabled && enableCalled_) {
    enableCalled_ = false;
    OnDisable();
  }
}

}  // namespace zx
