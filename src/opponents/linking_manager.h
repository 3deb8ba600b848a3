#pragma once

#include <memory>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace zx {

class Image;
class Text;

enum class LinkingStatus : int32_t { Connected, Disconnected, Connecting };

// The account service the game links to. The desktop build has none: its local service is
// always disconnected.
class AccountLinking {
 public:
  virtual ~AccountLinking() = default;
  virtual LinkingStatus Status() const = 0;

  static AccountLinking& Current();
  static void Use(std::unique_ptr<AccountLinking> service);  // null: back to the local one
};

class LocalAccountLinking : public AccountLinking {
 public:
  LinkingStatus Status() const override { return LinkingStatus::Disconnected; }
};

// The account-linking panel's display: the button's icon for the platform and the status text.
class LinkingManager : public Behaviour {
  ZX_COMPONENT(LinkingManager, Behaviour)
 public:
  static LinkingManager* Instance;

  bool IsAndroid = false;
  Ref<Image> ButtonIcon;
  std::string GoogleIcon;      // sprite names
  std::string GameCenterIcon;
  Ref<Text> ConnectedText;
  Ref<GameObject> Settings;  // the linking panel
  Ref<GameObject> LogOffPopUp;
  Ref<Text> LogOffPopUpTopic;
  Ref<Text> LogOffPopUpText;
  bool waitingToBeLinked = false;

  static void Describe(TypeBuilder<LinkingManager>& t);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // 0 connected, 1 disconnected, 2 connecting; anything else changes nothing.
  void SetLinkingStatus(int32_t status);
  void CloseSettings();
  void PlayButtonSound(int32_t sound);
};

}  // namespace zx
