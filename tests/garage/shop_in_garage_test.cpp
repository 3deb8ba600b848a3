// The part shop in the menu: the garage's part buttons open it on their kind over the car on the
// stand, and the back key closes it.
#include "garage/garage_shop.h"
#include "garage_fixture.h"
#include "platform/render/camera.h"

namespace zx::test {
namespace {

TEST_F(GarageScreenTest, ThePartButtonsOpenTheShopOnTheirKind) {
  OpenSettledMenu();
  auto* shop = world->FindObjectOfType<GarageShop>();
  ASSERT_NE(shop, nullptr);
  const char* buttons[] = {"EngineShopButton", "ExhaustShopButton", "TiresShopButton", "SuspensionShopButton"};
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(buttons[kind]);
    Click(buttons[kind]);
    Frames(2);
    EXPECT_TRUE(shop->IsOpen());
    EXPECT_EQ(shop->shopType, kind);
    ASSERT_TRUE(GameData::data->garageLevels.has_value());
    EXPECT_EQ((*GameData::data->garageLevels)[static_cast<size_t>(kind)], shop->selectedPart);
    Camera* cam = shop->renderCamera.Get();
    ASSERT_NE(cam, nullptr);
    GameObject* car = world->FindWithTag("car");
    ASSERT_NE(car, nullptr);
    EXPECT_LT(Distance(cam->transform().Position(), car->transform().Position()), 8)
        << "the close-up looks at the car on the stand";
    Tap(Action::Back);
    Frames(1);
    EXPECT_FALSE(shop->IsOpen());
    EXPECT_FALSE(GameData::data->garageLevels.has_value());
  }
}

}  // namespace
}  // namespace zx::test
