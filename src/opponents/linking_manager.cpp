/*
 * Shows the state of the account link on a panel and holds the one account service in use. The
 * service sits in a single slot that falls back to the local one, so there is one to ask at any
 * time. The panel picks its icon when it wakes and asks the service for its status once, at start;
 * a later change shows up when SetLinkingStatus is called.
 */
#include "opponents/linking_manager.h"

#include "core/manager_links.h"
#include "platform/services/app_info.h"
#include "platform/storage/log.h"
#include "platform/ui/graphic.h"

namespace zx {

namespace {

// Built on the first call, so it does not depend on the order in which other statics are set up.
std::unique_ptr<AccountLinking>& ServiceSlot() {
  static std::unique_ptr<AccountLinking> service = std::make_unique<LocalAccountLinking>();
  return service;
}

}  // namespace

AccountLinking& AccountLinking::Current() { return *ServiceSlot(); }

void AccountLinking::Use(std::unique_ptr<AccountLinking> service) {
  // The slot must not become null, because Current dereferences it unchecked. The replaced service
  // is destroyed here, so a reference taken from Current earlier must not be used afterwards.
  ServiceSlot() = service ? std::move(service) : std::make_unique<LocalAccountLinking>();
}

LinkingManager* LinkingManager::Instance = nullptr;

void LinkingManager::Describe(TypeBuilder<LinkingManager>& t) {
  t.Field("ButtonIcon", &LinkingManager::ButtonIcon)
      .Field("GoogleIcon", &LinkingManager::GoogleIcon)
      .Field("GameCenterIcon", &LinkingManager::GameCenterIcon)
      .Field("ConnectedText", &LinkingManager::ConnectedText)
      .Field("Settings", &LinkingManager::Settings)
      .Field("LogOffPopUp", &LinkingManager::LogOffPopUp)
      .Field("LogOffPopUpTopic", &LinkingManager::LogOffPopUpTopic)
      .Field("LogOffPopUpText", &LinkingManager::LogOffPopUpText)
      .Message("CloseSettings", &LinkingManager::CloseSettings);
}

void LinkingManager::Awake() {
  Instance = this;
  IsAndroid = AppInfo::PlatformName() == "Android";
  Image* icon = ButtonIcon.Get();
  if (!icon || GoogleIcon.empty() || GameCenterIcon.empty()) {
    // Logged without stopping: an icon that is there still gets its sprite below.
    log::Error(gameObject().name + ": LinkingManager: the button icon or one of its two images is missing");
  }
  // Every platform other than Android gets the Game Center image.
  if (icon) icon->sprite = IsAndroid ? GoogleIcon : GameCenterIcon;
}

void LinkingManager::Start() { SetLinkingStatus(static_cast<int32_t>(AccountLinking::Current().Status())); }

void LinkingManager::OnDestroy() {
  // Another manager may have woken since and taken the place; it then keeps it.
  if (Instance == this) Instance = nullptr;
}

void LinkingManager::SetLinkingStatus(int32_t status) {
  Text* text = ConnectedText.Get();
  if (!text) return;
  switch (static_cast<LinkingStatus>(status)) {
    case LinkingStatus::Connected:
      text->text = "Connected";
      text->color = Color(0, 1, 0);
      break;
    case LinkingStatus::Disconnected:
      text->text = "Disconnected";
      text->color = Color(1, 0, 0);
      break;
    case LinkingStatus::Connecting:
      text->text = "Connecting";
      text->color = Color(1, 1, 1);
      break;
  }
}

void LinkingManager::CloseSettings() {
  if (GameObject* panel = Settings.Get()) panel->SetActive(false);
}

void LinkingManager::PlayButtonSound(int32_t sound) {
  if (const SoundLink* s = SoundLink::ForHub()) s->PlaySound(sound);
}

}  // namespace zx
