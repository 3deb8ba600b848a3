/*
 * Keeps process-wide settings in one function-local static: setters overwrite it, getters read it,
 * and until SetScreenSize runs the size is 1280 by 720.
 */
#include "platform/services/app_info.h"

namespace zx {

namespace {
struct Info {
  bool headless = false;
  int width = 1280, height = 720;
};
Info& I() {
  static Info info;
  return info;
}
}  // namespace

bool AppInfo::Headless() { return I().headless; }
void AppInfo::SetHeadless(bool headless) { I().headless = headless; }
int AppInfo::ScreenWidth() { return I().width; }
int AppInfo::ScreenHeight() { return I().height; }
void AppInfo::SetScreenSize(int width, int height) {
  I().width = width;
  I().height = height;
}

}  // namespace zx
