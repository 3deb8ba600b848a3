/*
 * Builds small courses from JSON piece lists and checks what comes out: road strips, slabs,
 * trigger volumes, coins, scenery and the driver's speed line. Most tests go through Build, while
 * layouts meant to fail go straight to BuildCourse so that their error text can be searched.
 * Expected positions come from adding up piece lengths or from running Flight with the kicker's
 * own numbers, so a change to a default length or to the flight model shows up here. TopFace turns
 * a slab back into the line a car rides on, which is then held against the road or against
 * neighbouring slabs. The last tests carry a finished course on into scene entries and check the
 * ground mesh made from a floor profile.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "levels/level_catalogue.h"
#include "platform/storage/paths.h"
#include "support/test_support.h"
#include "world/course/course.h"
#include "world/course/course_meshes.h"
#include "world/course/course_scene.h"
#include "platform/render/mesh.h"

namespace zx::course {
namespace {

using nlohmann::json;

json Layout(json pieces) { return {{"pieces", pieces}}; }

// A layout that does not build is recorded as a failure with the builder's message, and the caller
// gets an empty Course. EXPECT is used because ASSERT returns without a value and cannot stand in
// a function that returns one.
Course Build(json pieces) {
  auto c = BuildCourse(Layout(pieces));
  EXPECT_TRUE(c.ok()) << c.error();
  return c.ok() ? c.take() : Course{};
}

// What the builder plans a flight from: the kicker's speed (the driver keeps the gas on up
// the ramp) and the share of the lip angle a car keeps.
constexpr float kLipShare = 0.8f;

// Collects tags from solids and volumes alike, so a test need not know which of the two carries a
// tag. Being a set, it answers count() with 0 or 1 however often a tag occurs.
std::set<std::string> Tags(const Course& c) {
  std::set<std::string> tags;
  for (const Solid& s : c.solids) tags.insert(s.tag);
  for (const Volume& v : c.volumes) tags.insert(v.tag);
  return tags;
}

// The top face of a road slab, from its start to its end.
std::pair<SurfacePoint, SurfacePoint> TopFace(const Solid& s) {
  // The slab's angle is in degrees. (tx, ty) runs along the slab and (nx, ny) is that direction
  // turned a quarter counterclockwise, so it points out of the top. For a slab of 10 by 1 centred
  // at (5, -0.5) with angle 0, the top's middle is (5, 0) and the ends are (0, 0) and (10, 0). At
  // 180 degrees the normal points down, so the face returned is the lower one, running towards -x.
  float a = s.angle * 3.14159265f / 180;
  float tx = std::cos(a), ty = std::sin(a), nx = -ty, ny = tx;
  float cx = s.center.x + nx * s.size.y / 2, cy = s.center.y + ny * s.size.y / 2;
  return {{cx - tx * s.size.x / 2, cy - ty * s.size.x / 2}, {cx + tx * s.size.x / 2, cy + ty * s.size.x / 2}};
}

// The car falls faster than a stone: the flight the courses are planned with.
TEST(CourseFlight, PullsTheCarDownHarderHighAboveTheGroundUntilItFallsFast) {
  FlightState s{0, 0, 20, 0};
  // One step each from the same 20 m/s: level flight low down, level flight high up, and high up
  // but already falling at 14 m/s. Comparing single steps shows the pull itself, before it adds up
  // over a flight.
  FlightState near = FlightStep(s, 3), high = FlightStep(s, 15), falling = FlightStep({0, 0, 20, -14}, 15);
  // The speed plain gravity adds in one step, used as the unit for the comparisons below. Since
  // near.vy is already below -g, the next check asks the high car to gain more than 2 g in the
  // same step.
  float g = 9.81f * kFlightStep;
  EXPECT_LT(near.vy, -g) << "near the ground it falls a little faster than a stone";
  EXPECT_LT(high.vy, near.vy - g) << "well clear of the ground far faster";
  // The falling car started at -14, so that is taken off to get its change in one step. near.vy
  // needs no such correction because that car started at 0.
  EXPECT_NEAR(falling.vy - (-14), near.vy, 0.2f * g) << "once falling fast only about gravity is left";
  EXPECT_NEAR(near.x, 20 * kFlightStep, 1e-4f);

  // The arguments are speed, launch angle in degrees and the room beneath the flight. These two
  // differ in the last alone, so a shorter reach can come from nothing but the stronger pull high
  // above the ground.
  Flight shallow(20, 12, 3), deep(20, 12, 20);
  EXPECT_GT(shallow.ReachTo(-2), deep.ReachTo(-2)) << "over a deep canyon the flight is shorter";
  EXPECT_GT(Flight(24, 12, 3).ReachTo(-2), shallow.ReachTo(-2));
  EXPECT_GT(shallow.HeightAt(2), 0);
  EXPECT_LT(shallow.SlopeAt(shallow.ReachTo(-2)), -10) << "it comes down steeply";
  // Reach 0 is the answer for a height the flight does not get to. Even without the extra pull, 10
  // m/s at 10 degrees climbs at about 1.7 m/s and tops out near 0.15 m, far short of 5 m.
  EXPECT_EQ(Flight(10, 10, 3).ReachTo(5), 0) << "a landing above the top of the flight is out of reach";
}

TEST(CourseChain, EveryPieceStartsWhereTheLastEnded) {
  Course c = Build(json::array({{{"type", "flat"}, {"length", 20}},
                                {{"type", "slope"}, {"length", 20}, {"rise", 3}},
                                {{"type", "hill"}, {"length", 15}, {"height", 2}, {"count", 2}},
                                {{"type", "kicker"}, {"length", 5}, {"angle", 15}, {"speed", 16}},
                                {{"type", "gap"}, {"rise", -1}},
                                {{"type", "step"}, {"height", 1.5}},
                                {{"type", "finish"}}}));
  ASSERT_EQ(c.surfaces.size(), 2u) << "the gap breaks the road in two";
  for (const auto& strip : c.surfaces) {
    for (size_t i = 1; i < strip.size(); ++i) {
      // x must grow strictly along a strip. Neighbouring points may differ by less than 1 m in
      // height, so the 1.5 m step has to be spread over at least two intervals instead of standing
      // as a wall in the road.
      EXPECT_GT(strip[i].x, strip[i - 1].x);
      EXPECT_LT(std::fabs(strip[i].y - strip[i - 1].y), 1.0f) << "no step in the road at x " << strip[i].x;
    }
  }
  const auto& before = c.surfaces[0];
  float lipX = before.back().x, lipY = before.back().y;
  // The slope leaves the road at 3 m and the hill comes back down to that. The kicker is an arc
  // that starts level and reaches its angle after its length: radius 5 / sin 15°, rise radius * (1
  // - cos 15°), about 0.66 m, so the lip stands near 3.66 m.
  EXPECT_NEAR(lipY, 3 + 5 * (1 - std::cos(15 * 3.14159265f / 180)) / std::sin(15 * 3.14159265f / 180), 1e-3f);
  const auto& after = c.surfaces[1];
  // The gap is expected to be 0.7 of the planned reach, which leaves a car some speed to spare.
  // The flight leaves at 15 * 0.8 = 12 degrees, not at the full lip angle, and is measured to a
  // landing 1 m lower.
  EXPECT_NEAR(after.front().x - lipX, 0.7f * Flight(16, 15 * kLipShare, 14 + 1).ReachTo(-1), 1e-3f);
  EXPECT_NEAR(after.front().y, lipY - 1, 1e-4f);
  // Each slab's top ends on the road it was made from.
  for (const Solid& s : c.solids) {
    if (s.look != Look::Road && s.look != Look::Ramp) continue;
    auto [start, end] = TopFace(s);
    // Steps back 5 cm from the slab's end along its top. Right at the end the lookup could fall
    // off the strip, for instance at the lip before the gap.
    float k = 0.05f / std::hypot(end.x - start.x, end.y - start.y);
    SurfacePoint near{end.x + (start.x - end.x) * k, end.y + (start.y - end.y) * k};
    float road = 0;
    // The search starts 10 cm above the point, so a road lying slightly over the slab's top is
    // found as well and its distance can be judged.
    ASSERT_TRUE(c.SurfaceBelow(near.x, near.y + 0.1f, road));
    EXPECT_NEAR(road, near.y, 0.03f) << "slab ending at x " << end.x;
  }
}

// A car pressed into a hollow of the road sinks a few centimetres into the slabs. Where the
// next slab's end stood just below the road there, it caught the car and stopped it dead.
TEST(CourseChain, NoSlabEndLiesJustUnderTheRoadInAHollow) {
  Course c = Build(json::array({{{"type", "flat"}, {"length", 20}},
                                {{"type", "hill"}, {"length", 24}, {"height", 2}, {"count", 2}},
                                {{"type", "slope"}, {"length", 30}, {"rise", -3}},
                                {{"type", "kicker"}, {"length", 6}, {"angle", 22}, {"speed", 17}},
                                {{"type", "gap"}, {"rise", -2}, {"landing", 8}},
                                {{"type", "flat"}, {"length", 20}},
                                {{"type", "loop"}, {"radius", 8}, {"ease", 60}},
                                {{"type", "finish"}}}));
  int hollows = 0;
  for (const Solid& s : c.solids) {
    if (s.look != Look::Road && s.look != Look::Ramp && s.look != Look::Loop) continue;
    auto [start, end] = TopFace(s);
    float sx = end.x - start.x, sy = end.y - start.y;
    // The slabs the road comes from: their tops run over this one's start, or end there. The
    // car rides the highest of them.
    float deepest = -1;
    bool hollow = false;
    for (const Solid& o : c.solids) {
      // A slab is not compared with itself, and solids a car does not drive on, such as cliffs,
      // are left out.
      if (&o == &s || (o.look != Look::Road && o.look != Look::Ramp && o.look != Look::Loop)) continue;
      auto [os, oe] = TopFace(o);
      float dx = oe.x - os.x, dy = oe.y - os.y, len = std::hypot(dx, dy);
      // The start of s is expressed in o's own frame: along is the distance from o's start, depth
      // how far it lies under o's top. With o running from (0, 0) to (10, 0) and s starting at
      // (9.5, -0.03), along is 9.5 and depth 0.03.
      float along = ((start.x - os.x) * dx + (start.y - os.y) * dy) / len;
      float depth = -((start.x - os.x) * -dy + (start.y - os.y) * dx) / len;
      // Keeps the slabs whose top covers this start or ends at it, with 2 cm of play at the far
      // end. Slabs more than 30 cm above are another part of the course, and a start above o's top
      // is not buried in it.
      if (along < 0.02f || along > len + 0.02f || depth < -0.001f || depth > 0.3f) continue;
      // The cross product over both lengths is the sine of the angle from o to s, positive where
      // the road bends upwards. The clamp keeps rounding from pushing it past 1, where asin gives
      // NaN and the comparison below would be false.
      float turn = std::asin(std::clamp((dx * sy - dy * sx) / (len * std::hypot(sx, sy)), -1.0f, 1.0f));
      // Bends of half a degree or less count as straight road and are not held to the depth below.
      hollow |= turn > 0.5f * 3.14159265f / 180;
      deepest = std::max(deepest, depth);
    }
    if (!hollow) continue;
    ++hollows;
    // In a hollow the start must be buried more than 2 cm under the highest slab covering it, so
    // that a car sinking in a little does not meet its end face.
    EXPECT_GT(deepest, 0.02f) << "slab starting at (" << start.x << ", " << start.y << ")";
  }
  // Guards the loop above: if no slab were recognised as a hollow, it would check nothing and
  // still pass.
  EXPECT_GT(hollows, 20) << "the kicker, the landing, the hill's foot and the loop are hollows";
}

TEST(CourseChain, TheDesignFlightClearsTheGapAndASlowCarDoesNot) {
  Course c = Build(json::array({{{"type", "flat"}, {"length", 30}},
                                {{"type", "kicker"}, {"length", 8}, {"angle", 20}, {"speed", 19}},
                                {{"type", "gap"}, {"rise", -2}, {"landing", 16}, {"coins", 6}},
                                {{"type", "flat"}, {"length", 30}},
                                {{"type", "finish"}}}));
  float lip = c.surfaces[0].back().x, lipY = c.surfaces[0].back().y;
  float edge = c.surfaces[1].front().x - lip;
  // Both cars leave at 20 * 0.8 = 16 degrees; the slow one does 0.7 * 19 = 13.3 m/s. Heights and
  // reaches of a Flight count from the lip, so the far edge lies at -2.
  Flight design(19, 20 * kLipShare, 16), slow(0.7f * 19, 20 * kLipShare, 16);
  EXPECT_GT(design.HeightAt(edge), -2 + 0.5f) << "the car passes over the far edge";
  EXPECT_LT(slow.ReachTo(-2), edge) << "at 70 % of the speed it falls into the canyon";
  // The coins hang along the flight.
  int onArc = 0;
  for (const Vector3& coin : c.coins) {
    float dx = coin.x - lip;
    // Coins hang 0.8 m above the planned path, measured from the lip. Coins before the lip have dx
    // of 0 or less and are not counted.
    if (dx > 0 && std::fabs(coin.y - (lipY + design.HeightAt(dx) + 0.8f)) < 0.05f) ++onArc;
  }
  EXPECT_EQ(onArc, 6);
  bool canyonKills = false, wall = false;
  for (const Volume& v : c.volumes) {
    if (v.tag == "outofbounds" && v.center.x > lip && v.center.x < lip + edge && v.center.y < lipY - 10) canyonKills = true;
  }
  for (const Solid& s : c.solids) {
    // The cliff's centre lies half a metre beyond the far edge. Its height is checked too, so that
    // a rock standing up on the landing does not pass for the wall below it.
    if (s.look == Look::Rock && std::fabs(s.center.x - 0.5f - (lip + edge)) < 0.01f) wall = s.center.y < lipY - 5;
  }
  EXPECT_TRUE(canyonKills);
  EXPECT_TRUE(wall) << "a car that falls short meets the cliff under the far edge";
}

TEST(CourseChain, WhatFallsIntoAGapComesToRestOnItsFloorInsideTheOutOfBoundsVolume) {
  for (const char* floor : {"canyon", "ground"}) {
    Course c = Build(json::array({{{"type", "flat"}, {"length", 20}},
                                  {{"type", "slope"}, {"length", 20}, {"rise", 5}},
                                  {{"type", "kicker"}, {"length", 5}, {"angle", 15}, {"speed", 16}},
                                  {{"type", "gap"}, {"floor", floor}},
                                  {{"type", "flat"}, {"length", 20}},
                                  {{"type", "finish"}}}));
    int gaps = 0;
    for (const Volume& v : c.volumes) {
      if (v.tag != "outofbounds" || v.size.x > 150) continue;  // the catch-all far below the course
      ++gaps;
      float left = v.center.x - v.size.x / 2, right = v.center.x + v.size.x / 2, bottom = v.center.y - v.size.y / 2;
      // Looks for one level solid whose top is at the volume's bottom, within 1 cm, and which
      // spans its whole width. Anything coming to rest on it is then still inside the volume; a
      // narrower floor would let things drop past its ends.
      bool held = std::any_of(c.solids.begin(), c.solids.end(), [&](const Solid& s) {
        return s.angle == 0 && std::fabs(s.center.y + s.size.y / 2 - bottom) < 0.01f &&
               s.center.x - s.size.x / 2 <= left && s.center.x + s.size.x / 2 >= right;
      });
      EXPECT_TRUE(held) << floor << " gap at x " << v.center.x;
    }
    EXPECT_EQ(gaps, 1) << floor;
  }
}

// The floor drops with the road where the road runs below it; scenery placed at the floor's
// usual height floated in the air there.
TEST(CourseChain, SceneryStandsOnTheFloorWhereItIs) {
  Course c = Build(json::array({{{"type", "flat"}, {"length", 40}},
                                {{"type", "slope"}, {"length", 60}, {"rise", -12}},
                                {{"type", "flat"}, {"length", 120}},
                                {{"type", "finish"}}}));
  // The floor's samples on either side of x: a prop stands between their heights (a step in the
  // floor lies between two samples; where it follows the road it is 5 cm under it).
  auto floorAround = [&](float x) {
    // Walks neighbouring pairs of samples, hence the i + 1 bound. An x that lies in no pair gets
    // the last sample's height twice.
    for (size_t i = 0; i + 1 < c.terrain.size(); ++i) {
      if (x >= c.terrain[i].x && x <= c.terrain[i + 1].x) return std::pair{c.terrain[i].y, c.terrain[i + 1].y};
    }
    return std::pair{c.terrain.back().y, c.terrain.back().y};
  };
  int low = 0;
  for (const Prop& p : c.props) {
    auto [a, b] = floorAround(p.position.x);
    // Mesas are set 1 m into the floor, other props right on it. The 6 cm allowance below covers
    // the 5 cm between floor and road.
    float sunk = p.kind == PropKind::Mesa ? 1.0f : 0.0f;
    EXPECT_GE(p.position.y, std::min(a, b) - sunk - 0.06f) << "prop at x " << p.position.x;
    EXPECT_LE(p.position.y, std::max(a, b) - sunk + 0.06f) << "prop at x " << p.position.x;
    // The road drops to 12 m below its start, so props under -5 belong to the low part. Without
    // counting them, the test would pass on a course with all its scenery on the high ground.
    low += p.position.y < -5;
  }
  EXPECT_GT(low, 3) << "the course has scenery down in the low part";
}

TEST(CourseTags, EachPieceCarriesTheTagsTheCarReactsTo) {
  Course c = Build(json::array({{{"type", "flat"}, {"length", 30}},
                                {{"type", "kicker"}, {"speed", 16}},
                                {{"type", "gap"}},
                                {{"type", "seesaw"}},
                                {{"type", "flat"}, {"length", 30}},
                                {{"type", "checkpoint"}},
                                {{"type", "zone"}, {"tag", "holdthegas"}, {"length", 30}},
                                {{"type", "loop"}, {"radius", 7}},
                                {{"type", "elevator"}, {"height", 8}},
                                {{"type", "finish"}}}));
  std::set<std::string> tags = Tags(c);
  for (const char* tag : {"ramp", "seesaw", "loop", "elevatorTrigger", "holdthegas", "outofbounds", "finishline",
                          "checkpoint"}) {
    EXPECT_TRUE(tags.count(tag)) << tag;
  }
  // Starts at 0, so the result is the lowest road point or 0, whichever is lower. The volume
  // sought must have its centre below that and be wider than the course's end x, which no single
  // gap's volume is.
  float lowestRoad = 0;
  for (const auto& strip : c.surfaces) {
    for (const SurfacePoint& p : strip) lowestRoad = std::min(lowestRoad, p.y);
  }
  bool catchAll = std::any_of(c.volumes.begin(), c.volumes.end(), [&](const Volume& v) {
    return v.tag == "outofbounds" && v.center.y < lowestRoad && v.size.x > c.endX;
  });
  EXPECT_TRUE(catchAll) << "a kill volume runs under the whole course";
  int gates = static_cast<int>(std::count_if(c.solids.begin(), c.solids.end(),
                                             [](const Solid& s) { return s.motion == Motion::LoopGate; }));
  EXPECT_GT(gates, 3) << "the closing quarter of the loop waits for the car";
  EXPECT_GT(c.finishX, 0);
}

TEST(CourseErrors, NameThePieceAndTheReason) {
  struct Case { json pieces; std::string says; };
  // Both pieces are valid on their own, so in the cases using them the error comes from the piece
  // that follows.
  const json kick = {{"type", "kicker"}, {"length", 6}, {"angle", 22}, {"speed", 17}};
  const json gap = {{"type", "gap"}, {"depth", 7}, {"margin", 0.85}};
  // Pieces are numbered from 0, so "piece 1" is the second in the list. In the case with rise 6, a
  // kicker of 5 degrees at 8 m/s lifts the car by centimetres, and the builder has to refuse the
  // gap instead of placing an edge nobody reaches.
  const Case cases[] = {
      {json::array({{{"type", "flat"}}, {{"type", "ramp"}}}), "piece 1 (ramp): unknown piece type"},
      {json::array({{{"type", "flat"}}}), "no \"finish\""},
      {json::array({{{"type", "flat"}}, {{"type", "kicker"}, {"angle", 5}, {"speed", 8}}, {{"type", "gap"}, {"rise", 6}}}),
       "piece 2 (gap): the flight"},
      {json::array({{{"type", "kicker"}, {"angle", 75}}}), "piece 0 (kicker): \"angle\""},
      {json::array({{{"type", "flat"}, {"length", "long"}}}), "piece 0 (flat): \"length\" must be a number"},
      {json::array({{{"length", 3}}}), "piece 0: needs a \"type\""},
      // A key a piece does not read would silently change nothing.
      {json::array({{{"type", "flat"}, {"lenght", 20}}}), "piece 0 (flat): \"lenght\" is not a key this piece uses"},
      {json::array({kick, {{"type", "gap"}, {"speed", 12}}}), "piece 1 (gap): \"speed\" is not a key this piece uses here"},
      {json::array({{{"type", "flat"}}, {{"type", "gap"}}}), "piece 1 (gap): a gap without a kicker before it needs"},
      {json::array({{{"type", "flat"}, {"speed", 0}}}), "piece 0 (flat): \"speed\" must be above 0"},
      {json::array({kick, gap, {{"type", "tunnel"}, {"mouth", 1.5}}}), "piece 2 (tunnel): \"mouth\" must be at least 2"},
      {json::array({kick, {{"type", "gap"}, {"depth", 7}, {"margin", 0.5}}, {{"type", "tunnel"}, {"mouth", 2}}}),
       "piece 2 (tunnel): \"mouth\": the planned flight meets"},
      {json::array({{{"type", "loop"}, {"ease", 120}}}), "piece 0 (loop): \"ease\" must lie between 0 and 90"},
      {json::array({{{"type", "kicker"}}, {{"type", "gap"}, {"floor", "solid"}, {"obstacles", {{{"kind", "tank"}}}}}}),
       "piece 1 (gap): obstacle 0: \"kind\" is containers, bus, spikes or barrels"},
      {json::array({{{"type", "kicker"}}, {{"type", "gap"}, {"floor", "solid"}, {"obstacles", {5}}}}),
       "piece 1 (gap): obstacle 0: an obstacle is an object"},
  };
  for (const Case& c : cases) {
    auto built = BuildCourse(Layout(c.pieces));
    // Stops here if the layout was accepted, since there would be no message to search. The texts
    // are matched as parts of the message, so wording around them may change freely.
    ASSERT_FALSE(built.ok()) << c.says;
    EXPECT_NE(built.error().find(c.says), std::string::npos) << built.error();
  }
  // A bare array is refused: the pieces have to sit under the "pieces" key of an object.
  EXPECT_FALSE(BuildCourse(json::array()).ok());
  // The layout's own keys.
  struct Top { json layout; std::string says; };
  const json finish = json::array({{{"type", "finish"}}});
  const Top tops[] = {
      {{{"cruise", 12}, {"pieces", finish}}, "\"cruise\": the driver takes its speeds from the pieces"},
      {{{"sky", "night"}, {"pieces", finish}}, "the layout: \"sky\" is midday or dusk"},
      {{{"flyThrough", "yes"}, {"pieces", finish}}, "\"flyThrough\" must be true or false"},
      {{{"theme", "mars"}, {"pieces", finish}}, "\"theme\": unknown key"},
  };
  for (const Top& t : tops) {
    auto built = BuildCourse(t.layout);
    ASSERT_FALSE(built.ok()) << t.says;
    EXPECT_NE(built.error().find(t.says), std::string::npos) << built.error();
  }
}

// The good driver's line: no limit on plain road; a piece asks for a speed only where it
// needs one, from what it is.
TEST(CourseLine, PlainRoadHasNoLimitAndEachPieceAsksForWhatItNeeds) {
  Course c = Build(json::array({{{"type", "flat"}, {"length", 60}},
                                {{"type", "kicker"}, {"length", 6}, {"angle", 20}, {"speed", 16}, {"runup", 15}},
                                {{"type", "gap"}, {"rise", -1}},
                                {{"type", "flat"}, {"length", 40}},
                                {{"type", "hill"}, {"length", 30}, {"height", 2.5}},
                                {{"type", "flat"}, {"length", 40}},
                                {{"type", "step"}, {"height", 1.5}, {"length", 6}},
                                {{"type", "flat"}, {"length", 40}},
                                {{"type", "seesaw"}},
                                {{"type", "flat"}, {"length", 40}},
                                {{"type", "elevator"}, {"height", 8}},
                                {{"type", "flat"}, {"length", 40}},
                                {{"type", "finish"}}}));
  // Infinity stands for "no limit", so the lowest of several limits can be taken without a special
  // case.
  auto full = [](float v) { return std::isinf(v); };
  EXPECT_TRUE(full(c.LineSpeedAt(20))) << "the start straight";
  // The kicker starts at x 60 and asks for a run-up of 15 m, so its limit begins at 45: 44 is
  // still free, 46 is not, and 63 is on the kicker itself, which runs to 66.
  EXPECT_TRUE(full(c.LineSpeedAt(44)));
  EXPECT_FLOAT_EQ(c.LineSpeedAt(46), 16) << "the kicker's speed over its run-up";
  EXPECT_FLOAT_EQ(c.LineSpeedAt(63), 16) << "and up the kicker";
  EXPECT_EQ(c.ManoeuvreAt(50), Manoeuvre::Launch);
  float edge = c.surfaces[1].front().x;  // the landing is 12 m long, the flat after it 40 m
  EXPECT_TRUE(full(c.LineSpeedAt(edge + 14))) << "full speed again after the landing";
  // 12 m of landing and 40 m of flat put the hill's start at edge + 52. It is 30 m long, so the
  // next flat starts at hill + 30 and the step at hill + 70; the checks each look 1 m past such a
  // border.
  float hill = edge + 52;
  float crest = c.LineSpeedAt(hill + 1);
  EXPECT_GT(crest, 10);
  EXPECT_LT(crest, 30) << "a bump asks for the speed its crest takes";
  EXPECT_TRUE(full(c.LineSpeedAt(hill + 31)));
  EXPECT_LT(c.LineSpeedAt(hill + 30 + 40 + 1), 30) << "so does the foot of a step";
  // Mechanisms stand in the order of their pieces: the seesaw first, then the elevator.
  float seesaw = c.mechanisms[0].pivot.x;
  EXPECT_FLOAT_EQ(c.LineSpeedAt(seesaw), 5);
  EXPECT_EQ(c.ManoeuvreAt(seesaw), Manoeuvre::Seesaw);
  float lift = c.mechanisms[1].pivot.x;
  EXPECT_FLOAT_EQ(c.LineSpeedAt(lift), 6);
  EXPECT_EQ(c.ManoeuvreAt(lift), Manoeuvre::Lift);
  EXPECT_TRUE(full(c.LineSpeedAt(c.finishX - 1))) << "over the line at full speed";
  EXPECT_EQ(c.LineSpeedAt(c.finishX + 4), 0) << "and stopped after it";
}

TEST(CourseTunnel, ItsRockStandsOnTheFarEdgeOfTheGapBeforeIt) {
  Course c = Build(json::array({{{"type", "flat"}, {"length", 40}},
                                {{"type", "kicker"}, {"length", 6}, {"angle", 22}, {"speed", 17}},
                                {{"type", "gap"}, {"depth", 7}, {"margin", 0.85}, {"landing", 8}},
                                {{"type", "tunnel"}, {"length", 30}, {"mouth", 2.6}},
                                {{"type", "flat"}, {"length", 20}},
                                {{"type", "tunnel"}, {"length", 10}},
                                {{"type", "finish"}}}));
  std::vector<Solid> rock;
  for (const Solid& s : c.solids) {
    // Picks the tunnels' roofs. Cliffs under a gap's edge also look like rock but have their
    // centres below the road, and anything to the side of the road has another z.
    if (s.look == Look::Rock && s.center.z == 0 && s.center.y > 2) rock.push_back(s);
  }
  ASSERT_EQ(rock.size(), 2u);
  SurfacePoint edge = c.surfaces[1].front();
  EXPECT_NEAR(rock[0].center.x - rock[0].size.x / 2, edge.x, 1e-3f) << "the face stands on the far edge";
  EXPECT_NEAR(rock[0].center.y - rock[0].size.y / 2, edge.y + 2.6f, 1e-3f) << "the mouth above the edge";
  // The roof reaches back over the 8 m landing to the gap, so it is 38 m long although the tunnel
  // piece says 30. The second tunnel has no gap before it and keeps its own 10 m.
  EXPECT_NEAR(rock[0].center.x + rock[0].size.x / 2, edge.x + 8 + 30, 0.1f) << "over the landing and the tunnel";
  EXPECT_NEAR(rock[1].size.x, 10, 1e-3f) << "without a gap before it, the face stands where the road goes in";
  EXPECT_NEAR(rock[1].center.y - rock[1].size.y / 2, c.surfaces[1].back().y + 3, 1e-3f);
  float road = 0;
  // 20 m past the edge is inside the first tunnel, which runs from 8 to 38 m. More than 2 m must
  // be left between the road there and the roof.
  ASSERT_TRUE(c.SurfaceBelow(edge.x + 20, edge.y, road));
  EXPECT_LT(road, rock[0].center.y - rock[0].size.y / 2 - 2) << "room for the car under it";
}

TEST(CourseLoop, AnEasedLoopTightensItsBendGraduallyAndGoesHigher) {
  auto slabAngles = [](const Course& c) {
    std::vector<float> a;
    for (const Solid& s : c.solids) {
      // Angles strictly between 0 and 90 belong to the first, rising quarter. Slabs come in
      // driving order, so front() is the one where the car enters the loop.
      if (s.look == Look::Loop && s.angle > 0 && s.angle < 90) a.push_back(s.angle);
    }
    return a;
  };
  auto top = [](const Course& c) {
    float y = -1e9f;
    for (const Solid& s : c.solids) {
      if (s.look == Look::Loop) y = std::max(y, s.center.y);
    }
    return y;
  };
  auto loop = [](float ease) {
    return Build(json::array({{{"type", "flat"}, {"length", 30}},
                              {{"type", "loop"}, {"radius", 8}, {"ease", ease}, {"coins", 6}},
                              {{"type", "finish"}}}));
  };
  Course circle = loop(0), eased = loop(60);
  // The top of a circle of radius 8 standing on the road is at 16 m. The slabs lie outside that
  // line, which puts their centres another 0.25 m up.
  EXPECT_NEAR(top(circle), 16.25f, 0.1f) << "a circle of 8 m, its slabs outside it";
  EXPECT_GT(top(eased), top(circle) + 1);
  auto ca = slabAngles(circle), ea = slabAngles(eased);
  ASSERT_FALSE(ca.empty());
  ASSERT_FALSE(ea.empty());
  EXPECT_LT(ea.front(), ca.front()) << "the eased loop leaves the road at a shallower angle";
  for (const Course* c : {&circle, &eased}) {
    int coins = 0;
    // Coins higher than 1.5 m are taken to hang in the loop; those lower down would be lying along
    // the road.
    for (const Vector3& coin : c->coins) coins += coin.y > 1.5f;
    EXPECT_EQ(coins, 6) << "the coins hang inside the loop";
  }
}

TEST(CourseLayouts, TheArizonaCoursesOfTheCatalogueLiveUpToTheirNames) {
  paths::SetContentRoot(test::SourceDir() / "data");
  auto catalogue = LevelCatalogue::Read(test::SourceDir() / "data" / LevelCatalogue::kFile);
  ASSERT_TRUE(catalogue.ok()) << catalogue.error();
  int courses = 0;
  for (int i = 0; i < catalogue.value().LevelCount(Theme::EArizona); ++i) {
    std::string file = catalogue.value().Level(Theme::EArizona, i)->layout;
    // Levels without a layout file are passed over, but they still use up an index, so i below is
    // the level's place in the catalogue and not the number of courses seen.
    if (file.empty()) continue;
    ++courses;
    auto c = LoadLayout(file);
    ASSERT_TRUE(c.ok()) << c.error();
    const Course& course = c.value();
    std::set<std::string> tags = Tags(course);
    EXPECT_GE(course.coins.size(), 25u) << file;
    for (const Vector3& coin : course.coins) {
      EXPECT_GT(coin.x, course.startX + 4) << file << ": a coin the waiting car would take before the count starts";
    }
    EXPECT_GE(course.checkpoints.size(), 1u) << file;
    if (i < 10) {
      // The first ten each bring in one thing, and only there.
      EXPECT_EQ(tags.count("elevatorTrigger") + tags.count("holdthegas"), i == 7 ? 2u : 0u) << file;
      // The set gives 0 or 1 for a tag, so these compare presence, not how many seesaws or loops a
      // course has. In the sum above, 2 means that the lift and the hold-the-gas zone are both
      // there.
      EXPECT_EQ(tags.count("seesaw"), i == 3 ? 1u : 0u) << file;
      EXPECT_EQ(tags.count("loop"), i == 9 ? 1u : 0u) << file;
    }
    EXPECT_TRUE(tags.count("outofbounds") && tags.count("finishline")) << file;
    EXPECT_GE(course.startX, 0);
    // A flat piece adds just its two end points, so the distance between the first two points is
    // the length of the opening straight.
    float startStraight = course.surfaces.front()[1].x - course.surfaces.front()[0].x;
    EXPECT_GE(startStraight, 20) << file << " starts with a straight";
  }
  // Keeps the loop from passing on a catalogue that names few layouts or none.
  EXPECT_GE(courses, 10);
}

TEST(CourseScene, BuildsObjectsTheSceneFormatReads) {
  Course c = Build(json::array({{{"type", "flat"}, {"length", 30}, {"coins", 3}},
                                {{"type", "elevator"}},
                                {{"type", "finish"}}}));
  json entries = SceneEntries(c);
  ASSERT_EQ(entries.size(), 1u);
  const json& root = entries[0];
  EXPECT_EQ(root["name"], "Course");
  int coins = 0, cars = 0, lifts = 0;
  for (const json& e : root["children"]) {
    // Entries differ in the keys they carry, so each lookup has a default: one without a prefab,
    // tag or components simply adds nothing to the counts.
    if (e.value("prefab", "") == "world/coin") ++coins;
    if (e.value("tag", "") == "car") ++cars;
    for (const json& comp : e.value("components", json::array())) lifts += comp["type"] == "CourseLift";
  }
  EXPECT_EQ(coins, static_cast<int>(c.coins.size()));
  EXPECT_EQ(cars, 1) << "one placeholder for the race camera";
  EXPECT_EQ(lifts, 1);
}

// The floor is sampled every 2 m; a mesh point where the profile runs straight on adds three
// quads and changes nothing in the picture.
TEST(CourseScene, GroundMeshKeepsOnlyThePointsWhereTheProfileBends) {
  // Has to come before the lookup, which finds the mesh maker by its name.
  RegisterCourseMeshes();
  const json points = json::array({{0, 0}, {2, 0}, {4, 0}, {6, 1}, {8, 2}, {10, 2}, {10.01, -5}, {12, -5}});
  auto mesh = MeshLibrary::Get("course_ground", {{"points", points}, {"bottom", -10}, {"z0", -1}, {"z1", 1}});
  ASSERT_TRUE(mesh.ok()) << mesh.error();
  const MeshData& d = mesh.value()->Data();
  std::set<float> tops;
  const MeshData::SubMesh& top = d.submeshes.at(0);
  // Goes through the indices of the first submesh, the top, so that points kept for the sides
  // alone do not count.
  for (uint32_t i = top.first; i < top.first + top.count; ++i) tops.insert(d.positions[d.indices[i]].x);
  EXPECT_EQ(tops, (std::set<float>{0, 4, 8, 10, 10.01f, 12})) << "2, 6 and the end of each straight run are gone";
  // Six points are left, which makes five spans of two triangles each, 30 indices. All eight
  // points would have made seven spans.
  EXPECT_EQ(top.count, 5u * 6u);
  // Every dropped point still lies on the top.
  auto heightAt = [&](float x) {
    // Each span's six indices stand together, so steps of six visit one quad at a time. Its
    // leftmost and rightmost corners give the line to interpolate on: at x 6 the quad from (4, 0)
    // to (8, 2) gives 0 + 2 * 2 / 4 = 1, the height of the dropped point.
    for (uint32_t i = top.first; i < top.first + top.count; i += 6) {
      Vector3 a = d.positions[d.indices[i]], b = a;
      for (uint32_t k = i; k < i + 6; ++k) {
        Vector3 p = d.positions[d.indices[k]];
        if (p.x < a.x) a = p;
        if (p.x > b.x) b = p;
      }
      if (x >= a.x && x <= b.x) return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    // Far below any real height, so an x that no quad covers fails the comparison.
    return -1e9f;
  };
  for (const json& p : points) EXPECT_NEAR(heightAt(p[0].get<float>()), p[1].get<float>(), 1e-4f) << p;
}

}  // namespace
}  // namespace zx::course
