/*
 * Turns a text script into a list of steps and plays them against the running game, a frame at a
 * time. Parsing stops at the first bad line with an error that names file and line. During play,
 * BeforeFrame feeds made-up input ahead of the world's frame and AfterFrame takes a requested
 * picture once it is drawn. Both work on next_, the current step, and phase_, which remembers
 * between frames how far that step has got. A failure sets failCode_, after which neither call
 * does more, and ExitCode turns the outcome into the run's exit code.
 */
#include "app/ui_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/cli.h"
#include "platform/input/input.h"
#include "platform/runtime/application.h"
#include "platform/storage/files.h"
#include "platform/storage/log.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_find.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace zx::app {

namespace {

constexpr float kReferenceWidth = 1920;
constexpr float kReferenceHeight = 1080;
// Game time is summed in frames of 1/60 s; a wait of 0.5 s must not take a 31st.
constexpr float kTimeSlack = 1e-3f;
// A button whose centre moved less than this (pixels) since the last frame is at rest.
constexpr float kRestDistance = 2;

// The cast is needed because std::isspace is undefined for negative values, which a plain char can
// hold for bytes above 127.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The line without its comment: a '#' that starts a word. "\#" stands for a '#'.
std::string WithoutComment(std::string_view line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    // The backslash is dropped and the '#' skipped, so it is never tested as a comment start:
    // "\#5" gives "#5". A '#' inside a word, as in "a#b", needs no backslash.
    if (c == '\\' && i + 1 < line.size() && line[i + 1] == '#') {
      out += '#';
      ++i;
      continue;
    }
    if (c == '#' && (i == 0 || IsSpace(line[i - 1]))) break;
    out += c;
  }
  return out;
}

// The words are views into s, so the text behind it must outlive them. Runs of spaces give no
// empty words.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !IsSpace(s[i])) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// The whole word must be the number: "2s" stops at the 's' and is refused, as is an empty word.
// from_chars also reads "inf" and "nan", which the isfinite test turns away.
bool ParseNumber(std::string_view s, float& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

std::string ActionList() {
  std::string out;
  for (Action a : AllActions()) out += (out.empty() ? "" : ", ") + std::string(ActionName(a));
  return out;
}

Result<Action> ParseAction(std::string_view word) {
  for (Action a : AllActions()) {
    if (Lower(ActionName(a)) == Lower(word)) return a;
  }
  return Result<Action>::Fail("unknown action '" + std::string(word) + "' (" + ActionList() + ")");
}

// One command, its words after the command word and the rest of the line as written.
Result<ScriptStep> ParseStep(const std::string& command, std::string_view rest) {
  using R = Result<ScriptStep>;
  std::vector<std::string_view> words = Words(rest);
  ScriptStep step;
  if (command == "wait") {
    step.command = ScriptCommand::Wait;
    if (words.size() != 1 || !ParseNumber(words[0], step.seconds) || step.seconds < 0) {
      return R::Fail("wait needs one number of seconds, 0 or more");
    }
    return step;
  }
  if (command == "click" || command == "expect" || command == "shot") {
    step.command = command == "click" ? ScriptCommand::Click : command == "expect" ? ScriptCommand::Expect : ScriptCommand::Shot;
    // These commands take the rest of the line whole, so labels, texts and file names may hold
    // spaces without quotes.
    step.text = std::string(rest);
    if (!step.text.empty()) return step;
    if (command == "click") return R::Fail("click needs the shown text or object name of a button");
    if (command == "expect") return R::Fail("expect needs the text to look for");
    return R::Fail("shot needs a file name");
  }
  if (command == "key" || command == "hold") {
    bool hold = command == "hold";
    step.command = hold ? ScriptCommand::Hold : ScriptCommand::Key;
    size_t wanted = hold ? 2 : 1;
    std::string usage = hold ? "hold needs an action and a number of seconds above 0" : "key needs one action";
    // The count is checked before words[0] and words[1] are read.
    if (words.size() != wanted) return R::Fail(usage + " (" + ActionList() + ")");
    auto action = ParseAction(words[0]);
    if (!action) return R::Fail(action.error());
    step.action = action.value();
    if (hold && (!ParseNumber(words[1], step.seconds) || step.seconds <= 0)) return R::Fail(usage);
    return step;
  }
  if (command == "drag") {
    step.command = ScriptCommand::Drag;
    float v[5] = {};
    bool numbers = words.size() == 5;
    // A wrong word count or a bad number ends the loop, so words[i] is never read past the end.
    for (size_t i = 0; numbers && i < 5; ++i) numbers = ParseNumber(words[i], v[i]);
    if (!numbers) return R::Fail("drag needs X1 Y1 X2 Y2 and the seconds it takes");
    // i picks an x and i + 1 its y, so the points checked are (v[0], v[1]) and (v[2], v[3]). The
    // screen's edges count as inside.
    for (int i : {0, 2}) {
      if (v[i] < 0 || v[i] > kReferenceWidth || v[i + 1] < 0 || v[i + 1] > kReferenceHeight) {
        return R::Fail("drag points must lie in the 1920x1080 screen: x 0 to 1920, y 0 to 1080");
      }
    }
    // Drag divides by these seconds, so 0 must not get through.
    if (v[4] <= 0) return R::Fail("drag needs a number of seconds above 0");
    step.from = {v[0], v[1]};
    step.to = {v[2], v[3]};
    step.seconds = v[4];
    return step;
  }
  return R::Fail("unknown command '" + command + "' (wait, click, key, hold, drag, expect, shot)");
}

// Written as a JSON string, so a line break or quote in a shown text appears as an escape and the
// message stays on one line.
std::string Quote(const std::string& s) { return nlohmann::json(s).dump(); }

// What the screen shows, for a step that did not find what it looked for.
std::string ScreenSummary(World& world) {
  std::string buttons;
  for (const ShownButton& b : VisibleButtons(world)) {
    std::string shown = b.texts.empty() ? b.name : Quote(b.Label()) + " (" + b.name + ")";
    // At most one remark is added, the first that applies: disabled, then covered, then still
    // moving.
    if (!b.enabled) shown += " disabled";
    if (b.enabled && b.covered) shown += " covered";
    if (b.enabled && !b.covered && b.settling) shown += " still moving";
    buttons += (buttons.empty() ? "" : ", ") + shown;
  }
  std::string texts;
  for (const ShownText& t : VisibleTexts(world)) texts += (texts.empty() ? "" : ", ") + Quote(t.value);
  return "; visible buttons: " + (buttons.empty() ? std::string("none") : buttons) +
         "; visible texts: " + (texts.empty() ? std::string("none") : texts);
}

// A point of the 1920x1080 reference screen (origin top left) in screen pixels (origin bottom left).
Vector2 ToScreen(Vector2 reference) {
  Vector2 screen = Canvas::ScreenSize();
  // Each axis scales by itself and y is turned over. On a 960x540 screen the reference point (480,
  // 270) becomes (240, 405), as (1080 - 270) * 540 / 1080 = 405.
  return {reference.x * screen.x / kReferenceWidth, (kReferenceHeight - reference.y) * screen.y / kReferenceHeight};
}

std::string Seconds(float s) {
  // to_string writes six decimals: "0.500000" is cut to "0.5", and "10.000000" to "10." and then
  // "10". The dot keeps the trimming away from the zeros before it.
  std::string out = std::to_string(s);
  out.erase(out.find_last_not_of('0') + 1);
  if (out.back() == '.') out.pop_back();
  return out;
}

}  // namespace

Result<UiScript> ParseUiScript(std::string_view source, const std::string& file) {
  UiScript script{file, {}};
  int number = 0;
  while (!source.empty()) {
    size_t end = source.find('\n');
    std::string_view raw = source.substr(0, end);
    // Without a newline end is npos, and npos + 1 would wrap to 0, remove nothing and loop
    // forever; hence the separate case for the last line.
    source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
    // Counted before blank and comment lines are skipped, so errors give the line as an editor
    // shows it.
    ++number;
    // text and the pieces cut from it are views into this string, so it has to live until the step
    // is parsed.
    std::string line = WithoutComment(raw);
    std::string_view text = Trim(line);
    if (text.empty()) continue;
    size_t space = 0;
    while (space < text.size() && !IsSpace(text[space])) ++space;
    // Only the command word is lowered; labels, texts and file names keep their case.
    auto step = ParseStep(Lower(text.substr(0, space)), Trim(text.substr(space)));
    if (!step) return Result<UiScript>::Fail(file + ":" + std::to_string(number) + ": " + step.error());
    step.value().line = number;
    script.steps.push_back(step.take());
  }
  return script;
}

Result<UiScript> LoadUiScript(const std::filesystem::path& file) {
  auto text = files::ReadAll(file);
  if (!text) return Result<UiScript>::Fail("--ui-script: " + text.error());
  auto script = ParseUiScript(text.value(), file.string());
  if (!script) return script;
  for (const ScriptStep& step : script.value().steps) {
    // Shots are checked at load, so a bad file name is reported before any step has played.
    if (step.command != ScriptCommand::Shot) continue;
    std::string where = file.string() + ":" + std::to_string(step.line) + ": shot";
    if (Status s = CheckOutputFile(where, step.text); !s) return Result<UiScript>::Fail(s.error());
  }
  return script;
}

float UiScriptRunner::Elapsed() const { return Time::UnscaledNow() - startedAt_; }

// next_ must be on a real step, because the message takes its line from there. It stays on that
// step afterwards.
void UiScriptRunner::Fail(int code, const std::string& why) {
  const ScriptStep& step = script_.steps[next_];
  failCode_ = code;
  error_ = script_.file + ":" + std::to_string(step.line) + ": " + why;
  log::Error(error_);
}

void UiScriptRunner::BeforeFrame(World& world) {
  // A scene shows what a player sees only once a frame has started it, laid it out and drawn it.
  freshScene_ = world.CurrentSceneId() != sceneId_;
  // Stored so the mark clears on the next frame unless the scene changes again. While it is set,
  // click and expect find nothing, though their patience keeps running.
  sceneId_ = world.CurrentSceneId();
  // Steps that are done at once let the next one start in the same frame.
  while (!Over() && phase_ != Phase::Shooting) {
    const ScriptStep& step = script_.steps[next_];
    if (phase_ == Phase::Start) {
      startedAt_ = Time::UnscaledNow();
      phase_ = Phase::Begun;
      log::Debug(script_.file + ":" + std::to_string(step.line) + ": starts at " + Seconds(startedAt_) + " s");
    }
    // False means the step needs another frame or has failed; next_ stays where it is in both
    // cases.
    if (!Step(world, step)) return;
    ++next_;
    // Back at Start, the next step stamps its own start time, so no step uses up another's
    // seconds.
    phase_ = Phase::Start;
  }
}

void UiScriptRunner::AfterFrame(const Shooter& shoot) {
  if (Over() || phase_ != Phase::Shooting) return;
  const std::string& file = script_.steps[next_].text;
  if (Status s = shoot(file); !s) {
    Fail(kExitFailure, "shot " + file + ": " + s.error());
    return;
  }
  // Moving on here rather than in BeforeFrame keeps the next step's input out of the frame being
  // pictured.
  ++next_;
  phase_ = Phase::Start;
}

bool UiScriptRunner::Step(World& world, const ScriptStep& step) {
  // After a press ends, the next step waits a frame so it sees what the press did.
  if (phase_ == Phase::Released) return true;
  switch (step.command) {
    // A wait of 0 is done at once, and the loop in BeforeFrame goes on to the next step in the
    // same frame.
    case ScriptCommand::Wait: return Elapsed() >= step.seconds - kTimeSlack;
    case ScriptCommand::Key:
    case ScriptCommand::Hold: {
      if (phase_ == Phase::Begun) {
        Input::SetAction(step.action, true, PressSource::Script);
        phase_ = Phase::Holding;
        return false;
      }
      // Press and release fall in different frames, so the world runs at least one frame with the
      // action down. A key releases on the call after its press; a hold first waits out its
      // seconds.
      if (step.command == ScriptCommand::Hold && Elapsed() < step.seconds - kTimeSlack) return false;
      Input::SetAction(step.action, false, PressSource::Script);
      phase_ = Phase::Released;
      return false;
    }
    case ScriptCommand::Click: return Click(world, step);
    case ScriptCommand::Drag: return Drag(step);
    case ScriptCommand::Expect: {
      std::vector<ShownText> texts = freshScene_ ? std::vector<ShownText>{} : VisibleTexts(world);
      // Any part of a text will do, with case respected: "Lap" is found in "Lap 2" but not in "LAP
      // 2".
      bool found = std::any_of(texts.begin(), texts.end(),
                               [&](const ShownText& t) { return t.value.find(step.text) != std::string::npos; });
      if (found) return true;
      // Tested after the search, so a text that turns up in the very frame the patience ends still
      // passes.
      if (Elapsed() >= kScriptPatience) {
        Fail(kExitScriptFailed, "expect " + step.text + ": no visible text contains " + Quote(step.text) + " within " +
                                    Seconds(kScriptPatience) + " s" + ScreenSummary(world));
      }
      return false;
    }
    case ScriptCommand::Shot: phase_ = Phase::Shooting; return false;
  }
  return false;
}

// Spreads a click over frames: find the button at rest, press it, release it a frame later. It
// returns false throughout; Step reports the click done on the call after phase_ becomes Released.
bool UiScriptRunner::Click(World& world, const ScriptStep& step) {
  if (phase_ == Phase::Pressed) {
    Input::SetMousePosition(pointer_);
    Input::SetMouseButton(0, false);
    // A button that moved off the pointer takes no click from this release: press it again.
    const UiSystem* system = world.FindSystem<UiSystem>();
    Selectable* widget = pressed_.Get();
    // The release counts only if the pressed widget still exists, is what the pointer would hit
    // and can be used.
    if (widget && system && system->PressTarget(pointer_) == widget && widget->Interactive()) {
      phase_ = Phase::Released;
      return false;
    }
    log::Debug(script_.file + ":" + std::to_string(step.line) + ": the button left the pointer; pressing again");
    // Not a failure yet: the search starts again under the same start time, so repeated slips
    // still run out of patience. The flag only adds a hint to that message.
    slipped_ = true;
    phase_ = Phase::Seeking;
    seenBefore_ = false;
    return false;
  }
  if (phase_ == Phase::Begun) {
    phase_ = Phase::Seeking;
    seenBefore_ = false;
    slipped_ = false;
  }
  // Pressed only once it is at rest: a button sliding in could leave the pointer before the release.
  if (auto button = freshScene_ ? std::nullopt : FindButton(world, step.text)) {
    Vector2 centre = button->Centre();
    // Compares this frame's centre with the last one, held in pointer_. From (100, 50) to (101,
    // 50) is 1 pixel, so it presses at (100, 50); a move to (110, 50) is stored and compared again
    // next frame.
    if (seenBefore_ && (centre - pointer_).Magnitude() <= kRestDistance) {
      log::Debug(script_.file + ":" + std::to_string(step.line) + ": presses " + button->name + " at " +
                 std::to_string(static_cast<int>(pointer_.x)) + ", " + std::to_string(static_cast<int>(pointer_.y)));
      Input::SetMousePosition(pointer_);
      Input::SetMouseButton(0, true);
      pressed_ = button->widget;
      phase_ = Phase::Pressed;
      return false;
    }
    pointer_ = centre;
    seenBefore_ = true;
  } else {
    // A frame without the button breaks the pair, so it must be seen twice again before a press.
    seenBefore_ = false;
  }
  // Also reached when the button is found but keeps moving, so one that never rests fails as well.
  if (Elapsed() >= kScriptPatience) {
    std::string slip = slipped_ ? " (a press came off it before the release)" : "";
    Fail(kExitScriptFailed, "click " + step.text + ": no visible, enabled button shows or is named " + Quote(step.text) +
                                " within " + Seconds(kScriptPatience) + " s" + slip + ScreenSummary(world));
  }
  return false;
}

bool UiScriptRunner::Drag(const ScriptStep& step) {
  Vector2 from = ToScreen(step.from), to = ToScreen(step.to);
  // The press comes at the starting point before any movement, so the drag takes hold of what lies
  // there.
  if (phase_ == Phase::Begun) {
    Input::SetMousePosition(from);
    Input::SetMouseButton(0, true);
    phase_ = Phase::Dragging;
    return false;
  }
  if (phase_ == Phase::DragDone) {
    Input::SetMouseButton(0, false);
    phase_ = Phase::Released;
    return false;
  }
  float t = std::min(1.0f, Elapsed() / step.seconds);
  // In a drag of 1 s the pointer is a quarter of the way at 0.25 s. Within the slack of the end t
  // snaps to 1, so rounding costs no extra frame and the pointer lands exactly on the end point.
  if (Elapsed() >= step.seconds - kTimeSlack) t = 1;
  Input::SetMousePosition(from + (to - from) * t);
  // The pointer rests at the end for a frame before it lets go, so the last move is a drag too.
  if (t >= 1) phase_ = Phase::DragDone;
  return false;
}

// Meant for after the run: a script with steps left is marked failed here, so Error() then has a
// reason too. An ending by signal keeps its own code, whatever the script did.
int UiScriptRunner::ExitCode(int runCode) {
  if (runCode == kExitInterrupted || runCode == kExitTerminated) return runCode;
  if (Failed()) return failCode_;
  if (Finished()) return runCode;
  // The step in progress counts as left: with 5 steps and next_ at 3, the message says 2.
  size_t left = script_.steps.size() - next_;
  Fail(kExitScriptFailed, "the run ended before the script did: " + std::to_string(left) +
                              (left == 1 ? " step" : " steps") + " left, from this line on");
  return failCode_;
}

}  // namespace zx::app
