#pragma once

#include <string>

#include "core/types.h"

namespace zx::screens {

// The shortest form of a number: 52, 38.5.
std::string PlainNumber(float value);

// "Arizona Level 3:\nGreat Jump"; themes without a prefix show the name alone.
std::string LevelTitle(Theme theme, int level, const std::string& name);

// A finish time cut (not rounded) to whole milliseconds: "9.999 s".
std::string FinishTime(float seconds);

// "7 coins out of 10".
std::string CoinsOutOf(int collected, int toCollect);

// "-EOutOfBounds", the fail reason as analytics report it.
std::string FailReasonParameter(FailReason reason);

// What the failure screen says to the player.
std::string FailReasonText(FailReason reason);

}  // namespace zx::screens
