/*
 * Hands 24 component classes, from barrels to tickers, to the type registry; it creates no objects
 * itself.
 */
#include "world/props/register.h"

#include "platform/scene/type_info.h"
#include "world/props/barrels.h"
#include "world/props/bolt.h"
#include "world/props/machines.h"
#include "world/props/moving_props.h"
#include "world/props/tag_changers.h"
#include "world/props/trains.h"

namespace zx {

// Nothing here finds types by itself: a new prop needs its header included above and its own line
// below.
void RegisterPropTypes() {
  TypeRegistry::Register<ExplodingBarrel>();
  TypeRegistry::Register<ExplodeTheBarrel>();
  TypeRegistry::Register<ExplodeTheBarrelUnfreeze>();
  TypeRegistry::Register<TrainForceScript>();
  TypeRegistry::Register<RampCollision>();
  TypeRegistry::Register<DestroyWhenTriggeredByTrain>();
  TypeRegistry::Register<EndOfLine>();
  TypeRegistry::Register<EmptyWagonDetectorScript>();
  TypeRegistry::Register<LevelFailDetectorScript>();
  TypeRegistry::Register<CableCarController>();
  TypeRegistry::Register<RideGate>();
  TypeRegistry::Register<GantryCraneController>();
  TypeRegistry::Register<GantryContainerControl>();
  TypeRegistry::Register<LiftingContainer>();
  TypeRegistry::Register<ChangingTag>();
  TypeRegistry::Register<modelRotate>();
  TypeRegistry::Register<BasculeBridgeHandler>();
  TypeRegistry::Register<SlidingDoor>();
  TypeRegistry::Register<DoorOpen>();
  TypeRegistry::Register<ForkliftMove>();
  TypeRegistry::Register<hammermove>();
  TypeRegistry::Register<ConeHitHandler>();
  TypeRegistry::Register<Bolt>();
  // Ticker needs its own entry, since a Bolt adds none: it only messages the objects its ticker
  // fields refer to.
  TypeRegistry::Register<Ticker>();
}

}  // namespace zx
