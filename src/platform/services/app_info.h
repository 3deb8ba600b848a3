#pragma once

#include <string>

namespace zx {

// Facts about the running program that services and the game ask for.
class AppInfo {
 public:
  static bool Headless();  // no display, no sound device
  static void SetHeadless(bool headless);
  static int ScreenWidth();   // drawable pixels
  static int ScreenHeight();
  static void SetScreenSize(int width, int height);
  static std::string PlatformName() { return "Linux"; }
};

}  // namespace zx
