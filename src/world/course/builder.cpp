/*
 * Turns a JSON layout into a course, piece by piece from left to right. Run checks the top-level
 * keys, opens the first strip and hands each entry to Piece, which finds the matching build method
 * and gives it a Params reader. The build methods share a cursor, x_ and y_, that each leaves
 * where the next piece starts, so the order of the list is the shape of the road. Errors gather in
 * Params while a piece builds and stop the run once it returns.
 */
#include "world/course/builder.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace zx::course {

using nlohmann::json;

float Params::Num(const char* key, float fallback) {
  // Noted as read even when absent or of the wrong type, so FailOnUnread complains only about keys
  // no getter asked for.
  read_.insert(key);
  if (!j_.contains(key)) return fallback;
  if (!j_[key].is_number()) {
    Fail(std::string("\"") + key + "\" must be a number");
    // The fallback lets the piece carry on with a usable number; the recorded error still rejects
    // the layout afterwards.
    return fallback;
  }
  return j_[key].get<float>();
}

float Params::Positive(const char* key, float fallback) {
  float v = Num(key, fallback);
  // Written as a negated test so that NaN fails as well as zero and negatives.
  if (!(v > 0)) Fail(std::string("\"") + key + "\" must be above 0");
  return v;
}

std::string Params::Str(const char* key, const std::string& fallback) {
  read_.insert(key);
  if (!j_.contains(key)) return fallback;
  if (!j_[key].is_string()) {
    Fail(std::string("\"") + key + "\" must be a string");
    return fallback;
  }
  return j_[key].get<std::string>();
}

// Asking counts as reading, so a key that is only tested for presence is accepted too.
bool Params::Has(const char* key) {
  read_.insert(key);
  return j_.contains(key);
}

void Params::Fail(const std::string& why) {
  // Only the first error is kept, as later ones may just follow from it.
  if (error_.empty()) error_ = where_ + ": " + why;
}

// Must run after the build method, since only then is read_ complete. A key read on just one
// branch is refused when the piece took another. "type" is exempt because Piece reads it without
// Params.
void Params::FailOnUnread() {
  for (auto it = j_.begin(); it != j_.end(); ++it) {
    if (it.key() != "type" && !read_.count(it.key())) Fail("\"" + it.key() + "\" is not a key this piece uses here");
  }
}

Status Builder::Run(const json& layout) {
  if (!layout.is_object()) return Status::Fail("a layout is an object with \"pieces\"");
  for (auto it = layout.begin(); it != layout.end(); ++it) {
    if (it.key() == "cruise") {
      return Status::Fail("\"cruise\": the driver takes its speeds from the pieces; remove the key");
    }
    if (it.key() != "flyThrough" && it.key() != "sky" && it.key() != "pieces") {
      return Status::Fail("\"" + it.key() + "\": unknown key (flyThrough, sky, pieces)");
    }
  }
  Params top(layout, "the layout");
  std::string sky = top.Str("sky", "midday");
  if (sky != "midday" && sky != "dusk") top.Fail("\"sky\" is midday or dusk");
  // Checked by hand before value() below, which throws when the stored type does not convert to
  // bool.
  if (layout.contains("flyThrough") && !layout["flyThrough"].is_boolean()) top.Fail("\"flyThrough\" must be true or false");
  if (!top.Error().empty()) return Status::Fail(top.Error());
  course.flyThrough = layout.value("flyThrough", false);
  course.dusk = sky == "dusk";
  if (!layout.contains("pieces") || !layout["pieces"].is_array() || layout["pieces"].empty()) {
    return Status::Fail("a layout needs a non-empty \"pieces\" list");
  }
  BeginStrip(true);
  course.startX = 6;
  course.startY = 0;
  // Starts far behind the car's start at x = 6, so the full-speed drive line already applies there
  // before any piece adds its own.
  AddLine(-1000, kFullSpeed, Manoeuvre::Drive);
  const json& pieces = layout["pieces"];
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (Status s = Piece(pieces[i], i); !s) return s;
  }
  // Tested before Finish() so that a course without an end is never completed.
  if (course.finishX <= 0) return Status::Fail("the layout has no \"finish\" piece");
  Finish();
  return Status::Ok();
}

namespace {

// How the pieces before and after a piece see it: a kicker's launch lasts until its gap over
// the pieces that keep it, and a gap's far edge lasts for a piece that may stand on it.
struct PieceType {
  std::string_view name;
  void (Builder::*build)(Params&);
  bool keepsLaunch = false;
  bool onGapEdge = false;
};

}  // namespace

Status Builder::Piece(const json& piece, size_t index) {
  std::string where = "piece " + std::to_string(index);
  if (!piece.is_object() || !piece.contains("type") || !piece["type"].is_string()) {
    return Status::Fail(where + ": needs a \"type\"");
  }
  std::string type = piece["type"].get<std::string>();
  where += " (" + type + ")";
  // One line per piece type.
  static const PieceType table[] = {
      {"flat", &Builder::Flat},
      {"slope", &Builder::Slope},
      {"hill", &Builder::Hill},
      {"kicker", &Builder::Kicker},
      {"gap", &Builder::Gap, true},
      {"step", &Builder::Step},
      {"loop", &Builder::Loop},
      {"seesaw", &Builder::Seesaw},
      {"elevator", &Builder::Elevator},
      {"pile", &Builder::Pile, true},
      {"containers", &Builder::ContainerTrack},
      {"platform", &Builder::Platform},
      {"wall", &Builder::Wall},
      {"checkpoint", &Builder::Checkpoint, true},
      {"zone", &Builder::Zone, true},
      {"finish", &Builder::FinishPiece},
      {"tunnel", &Builder::Tunnel, false, true},
      {"ring", &Builder::Ring, false, true},
  };
  // Prop pieces are built elsewhere and skip the table, so the launch rule is applied here for
  // them; afterGap_ is left as it was.
  if (IsPropPiece(type)) {
    // A prop stood by the road leaves a kicker's launch for its gap; a road piece ends it.
    if (type != "prop") launched_ = false;
    return BuildPropPiece(piece, type, where, *this);
  }
  const PieceType* it =
      std::find_if(std::begin(table), std::end(table), [&](const PieceType& t) { return t.name == type; });
  if (it == std::end(table)) return Status::Fail(where + ": unknown piece type");
  Params p(piece, where);
  // Both flags are cleared before the build, so one that the build sets lasts into the next piece.
  // A checkpoint between kicker and gap keeps the launch, while a flat there ends it.
  if (!it->keepsLaunch) launched_ = false;
  if (!it->onGapEdge) afterGap_ = false;
  (this->*(it->build))(p);
  p.FailOnUnread();
  if (!p.Error().empty()) return Status::Fail(p.Error());
  return Status::Ok();
}

void Builder::Road(float length) {
  // The mark is taken before To extends the line, so Slabs gets the start of just this stretch.
  size_t m = Mark();
  To(x_ + length, y_);
  Slabs(m, "Untagged", Look::Road);
}

// Lays a sunken floor and moves the cursor to the far edge. From x 100, y 5 with length 20, depth
// 8 and rise 2, the floor lies at y -3 and the next piece starts at x 120, y 7. Depth counts from
// the near edge, before rise is added.
void Builder::Drop(float length, float depth, float rise, bool deadly) {
  float x0 = x_, bottom = y_ - depth;
  Dip(x0, x0 + length, bottom);
  // One metre longer at each end than the dip, so the floor reaches under both edges; the kill
  // volume is widened by the same 2 m.
  Slab({x0 - 1, bottom}, {x0 + length + 1, bottom}, "Untagged", Look::Sand);
  Vector3 kill{x0 + length * 0.5f, bottom + kKillDepth * 0.5f, 0};
  if (deadly) course.volumes.push_back({kill, {length + 2, kKillDepth, 30}, "outofbounds"});
  x_ = x0 + length;
  y_ += rise;
  // The far side is a separate strip, so the road line is not joined across the drop; it takes
  // over the fill setting of the strip before it.
  BeginStrip(strips_.back().fill);
}

}  // namespace zx::course
