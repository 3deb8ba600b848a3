#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/storage/result.h"
#include "world/course/course.h"

// Pieces that place the hazards, machines and pick-ups of the courses: a general "prop" piece
// that puts any of them by name at the pen, and pieces that also shape the road around a
// prop (a level crossing, a wagon train to drive through, a bascule bridge, a cable car ride,
// a lifting container).
namespace zx::course {

// What such a piece may do to the course being built.
class PieceSite {
 public:
  virtual ~PieceSite() = default;
  virtual Course& Built() = 0;
  // The pen: where the road ends so far.
  virtual float PenX() const = 0;
  virtual float PenY() const = 0;
  virtual float Cruise() const = 0;
  // Road on from the pen for `length` metres at its height.
  virtual void Road(float length) = 0;
  // No road for `length` metres: the ground drops to `depth` below the pen, with the kill
  // volume at the bottom when `deadly`; the road goes on `rise` metres higher than it stopped.
  virtual void Drop(float length, float depth, float rise, bool deadly) = 0;
  virtual void Line(float x, float speed, Manoeuvre what) = 0;
};

bool IsPropPiece(const std::string& type);

// Builds one piece; errors name `where` ("piece 3 (prop)") and the key at fault.
Status BuildPropPiece(const nlohmann::json& piece, const std::string& type, const std::string& where, PieceSite& site);

// The names the "prop" piece takes, in a stable order.
std::vector<std::string> PropNames();

}  // namespace zx::course
