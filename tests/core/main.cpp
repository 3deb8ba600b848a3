#include <gtest/gtest.h>

#include "audio/register.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The shared hub fixture links the levels and the player data; the hub of these tests has its
  // sound players too.
  zx::RegisterSoundPlayerTypes();
  return RUN_ALL_TESTS();
}
