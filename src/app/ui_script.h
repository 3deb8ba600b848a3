#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/actions.h"
#include "platform/math/vector.h"
#include "platform/scene/object.h"
#include "platform/storage/result.h"

namespace zx {
class World;
class Selectable;
}

namespace zx::app {

// A UI script drives the screens the way a player would, one command a line, in game time:
//   wait S | click LABEL | key ACTION | hold ACTION S | drag X1 Y1 X2 Y2 S | expect TEXT | shot FILE
// Drag points are in the 1920x1080 reference screen, x to the right and y down from the top left
// corner, as in a screenshot. A '#' at the start of a word starts a comment; "\#" is a '#'.
enum class ScriptCommand { Wait, Click, Key, Hold, Drag, Expect, Shot };

struct ScriptStep {
  int line = 0;
  ScriptCommand command = ScriptCommand::Wait;
  std::string text;  // click's label, expect's text, shot's file
  Action action = Action::Back;
  float seconds = 0;
  Vector2 from, to;  // drag
};

struct UiScript {
  std::string file;
  std::vector<ScriptStep> steps;
};

// A click or expect not met in time, or steps left when the run ended.
inline constexpr int kExitScriptFailed = 3;

// How long a click waits for its button and an expect for its text.
inline constexpr float kScriptPatience = 2.0f;

// Errors read "FILE:LINE: why".
Result<UiScript> ParseUiScript(std::string_view source, const std::string& file);
// Reads and parses the file, and checks that every shot can be written where it names.
Result<UiScript> LoadUiScript(const std::filesystem::path& file);

// Plays a script a frame at a time. The mouse presses and drags go through the UI system as the
// real mouse's would; key and hold press actions as the keyboard does.
class UiScriptRunner {
 public:
  // Writes the picture of the frame just drawn.
  using Shooter = std::function<Status(const std::filesystem::path&)>;
  explicit UiScriptRunner(UiScript script) : script_(std::move(script)) {}

  // Feeds this frame's input: after Input::BeginFrame, before the world's frame.
  void BeforeFrame(World& world);
  // After the frame is drawn: takes the picture a shot asked for.
  void AfterFrame(const Shooter& shoot);

  bool Finished() const { return next_ >= script_.steps.size(); }
  bool Failed() const { return failCode_ != 0; }
  // Done either way: the run can end.
  bool Over() const { return Finished() || Failed(); }
  const std::string& Error() const { return error_; }
  // The run's exit code once it ended with `runCode`: a failed or unfinished script is 3 (1 for a
  // picture that could not be written) unless a signal ended the run.
  int ExitCode(int runCode);

 private:
  enum class Phase { Start, Begun, Seeking, Pressed, Released, Holding, Dragging, DragDone, Shooting };
  void Run(World& world);
  bool Step(World& world, const ScriptStep& step);  // true when the step is done
  bool Click(World& world, const ScriptStep& step);
  bool Drag(const ScriptStep& step);
  void Fail(int code, const std::string& why);
  float Elapsed() const;

  UiScript script_;
  size_t next_ = 0;
  Phase phase_ = Phase::Start;
  float startedAt_ = 0;
  Vector2 pointer_;
  int sceneId_ = -1;
  bool freshScene_ = false;  // it came in at the end of the last frame: not laid out or drawn yet
  bool seenBefore_ = false;  // the button was found last frame at pointer_
  Ref<Selectable> pressed_;
  bool slipped_ = false;  // a press of this click came off its button before the release
  int failCode_ = 0;
  std::string error_;
};

}  // namespace zx::app
