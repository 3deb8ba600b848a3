/*
 * Checks how a level number is turned into a layout index, without a world or hub.
 */
#include <gtest/gtest.h>

#include "core/loading_screen.h"

namespace zx {
namespace {

TEST(LevelLoaderChoice, ShowsTheCurrentLevelModuloTheScenesLayouts) {
  struct Case { int level; int scene; int layout; };
  // Scene 6 wraps at 20, so 59 gives 19; the others wrap at 10, and -3 becomes 7.
  const Case cases[] = {{0, 2, 0}, {9, 2, 9}, {13, 3, 3}, {39, 5, 9}, {45, 6, 5}, {59, 6, 19}, {40, 6, 0}, {-3, 2, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(LevelLoader::LayoutIndex(c.level, c.scene), c.layout) << "level " << c.level << " scene " << c.scene;
  }
}

}  // namespace
}  // namespace zx
