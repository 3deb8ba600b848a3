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
  HandleCarImprovementShop& Panel(const std::string& name) { return *Get<HandleCarImprovementShop>(name); }
  bool Shown(const std::string& name) const {
    GameObject* o = world->Find(name);
    return o && o->ActiveInHierarchy();
  }
  std::string Label(const std::string& path) const {
    GameObject* o = world->Find(path);
    Text* t = o ? o->GetComponentInChildren<Text>() : nullptr;
    return t ? t->text : "<none>";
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
