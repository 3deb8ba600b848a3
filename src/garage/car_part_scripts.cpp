/*
 * Attaches the scripts that show and hide car parts to the models under a car and tells each
 * script which part it stands for. Awake makes sure the CarModel has built its tree, then walks it
 * by fixed paths: engines, exhausts and bottoms first, then a wheel and its spring for each name
 * in kWheels. The helpers here return null for a path that is not there, so a car lacking a part
 * is wired without it.
 */
#include "garage/car_part_scripts.h"

#include <string>

#include "content/car_model.h"
#include "garage/part_scripts.h"
#include "garage/suspension_appearance.h"
#include "garage/tire_appearance.h"
#include "platform/scene/game_object.h"
#include "platform/storage/log.h"

namespace zx {

namespace {

GameObject* Find(const Transform& from, const std::string& path) {
  Transform* t = from.Find(path);
  return t ? &t->gameObject() : nullptr;
}

// The script of type T on `holder`, added the first time (a copied car already has its own).
template <typename T>
T* ScriptOn(GameObject* holder) {
  if (!holder) return nullptr;
  if (T* script = holder->GetComponent<T>()) return script;
  return holder->AddComponent<T>();
}

void WireWheel(GameObject& wheel) {
  const content::CarPartMaterials& m = content::PartMaterials();
  for (int k = 0; k < 3; ++k) {
    GameObject* holder = Find(wheel.transform(), "Model/Rim" + std::to_string(k));
    // A script comes back only when holder is not null, so holder can be dereferenced inside this
    // block.
    if (auto* rim = ScriptOn<SetWheelVisible>(holder)) {
      rim->LevelOfWheel = k;
      rim->theChild = Find(holder->transform(), "Model");
    }
  }
  GameObject* tyreObject = Find(wheel.transform(), "Model/Tyre");
  auto* tyre = ScriptOn<ChangeTireAppearance>(tyreObject);
  if (!tyre) return;
  tyre->BasicTire1 = Find(tyreObject->transform(), "BasicTire");
  tyre->AlternateTire1 = Find(tyreObject->transform(), "MidTire");
  tyre->AlternateTire2 = Find(tyreObject->transform(), "MonsterTire");
  // The mid and monster tyres share one pair of materials, rubber and chains.
  tyre->materialMidBasic = tyre->materialMonsterBasic = m.tyreRubber;
  tyre->materialMidChains = tyre->materialMonsterChains = m.tyreChains;
}

void WireSprings(GameObject& spring) {
  const content::CarPartMaterials& m = content::PartMaterials();
  // The holder comes from a reference, so ScriptOn's early null return cannot happen and s needs
  // no check.
  auto* s = ScriptOn<ChangeSuspensionAppearance>(&spring);
  s->suspension0 = Find(spring.transform(), "Suspension0");
  s->suspension1 = Find(spring.transform(), "Suspension1");
  s->suspension2 = Find(spring.transform(), "Suspension2");
  s->springMaterial0 = m.springs[0];
  s->springMaterial1 = m.springs[1];
  s->springMaterial2 = m.springs[2];
  s->springMaterial3 = m.springs[3];
  s->smallLight = m.frames[0];
  s->smallDark = m.frames[1];
  s->midLight = m.frames[2];
  s->midDark = m.frames[3];
  s->heavyLight = m.frames[4];
  s->heavyDark = m.frames[5];
}

}  // namespace

void CarPartScripts::Describe(TypeBuilder<CarPartScripts>&) {}

void CarPartScripts::Awake() {
  auto* look = GetComponent<content::CarModel>();
  if (!look) {
    log::Error(gameObject().name + ": CarPartScripts: no CarModel on the object");
    return;
  }
  const Transform& car = transform();
  // The paths below exist only once the model is built. A car that already has its engines is not
  // rebuilt.
  if (!car.Find("Body/Engines")) look->Rebuild();
  for (int i = 0; i < 10; ++i) {
    std::string n = std::to_string(i);
    if (auto* engine = ScriptOn<SetEngineVisible>(Find(car, "Body/Engines/Engine" + n))) {
      // The number in the object's name becomes the script's level, so Engine3 gets LevelOfEngine
      // 3.
      engine->LevelOfEngine = i;
      engine->theChild = Find(engine->transform(), "Model");
    }
    if (auto* exhaust = ScriptOn<SetExhaustPipeVisible>(Find(car, "Body/Exhausts/Exhaust" + n))) {
      exhaust->LevelOfExhaustPipe = i;
      exhaust->theChild = Find(exhaust->transform(), "Model");
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (auto* bottom = ScriptOn<SetMonsterBottom>(Find(car, "Body/Bottoms/Bottom" + std::to_string(i)))) {
      bottom->LevelOfBottom = i;
      bottom->theChild = Find(bottom->transform(), "Model");
    }
  }
  for (const char* name : content::CarModel::kWheels) {
    if (GameObject* wheel = Find(car, name)) WireWheel(*wheel);
    if (GameObject* spring = Find(car, std::string("Body/Springs/Spring") + name)) WireSprings(*spring);
  }
}

}  // namespace zx
