/*
 * Supplies stores for the serializer tests in two forms: parallel lists of keys and values to feed
 * to a writer, and a finished byte stream to feed to a reader. The stream is assembled with the
 * Stream builder, so it does not depend on the writer under test. Both forms pair a key with a
 * value purely by position, and the stream also relies on hand-assigned object ids that must agree
 * between records.
 */
#pragma once

#include <string>
#include <vector>

#include "stream_builder.h"

namespace zx::nrbf::test {

inline constexpr const char* kStoreLibrary = "Zentrax, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr const char* kStoreClass = "LocalDataManager+SerializableData";

// keys[i] belongs to values[i]. Nothing here enforces equal lengths, so a key added to FullStore
// needs a value at the same position.
struct StoreContents {
  std::vector<std::string> keys;
  std::vector<std::string> values;
};

// A full save store: the 44 keys of the game with values of every shape the codec writes,
// repeats among them, empty text, non-ASCII text and texts long enough for two- and
// three-byte length prefixes.
inline StoreContents FullStore() {
  StoreContents s;
  s.keys = {"skins_available",
            "coins",
            "notes",
            "selectedCar",
            "nitro_lvl",
            "carsOpen",
            "firstTimeLaunch",
            "shouldShowNitro",
            "racingLevelTimes",
            "numberOfBackFlipsDone",
            "numberOfForwardFlipsDone",
            "selectedEngine",
            "selectedExhaust",
            "selectedSuspension",
            "selectedTires",
            "selectedSkin",
            "selectedMagnet",
            "engineUpgradeStatus",
            "exhaustUpgradeStatus",
            "suspensionUpgradeStatus",
            "tireUpgradeStatus",
            "skinUpgradeStatus",
            "arenaSaveIndexes",
            "lastArenaSaveIndex",
            "lastArenaLoadIndex",
            "trophies",
            "deltaTrophies",
            "intParamsInAnalytics",
            "stringParamsInAnalytics",
            "arizonaStars",
            "portStars",
            "streetStars",
            "goldenGateStars",
            "racingStars",
            "wastelandStars",
            "copChaseStars",
            "arizonaOpen",
            "portOpen",
            "streetOpen",
            "goldenGateOpen",
            "racingOpen",
            "wastelandOpen",
            "copChaseOpen",
            "mergeDone"};
  // This text is used for four values and the empty array below for three, so a writer meets the
  // same string again after its first use.
  const std::string parts = R"({"array":[0,-2,-2,-2,-2,-2,-2,-2,-2,-2]})";
  const std::string none = R"({"array":[]})";
  // One 3 and 59 zeros make 60 numbers and 131 bytes of text. That is just above 127, the most a
  // one-byte length prefix can state.
  std::string stars = R"({"array":[3)";
  for (int i = 1; i < 60; ++i) stars += ",0";
  stars += "]}";
  // The text starts at 11 bytes and grows by 6 bytes a turn in UTF-8, because each accented letter
  // takes two. It stops at 20003 and closes at 20006, above the 16383 that a two-byte prefix can
  // state.
  std::string big = R"({"array":[")";
  while (big.size() < 20000) big += "\u00e9t\u00e9 ";
  big += "\"]}";
  // The raw literal keeps its backslashes, so the stored text is JSON whose strings hold escaped
  // JSON of their own. The order of this list follows the keys above.
  s.values = {R"({"array":["{\"array\":[true,false]}","{\"array\":[true]}"]})",
              "1000",
              "50",
              "0",
              "0.5",
              R"({"array":[true,false,false,false,false]})",
              "False",
              "False",
              R"({"array":[-1,-1,12.25,-1]})",
              R"({"array":[0,0,0]})",
              R"({"array":[0,0,0]})",
              "0",
              "0",
              "7",
              "7",
              "0",
              "0",
              parts,
              parts,
              parts,
              parts,
              R"({"array":[0,0,0,0,0]})",
              none,
              none,
              none,
              "30",
              "40",
              R"({"array":[0,0,0,0,0,812,0]})",
              R"({"array":["", "Zoë – 日本 😀"]})",
              stars,
              "",
              big,
              "\u00fcber",
              "\xF0\x9F\x9A\x97",
              "Stra\u00dfe",
              "0",
              R"({"array":[true,false]})",
              "",
              "",
              "",
              "",
              "",
              "",
              "True"};
  return s;
}

// The save store as the runtime's serializer lays it out, built by hand: the second value
// repeats the first by reference, the third is null.
inline std::string HandBuiltStore() {
  // Ids 1 to 4 are the object, the library and the two arrays; strings count on from 5. Ref(3) and
  // Ref(4) are the values of the two members and point forward to arrays that come later. Each
  // array announces 4 elements, and exactly four records must follow it: in the second, the
  // reference and the null each fill a place but take no id, so the last string is number 10.
  return Stream()
      .Header(1)
      .Library(2, kStoreLibrary)
      .Class(1, kStoreClass, {Plain("Keys", 6), Plain("Values", 6)}, 2)
      .Ref(3)
      .Ref(4)
      .StringArray(3, 4)
      .String(5, "coins")
      .String(6, "notes")
      .String(7, "nitro_lvl")
      .String(8, "mergeDone")
      .StringArray(4, 4)
      .String(9, "1000")
      .Ref(9)
      .Null()
      .String(10, "True")
      .End()
      .bytes();
}

}  // namespace zx::nrbf::test
