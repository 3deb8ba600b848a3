/*
 * Tests UI scripts in two halves: the parser, which turns text into numbered steps or an error
 * that names the line, and the runner, which carries the steps out on a live screen. The fixture
 * plays the part of the game loop with frames of a fixed 1/60 s, so waits can be checked to the
 * frame. In each frame the script acts before the world runs and takes its shots after. Time and
 * Input are static state, so they are reset for each runner test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/ui_script.h"
#include "platform/input/input.h"
#include "platform/runtime/application.h"
#include "platform/time/time.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"
#include "support/test_support.h"

namespace zx::app {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(UiScriptParser, ReadsEveryCommandAroundCommentsAndBlankLines) {
  auto r = ParseUiScript(
      "# the first level, then its result\r\n"
      "\n"
      "   WAIT 1.5   # case does not matter\r\n"
      "click Skip  Level\n"
      "key Back\n"
      "hold flipforward 0.25\n"
      "drag 0 1080 1920 0 0.5\n"
      "expect Level #1 \\#2  # only the first '#' after a space is a comment\n"
      "expect 30/35\n"
      "shot out/menu shot.png\n",
      "t.txt");
  ASSERT_TRUE(r) << r.error();
  const auto& s = r.value().steps;
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(s[0].command, ScriptCommand::Wait);
  EXPECT_FLOAT_EQ(s[0].seconds, 1.5f);
  EXPECT_EQ(s[0].line, 3);
  EXPECT_EQ(s[1].command, ScriptCommand::Click);
  EXPECT_EQ(s[1].text, "Skip  Level");
  EXPECT_EQ(s[2].command, ScriptCommand::Key);
  EXPECT_EQ(s[2].action, Action::Back);
  EXPECT_EQ(s[3].command, ScriptCommand::Hold);
  EXPECT_EQ(s[3].action, Action::FlipForward);
  EXPECT_FLOAT_EQ(s[3].seconds, 0.25f);
  EXPECT_EQ(s[4].command, ScriptCommand::Drag);
  EXPECT_EQ(s[4].from, (Vector2{0, 1080}));
  EXPECT_EQ(s[4].to, (Vector2{1920, 0}));
  EXPECT_FLOAT_EQ(s[4].seconds, 0.5f);
  // The '#' of #1 follows a space and starts a comment, which takes the rest of the line with it,
  // the escaped '#' included.
  EXPECT_EQ(s[5].text, "Level");
  EXPECT_EQ(s[6].text, "30/35");
  EXPECT_EQ(s[7].command, ScriptCommand::Shot);
  EXPECT_EQ(s[7].text, "out/menu shot.png");
  EXPECT_EQ(s[7].line, 10);
  // A backslash keeps a '#' after a space as text, and is itself dropped.
  auto escaped = ParseUiScript("expect Level \\#1", "t.txt");
  ASSERT_TRUE(escaped) << escaped.error();
  EXPECT_EQ(escaped.value().steps[0].text, "Level #1");
  auto empty = ParseUiScript("# nothing to do\n\n", "t.txt");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty.value().steps.empty());
}

TEST(UiScriptParser, EveryBadLineIsNamedWithItsNumberAndWhy) {
  struct Case {
    const char* source;
    const char* error;
  };
  const Case cases[] = {
      {"jump 3", "t.txt:1: unknown command 'jump' (wait, click"},
      {"wait 1\n\n  wait", "t.txt:3: wait needs one number of seconds"},
      {"wait -1", "t.txt:1: wait needs one number of seconds, 0 or more"},
      {"wait soon", "t.txt:1: wait needs one number"},
      {"wait 1 2", "t.txt:1: wait needs one number"},
      {"wait 1s", "t.txt:1: wait needs one number"},
      {"wait nan", "t.txt:1: wait needs one number"},
      {"wait inf", "t.txt:1: wait needs one number"},
      {"click", "t.txt:1: click needs the shown text or object name of a button"},
      {"click   # a comment is no label", "t.txt:1: click needs"},
      {"key", "t.txt:1: key needs one action (gas, brake, flipForward"},
      {"key gas brake", "t.txt:1: key needs one action"},
      {"key jump", "t.txt:1: unknown action 'jump' (gas, brake"},
      {"hold gas", "t.txt:1: hold needs an action and a number of seconds above 0"},
      {"hold gas 0", "t.txt:1: hold needs an action and a number of seconds above 0"},
      {"hold gas -2", "t.txt:1: hold needs"},
      {"hold gas long", "t.txt:1: hold needs"},
      {"hold warp 1", "t.txt:1: unknown action 'warp'"},
      {"drag 0 0 100", "t.txt:1: drag needs X1 Y1 X2 Y2 and the seconds it takes"},
      {"drag 0 0 100 100 1 2", "t.txt:1: drag needs X1 Y1 X2 Y2"},
      {"drag a b c d e", "t.txt:1: drag needs X1 Y1 X2 Y2"},
      {"drag 0 0 2000 100 1", "t.txt:1: drag points must lie in the 1920x1080 screen"},
      {"drag 0 -1 100 100 1", "t.txt:1: drag points must lie"},
      {"drag 0 0 100 1081 1", "t.txt:1: drag points must lie"},
      {"drag 0 0 100 100 0", "t.txt:1: drag needs a number of seconds above 0"},
      {"expect", "t.txt:1: expect needs the text to look for"},
      {"shot", "t.txt:1: shot needs a file name"},
      {"shot #", "t.txt:1: shot needs a file name"},
  };
  for (const Case& c : cases) {
    auto r = ParseUiScript(c.source, "t.txt");
    ASSERT_FALSE(r) << c.source;
    EXPECT_TRUE(Has(r.error(), c.error)) << c.source << "\n  got: " << r.error();
  }
}

TEST(UiScriptParser, LoadingChecksTheFileAndEveryShotBeforeTheRun) {
  test::TempDir dir;
  auto missing = LoadUiScript(dir.path() / "none.txt");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(Has(missing.error(), "--ui-script: " + (dir.path() / "none.txt").string())) << missing.error();
  EXPECT_FALSE(LoadUiScript(dir.path()));  // a folder
  auto script = dir.path() / "s.txt";
  std::string shots = "shot " + (dir.path() / "fine.png").string() + "\nshot " + (dir.path() / "no/x.png").string();
  test::WriteFile(script, shots);
  auto r = LoadUiScript(script);
  ASSERT_FALSE(r);
  EXPECT_TRUE(Has(r.error(), script.string() + ":2: shot " + (dir.path() / "no/x.png").string() + ": the folder"))
      << r.error();
  test::WriteFile(script, "wait 1\nbogus\n");
  EXPECT_TRUE(Has(LoadUiScript(script).error(), script.string() + ":2: unknown command")) << LoadUiScript(script).error();
}

// A 1280x720 screen with widgets made in code, and the script run a frame at a time the way
// the game loop runs it.
class UiScriptRun : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Input::Reset();
    // This screen is two thirds of the 1920x1080 that drag points are given in (1280 / 1920), so
    // the runner has to scale them to hit a widget.
    Canvas::SetScreenSize({1280, 720});
    world.GetSystem<UiSystem>();
    canvas = world.CreateObject("Canvas");
    auto* rt = canvas->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    canvas->AddComponent<Canvas>();
  }
  void TearDown() override { Input::Reset(); }

  GameObject* Widget(const char* name, GameObject* parent, Vector2 size, Vector2 pos) {
    GameObject* g = world.CreateObject(name, &parent->transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return g;
  }
  Text* Label(GameObject* parent, const char* words) {
    auto* t = Widget("Label", parent, {300, 100}, {0, 0})->AddComponent<Text>();
    t->text = words;
    // The label lies over its button, and as a raycast target it would be hit in front of it.
    t->raycastTarget = false;
    return t;
  }
  Button* MakeButton(const char* name, const char* words, Vector2 pos, int* clicks) {
    GameObject* g = Widget(name, canvas, {300, 100}, pos);
    g->AddComponent<Image>();
    auto* b = g->AddComponent<Button>();
    Label(g, words);
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  void Start(const std::string& source) {
    auto parsed = ParseUiScript(source, "t.txt");
    // An ASSERT in a helper leaves only the helper: when a script does not parse, the test itself
    // goes on with the former runner, or with none.
    ASSERT_TRUE(parsed) << parsed.error();
    runner = std::make_unique<UiScriptRunner>(parsed.take());
  }
  // One frame of the game loop; `during` sees the input the world is about to get.
  void Frame() {
    // BeginFrame comes first so that what the script presses belongs to the new frame, and shots
    // come last so that they take the frame just drawn. The counter goes up at the very end, so
    // `during` and the shooter both read the index of the current frame, starting at 0.
    Input::BeginFrame();
    runner->BeforeFrame(world);
    if (during) during();
    world.Frame(kFrame);
    runner->AfterFrame(shoot);
    ++frames;
  }
  // Frames until the script is over; false when it is not over by `limit`.
  bool RunToEnd(int limit = 600) {
    while (!runner->Over() && frames < limit) Frame();
    // The limit is compared with the running frame count, so a test that starts a second script
    // sets frames to 0 first, or that script would have fewer frames left.
    return runner->Over();
  }
  float Seconds() const { return static_cast<float>(frames) * kFrame; }

  World world;
  GameObject* canvas = nullptr;
  std::unique_ptr<UiScriptRunner> runner;
  std::function<void()> during;
  UiScriptRunner::Shooter shoot = [](const std::filesystem::path&) { return Status::Ok(); };
  int frames = 0;
};

TEST_F(UiScriptRun, AClickPressesTheTopmostMatchingButtonOnceThroughThePointer) {
  int under = 0, top = 0, other = 0;
  MakeButton("Under", "RETRY", {0, 0}, &under);
  GameObject* dialog = world.CreateObject("Dialog");
  auto* rt = dialog->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  // This canvas is sorted above the first, so its Retry counts as topmost although the two buttons
  // do not overlap: one spans x -150 to 150, the other 250 to 550. Both match the lower-case
  // "retry", which leaves the choice to the sorting.
  dialog->AddComponent<Canvas>()->sortOrder = 5;
  GameObject* g = Widget("Top", dialog, {300, 100}, {400, 0});
  g->AddComponent<Image>();
  g->AddComponent<Button>()->onClick.AddListener([&] { ++top; });
  Label(g, "Retry");
  MakeButton("Other", "NEXT", {0, -300}, &other);
  Start("click retry\nclick Other\n");
  ASSERT_TRUE(RunToEnd());
  EXPECT_FALSE(runner->Failed()) << runner->Error();
  EXPECT_EQ(top, 1);
  EXPECT_EQ(under, 0);
  EXPECT_EQ(other, 1) << "found by its object name";
  EXPECT_LT(frames, 12);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(UiScriptRun, AClickWaitsForItsButtonToArriveAndComeToRest) {
  int clicks = 0;
  Button* go = MakeButton("Go", "GO", {-900, 0}, &clicks);
  go->gameObject().SetActive(false);
  float clickedAt = -1;
  go->onClick.AddListener([&] { clickedAt = Seconds(); });
  // Shown at 0.5 s, then it slides in fast until 1 s: a press while it moves could slip off it.
  during = [&] {
    auto* rt = go->GetComponent<RectTransform>();
    if (frames == 30) go->gameObject().SetActive(true);
    // Moves 30 units a frame: frame 30 puts the button at -870 and frame 59 at 0, so it is at rest
    // from frame 60, which is 1.0 s.
    if (frames >= 30 && frames < 60) rt->SetAnchoredPosition({-900 + 30.0f * static_cast<float>(frames - 29), 0});
  };
  Start("click go\n");
  ASSERT_TRUE(RunToEnd());
  EXPECT_FALSE(runner->Failed()) << runner->Error();
  EXPECT_EQ(clicks, 1);
  EXPECT_GE(clickedAt, 1.0f);
  EXPECT_LT(clickedAt, 1.1f);
}

// Pause menus stagger their buttons: one waits still for its turn, then slides in.
TEST_F(UiScriptRun, AClickWaitsOutADelayedSlideAndPressesAgainWhenAButtonSlipsAway) {
  int clicks = 0, presses = 0;
  Button* late = MakeButton("Late", "LATE", {0, 0}, &clicks);
  late->onPress.AddListener([&] { ++presses; });
  late->GetComponent<RectTransform>()->SetAnchoredPosition({600, 0});
  // The slide begins after 0.3 s and takes 0.35 s, so it ends at 0.65 s. Until it begins the
  // button stands still, so a check for movement alone would press too early.
  Tween::MoveTo(&late->gameObject(), TweenArgs{}.Position({0, 0, 0}).IsLocal().Time(0.35f).Delay(0.3f).IgnoreTimeScale());
  Start("click late\n");
  ASSERT_TRUE(RunToEnd());
  EXPECT_FALSE(runner->Failed()) << runner->Error();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(presses, 1);
  EXPECT_GE(Seconds(), 0.65f);

  // Moved by code, not a tween, between the press and the release: that release clicks nothing.
  int moved = 0, pressesB = 0;
  Button* jumpy = MakeButton("Jumpy", "JUMPY", {0, -300}, &moved);
  jumpy->onPress.AddListener([&] {
    // Only the first press moves the button, 600 units to the left. The release then misses it,
    // and a second press is needed for the one click.
    if (++pressesB == 1) jumpy->GetComponent<RectTransform>()->SetAnchoredPosition({-600, -300});
  });
  frames = 0;
  Start("click jumpy\n");
  ASSERT_TRUE(RunToEnd());
  EXPECT_FALSE(runner->Failed()) << runner->Error();
  EXPECT_EQ(pressesB, 2);
  EXPECT_EQ(moved, 1);
}

TEST_F(UiScriptRun, AClickOrExpectNotMetInTwoSecondsFailsListingTheScreen) {
  int clicks = 0;
  MakeButton("Play", "PLAY", {0, 0}, &clicks)->interactable = false;
  Label(canvas, "Line one\nline two")->Rect()->SetAnchoredPosition({0, 300});
  struct Case {
    const char* script;
    const char* error;
  };
  // The label holds "line two" with a small l, so the second row also shows that expect compares
  // case, unlike click.
  const Case cases[] = {
      {"wait 0.5\nclick play", "t.txt:2: click play: no visible, enabled button shows or is named \"play\" within 2 s"},
      {"expect Line two", "t.txt:1: expect Line two: no visible text contains \"Line two\" within 2 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    frames = 0;
    Time::Reset();
    Start(c.script);
    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(runner->Failed());
    EXPECT_TRUE(Has(runner->Error(), c.error)) << runner->Error();
    EXPECT_TRUE(Has(runner->Error(), "visible buttons: \"PLAY\" (Play) disabled")) << runner->Error();
    EXPECT_TRUE(Has(runner->Error(), "visible texts: \"PLAY\", \"Line one\\nline two\"")) << runner->Error();
    EXPECT_EQ(runner->ExitCode(kExitOk), kExitScriptFailed);
    // The first script spends 0.5 s on its own wait before the click begins to look. That part is
    // taken off, so both rows measure the same patience.
    float waited = Seconds() - (Has(c.script, "wait") ? 0.5f : 0.0f);
    EXPECT_NEAR(waited, kScriptPatience, 2 * kFrame);
  }
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiScriptRun, ExpectPassesOnceTheTextShowsWithinTheWait) {
  Text* label = Label(canvas, "Loading");
  during = [&] {
    if (frames == 90) label->text = "30/35 stars";
  };
  Start("expect Loading\nexpect 30/35\n");
  ASSERT_TRUE(RunToEnd());
  EXPECT_FALSE(runner->Failed()) << runner->Error();
  // The text changes during frame 90, counted from 0, and the second step passes in frame 91,
  // which makes 92 frames run.
  EXPECT_EQ(frames, 92);
}

// A scene loaded at the end of a frame has not been started, laid out or drawn by the next one.
TEST_F(UiScriptRun, ANewSceneIsNotLookedAtBeforeItsFirstFrame) {
  Text* early = nullptr;
  during = [&] {
    // The label appears in frame 10 and is hidden in frame 11, after the script has had its turn.
    // The start of frame 11 is therefore the one moment when it could be found, and a pass there
    // would mean that the scene was judged before its first frame.
    if (frames == 10) {
      world.SetCurrentSceneId(world.CurrentSceneId() + 1);
      early = Label(canvas, "where the file put it");
    }
    if (frames == 11) early->SetEnabled(false);  // as a Start that hides it would
  };
  Start("expect where the file put it\n");
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(runner->Failed());
}

TEST_F(UiScriptRun, KeysHoldForOneFrameAndHoldsForTheirSecondsOfGameTime) {
  int nitroFrames = 0, backFrames = 0, backDowns = 0;
  during = [&] {
    // Frames held and frames newly pressed are counted apart: a key that stayed down too long
    // would raise backFrames but not backDowns.
    nitroFrames += Input::GetAction(Action::Nitro);
    backFrames += Input::GetAction(Action::Back);
    backDowns += Input::GetActionDown(Action::Back);
  };
  Start("key back\nwait 0.5\nhold nitro 0.5\n");
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(backFrames, 1);
  EXPECT_EQ(backDowns, 1);
  EXPECT_EQ(nitroFrames, 30);
  EXPECT_FALSE(Input::GetAction(Action::Nitro));
  // key: 2 frames (down, up), wait 0.5 s: 30, hold: 30 and the release, each press a frame to land.
  EXPECT_EQ(frames, 2 + 30 + 31 + 1);
}

TEST_F(UiScriptRun, ADragMovesThePointerAcrossTheReferenceScreenOverItsSeconds) {
  // A slider across the upper part of the screen: 960 units wide, its centre 200 units below the top.
  GameObject* g = Widget("Volume", canvas, {960, 80}, {0, 540 - 200});
  g->AddComponent<Image>();
  auto* slider = g->AddComponent<Slider>();
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // The slider spans x 480 to 1440, so the drag starts at (576 - 480) / 960 = 0.1 and ends at
  // (1200 - 480) / 960 = 0.75. Its y of 200 is the slider's centre line.
  Start("drag 576 200 1200 200 0.5\n");
  ASSERT_TRUE(RunToEnd());
  EXPECT_FALSE(runner->Failed()) << runner->Error();
  ASSERT_FALSE(seen.empty()) << "the pointer missed the slider";
  EXPECT_NEAR(seen.front(), 0.1f, 0.02f);
  EXPECT_NEAR(slider->value, 0.75f, 0.02f);
  // Half a second is 30 frames, so a pointer that moves in each of them changes the value well
  // over 20 times, while a jump from end to end would change it once or twice.
  EXPECT_GT(seen.size(), 20u) << "it moved in steps over half a second";
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(UiScriptRun, ShotsTakeTheDrawnFrameInOrderAndAFailedOneStopsTheScript) {
  std::vector<std::string> taken;
  shoot = [&](const std::filesystem::path& file) {
    taken.push_back(file.string() + "@" + std::to_string(frames));
    return file == "bad.png" ? Status::Fail("disk full") : Status::Ok();
  };
  Start("shot a.png\nwait 0.1\nshot b.png\nshot bad.png\nwait 5\n");
  ASSERT_TRUE(RunToEnd());
  // The first shot falls in frame 0, the wait of 0.1 s takes frames 1 to 6, and the other two
  // shots follow in frames 7 and 8. The last wait is not reached.
  EXPECT_EQ(taken, (std::vector<std::string>{"a.png@0", "b.png@7", "bad.png@8"}));
  ASSERT_TRUE(runner->Failed());
  EXPECT_TRUE(Has(runner->Error(), "t.txt:4: shot bad.png: disk full")) << runner->Error();
  // A shot that cannot be saved gives the general failure code, not the one for a click or expect
  // that was not met.
  EXPECT_EQ(runner->ExitCode(kExitOk), kExitFailure);
}

TEST_F(UiScriptRun, ARunThatEndsFirstLeavesTheRestOfTheScriptAsAnError) {
  struct Case {
    int frames;      // the run's own end
    int runCode;
    int exitCode;
    const char* error;  // empty: none
  };
  // The three waits end after 15, 60 and 120 frames. At 20 frames the second is running and two
  // steps are left, at 70 only the third is left, and at 200 the script is over. An interrupted or
  // terminated run keeps its own code and reports no script error, and a failed run keeps its code
  // after a finished script.
  const Case cases[] = {
      {20, kExitOk, kExitScriptFailed, "t.txt:2: the run ended before the script did: 2 steps left"},
      {70, kExitOk, kExitScriptFailed, "t.txt:3: the run ended before the script did: 1 step left"},
      {20, kExitInterrupted, kExitInterrupted, ""},
      {20, kExitTerminated, kExitTerminated, ""},
      {200, kExitOk, kExitOk, ""},
      {200, kExitFailure, kExitFailure, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    frames = 0;
    Time::Reset();
    Start("wait 0.25\nwait 0.75\nwait 1\n");
    while (frames < c.frames) Frame();
    EXPECT_EQ(runner->ExitCode(c.runCode), c.exitCode);
    // Text contains an empty part wherever one looks, so for rows that expect no error the check
    // below cannot fail, and this comparison does the work.
    EXPECT_EQ(runner->Error().empty(), std::string(c.error).empty()) << runner->Error();
    EXPECT_TRUE(Has(runner->Error(), c.error)) << runner->Error();
  }
}

}  // namespace
}  // namespace zx::app
