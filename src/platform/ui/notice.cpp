/*
 * Builds and runs a message band that is reused from one message to the next. Show looks for the
 * world's band with Find, has Make build it if there is none, then sets the text and the time left
 * and switches the panel on. Update counts that time down and Hide switches the panel off again.
 * The component sits on the root object, which stays active while only the panel under it is
 * toggled.
 */
#include "platform/ui/notice.h"

#include "platform/scene/game_object.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace zx {

namespace {

constexpr Color kPanelColor = Color::Hex(0x1b263b, 0.92f);
// The menus' own background is that navy too: the edge keeps the band apart from it.
constexpr Color kEdgeColor = Color::Hex(0x2ec4b6);
constexpr float kPanelHeight = 84;

// The band made last, not owned here; Find checks it before handing it out.
Notice* gNotice = nullptr;

RectTransform* Stretch(GameObject& g, Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta) {
  auto* rt = g.AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->sizeDelta = sizeDelta;
  return rt;
}

}  // namespace

Notice& Notice::Make(World& world) {
  GameObject* root = world.CreateObject("Notice");
  world.DontDestroyOnLoad(root);
  Stretch(*root, {0, 0}, {1, 1}, {0, 0});
  root->AddComponent<Canvas>()->sortOrder = kSortOrder;

  GameObject* panel = world.CreateObject("Panel", &root->transform());
  RectTransform* band = Stretch(*panel, {0, 1}, {1, 1}, {0, kPanelHeight});
  // Hangs the band from the top edge. With the default centred pivot, half of its 84 units would
  // lie above the screen.
  band->pivot = {0.5f, 1};
  band->SetAnchoredPosition({0, 0});
  auto* image = panel->AddComponent<Image>();
  image->color = kPanelColor;
  image->outlineWidth = 3;
  image->outlineColor = kEdgeColor;
  image->raycastTarget = false;

  GameObject* line = world.CreateObject("Text", &panel->transform());
  // Leaves 32 units free at each side and 6 above and below, so the text box is 72 high.
  Stretch(*line, {0, 0}, {1, 1}, {-64, -12});
  auto* text = line->AddComponent<Text>();
  text->raycastTarget = false;
  text->wrap = false;
  text->bestFit = true;
  text->minSize = 18;
  text->maxSize = 44;
  text->outline = true;

  auto* notice = root->AddComponent<Notice>();
  notice->panel_ = panel;
  notice->text_ = text;
  panel->SetActive(false);
  gNotice = notice;
  return *notice;
}

Notice& Notice::Show(World& world, const std::string& message, float seconds) {
  Notice* notice = Find(world);
  if (!notice) notice = &Make(world);
  if (Text* text = notice->text_.Get()) text->text = message;
  // The time starts afresh with each message; what was left of the previous one is dropped.
  notice->left_ = seconds;
  if (GameObject* panel = notice->panel_.Get()) panel->SetActive(true);
  return *notice;
}

Notice* Notice::Find(const World& world) {
  // Alive() is asked before the object is used to reach its world.
  if (!gNotice || !gNotice->Alive() || &gNotice->gameObject().world() != &world) return nullptr;
  return gNotice;
}

bool Notice::Showing() const {
  GameObject* panel = panel_.Get();
  return panel && panel->ActiveSelf();
}

std::string Notice::Message() const {
  Text* text = text_.Get();
  // The Text keeps its last string after Hide, so the panel's state decides whether there is a
  // message.
  return Showing() && text ? text->text : std::string();
}

void Notice::Hide() {
  left_ = 0;
  if (GameObject* panel = panel_.Get()) panel->SetActive(false);
}

void Notice::Update() {
  if (!Showing()) return;
  left_ -= Time::UnscaledDeltaTime();
  if (left_ <= 0) Hide();
}

void Notice::OnDestroy() {
  // Destroying an older band must not unregister a newer one.
  if (gNotice == this) gNotice = nullptr;
}

}  // namespace zx
