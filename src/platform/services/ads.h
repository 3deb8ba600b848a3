#pragma once

#include <functional>
#include <memory>
#include <string>

namespace zx {

// Full-screen advertising: rewarded videos for a named placement and interstitials.
class AdService {
 public:
  virtual ~AdService() = default;
  virtual bool IsRewardedVideoReady() = 0;
  // `closed` hears whether the video was watched to the end.
  virtual void ShowRewardedVideo(const std::string& placement, std::function<void(bool watched)> closed) = 0;
  virtual bool IsInterstitialReady() = 0;
  virtual void ShowInterstitial() = 0;

  // The service in use; by default the local provider.
  static AdService& Current();
  static void Use(std::unique_ptr<AdService> service);
};

// The provider of a build without an ad network: it never has a video to show.
class LocalAdService : public AdService {
 public:
  bool IsRewardedVideoReady() override { return false; }
  void ShowRewardedVideo(const std::string&, std::function<void(bool)> closed) override {
    if (closed) closed(false);
  }
  bool IsInterstitialReady() override { return false; }
  void ShowInterstitial() override {}
};

}  // namespace zx
