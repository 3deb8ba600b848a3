#pragma once

#include <string>

#include "../screens/menu_fixture.h"
#include "garage/garage_buy_car.h"
#include "garage/garage_handler_script.h"
#include "garage/garage_shop_item.h"
#include "garage/nitro_shop.h"
#include "platform/ui/notice.h"
#include "playerdata/local_data_manager.h"

namespace zx::test {

// The game's menu scene with the garage open on its garage area, as a returning player sees it.
class GarageScreenTest : public MenuTest {
 protected:
  GarageHandlerScript& Garage() {
    auto* garage = Get<GarageHandlerScript>("Garage");
    EXPECT_NE(garage, nullptr);
    return *garage;
  }
  // A shop item panel by name, open or not.
  HandleCarImprovementShop& Panel(const std::string& name) {
    for (const Ref<GameObject>& panel : Garage().shopElements) {
      if (panel && panel->name == name) return *panel->GetComponent<HandleCarImprovementShop>();
    }
    ADD_FAILURE() << "no shop item panel " << name;
    return *Garage().Panel(0);
  }
  // "Name" or "Name/child/path": the first part found by name anywhere, the rest below it.
  GameObject* At(const std::string& path) const {
    size_t slash = path.find('/');
    GameObject* o = world->Find(path.substr(0, slash));
    if (!o || slash == std::string::npos) return o;
    Transform* t = o->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
  }
  bool Shown(const std::string& path) const {
    GameObject* o = At(path);
    return o && o->ActiveInHierarchy();
  }
  std::string Label(const std::string& path) const {
    GameObject* o = At(path);
    Text* t = o ? o->GetComponentInChildren<Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  // Presses a button that opens a panel and waits for the panel's slide to end.
  void Open(const std::string& button) {
    Click(button);
    Frames(static_cast<int>(HandleCarImprovementShop::kSlideSeconds * 60) + 2);
  }
  // The line on the notice band, empty when none is up.
  std::string NoticeLine() const {
    Notice* notice = Notice::Find(*world);
    return notice && notice->Showing() ? notice->Message() : "";
  }
  // A value as the save file holds it.
  std::string SavedKey(const std::string& key) {
    auto pairs = LocalDataManager::Decode(ReadFile(dir.path() / "data" / "data.dat"));
    if (!pairs) return "unreadable: " + pairs.error();
    for (const auto& [k, v] : pairs.value()) {
      if (k == key) return v;
    }
    return "missing";
  }
};

}  // namespace zx::test
