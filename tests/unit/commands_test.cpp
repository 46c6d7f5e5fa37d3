/*
 * Sends commands by name through CommandHandler to a fake window system that records its calls as
 * lines of text. Tests first set up the fake's windows, monitors and failing calls, then compare
 * the answer, the exact order of calls, and any created windows or emitted events. The log keeps
 * growing within a test, so loops that compare it clear it or use a new fake. Opening the stage
 * stops at a failed query or creation, whereas the later adjustments and the mini mode steps carry
 * on after a failure.
 */
#include "app/commands.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_window_system.hpp"

namespace tavlo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using json = nlohmann::ordered_json;
using testing::FakeWindowSystem;
using testing::monitor_at;
using Log = std::vector<std::string>;

// The three success texts tell apart the ways of opening the stage: the window was already there,
// a new one went to an external monitor, or a preview opened on this machine. The fourth text is
// an error.
constexpr const char* kReady = "外接大屏舞台已就绪";
constexpr const char* kOnExternal = "已自动识别教室副屏并全屏弹出大屏舞台";
constexpr const char* kPreview = "未检测到外接副屏，已在本机弹出大屏预览窗";
constexpr const char* kMainUnavailable = "主窗口不可用";

class CommandsTest : public ::testing::Test {
 protected:
  // Declared before handler, which is constructed from it; members are initialised in this order.
  // Tests change ws afterwards and the handler sees the changes.
  FakeWindowSystem ws;
  CommandHandler handler{ws};

  CommandResult run(const std::string& name, const json& args = json::object()) { return handler.handle(name, args); }
  // The full list includes the primary monitor too, so the handler has to recognise it there and
  // not take it for an external one.
  void one_monitor() {
    ws.primary = monitor_at(0, 0, 1920, 1080);
    ws.all_monitors = {*ws.primary};
  }
  void second_monitor_at(int x, int y) {
    one_monitor();
    ws.all_monitors.push_back(monitor_at(x, y, 1280, 1024));
  }
};

// ---- dispatch ----

TEST_F(CommandsTest, NamesAreMatchedExactly) {
  // Covers a different case, a trailing space, a shortened name, an empty one and added
  // parentheses. The error quotes the name in backticks, and no window call is made.
  for (const char* name : {"Open_external_stage", "open_external_stage ", "sync", "", "enter_mini_mode()"}) {
    const CommandResult out = run(name);
    EXPECT_FALSE(out.ok()) << name;
    EXPECT_THAT(out.error(), HasSubstr("`" + std::string(name) + "`"));
    EXPECT_TRUE(ws.log.empty()) << name;
  }
}

TEST_F(CommandsTest, CommandsWithoutArgumentsIgnoreThem) {
  one_monitor();
  const CommandResult out = run("open_external_stage", json{{"payload", 1}, {"x", "y"}});
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.value(), kPreview);
}

// ---- open_external_stage ----

TEST_F(CommandsTest, OneMonitorOpensTheFramedPreviewCentred) {
  one_monitor();
  const CommandResult out = run("open_external_stage");
  ASSERT_TRUE(out.ok()) << out.error();
  EXPECT_EQ(out.value(), kPreview);
  EXPECT_THAT(ws.log, ElementsAre("exists stage", "primary_monitor", "monitors", "create stage"));
  ASSERT_EQ(ws.created.size(), 1u);
  // The whole spec is compared, so a change in any compared field shows up. The preview has a
  // frame, a fixed size of 960 by 620 and no explicit position.
  const WindowSpec expected{.label = "stage",
                            .page = "stage.html",
                            .title = "Tavlo · 外接大屏舞台",
                            .decorated = true,
                            .width = 960,
                            .height = 620,
                            .position = std::nullopt,
                            .fullscreen_keys = true};
  EXPECT_EQ(ws.created[0], expected);
}

TEST_F(CommandsTest, NoPrimaryMonitorMeansNoExternalOne) {
  // Two monitors are attached, but without a primary there is nothing to compare them with. The
  // expected log shows that the list is not even requested.
  ws.all_monitors = {monitor_at(0, 0, 1920, 1080), monitor_at(1920, 0, 1920, 1080)};
  const CommandResult out = run("open_external_stage");
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.value(), kPreview);
  EXPECT_THAT(ws.log, ElementsAre("exists stage", "primary_monitor", "create stage"));
  EXPECT_TRUE(ws.created.at(0).decorated);
}

struct ExternalCase {
  const char* name;
  std::vector<Monitor> monitors;  // the first is the primary
  Rect chosen;
};

// CommandsTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class OpenOnExternalTest : public CommandsTest, public ::testing::WithParamInterface<ExternalCase> {};

TEST_P(OpenOnExternalTest, CreatesFramelessOnItThenMovesResizesAndGoesFullscreen) {
  const ExternalCase& c = GetParam();
  ws.primary = c.monitors.front();
  ws.all_monitors = c.monitors;
  const CommandResult out = run("open_external_stage");
  ASSERT_TRUE(out.ok()) << out.error();
  EXPECT_EQ(out.value(), kOnExternal);

  const Rect& g = c.chosen;
  const std::string at = std::to_string(g.x) + "," + std::to_string(g.y);
  const std::string size = std::to_string(g.width) + "x" + std::to_string(g.height);
  // The chosen rectangle is used twice: in the spec at creation, and again in the physical move
  // and resize. Fullscreen comes last, once the window is on the right monitor.
  EXPECT_THAT(ws.log,
              ElementsAre("exists stage", "primary_monitor", "monitors", "create stage", "move_physical stage " + at,
                          "resize_physical stage " + size, "set_fullscreen stage on"));
  ASSERT_EQ(ws.created.size(), 1u);
  const WindowSpec& new_window = ws.created[0];
  EXPECT_FALSE(new_window.decorated);
  EXPECT_EQ(new_window.position, std::make_optional(std::pair{g.x, g.y}));
  EXPECT_EQ(new_window.width, g.width);
  EXPECT_EQ(new_window.height, g.height);
  EXPECT_EQ(new_window.page, "stage.html");
  EXPECT_EQ(new_window.title, "Tavlo · 外接大屏舞台");
  EXPECT_TRUE(new_window.fullscreen_keys);
}

const Monitor kMain = monitor_at(0, 0, 1920, 1080);

// A monitor counts as external when its top left corner differs from the primary's, and negative
// coordinates are fine. With three candidates, the one at 0,0 is passed over, and 3840,0 wins over
// 1920,0 because it comes first in the list, not because of where it lies.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenOnExternalTest,
    ::testing::Values(ExternalCase{"SecondAt1920", {kMain, monitor_at(1920, 0, 1920, 1080)}, {1920, 0, 1920, 1080}},
                      ExternalCase{"LeftOfPrimary", {kMain, monitor_at(-1280, 0, 1280, 1024)}, {-1280, 0, 1280, 1024}},
                      ExternalCase{"AbovePrimary", {kMain, monitor_at(0, -768, 1024, 768)}, {0, -768, 1024, 768}},
                      ExternalCase{"ThreeTakesFirstInOrder",
                                   {kMain, monitor_at(0, 0, 1280, 720), monitor_at(3840, 0, 1024, 768),
                                    monitor_at(1920, 0, 1920, 1080)},
                                   {3840, 0, 1024, 768}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, MonitorAtThePrimaryCornerGivesThePreview) {
  one_monitor();
  // The size differs from the primary's but the corner is the same, and the corner decides.
  ws.all_monitors.push_back(monitor_at(0, 0, 3840, 2160));
  EXPECT_EQ(run("open_external_stage").value(), kPreview);
  EXPECT_TRUE(ws.created.at(0).decorated);
}

TEST_F(CommandsTest, AdjustmentFailuresAfterCreationAreIgnored) {
  second_monitor_at(1920, 0);
  // The window exists by the time these calls fail, so the command still reports success. The last
  // log line shows that the fullscreen step was tried after the move and resize had failed.
  ws.failing = {"move_physical", "resize_physical", "set_fullscreen"};
  const CommandResult out = run("open_external_stage");
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.value(), kOnExternal);
  EXPECT_EQ(ws.log.back(), "set_fullscreen stage on");
}

TEST_F(CommandsTest, ExistingStageIsRestoredShownAndFocusedInOrder) {
  // An external monitor is present, yet the log holds no monitor query: an existing stage is
  // brought forward where it is and not moved.
  second_monitor_at(1920, 0);
  ws.windows.insert("stage");
  const CommandResult out = run("open_external_stage");
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.value(), kReady);
  EXPECT_THAT(ws.log, ElementsAre("exists stage", "unminimize stage", "show stage", "focus stage"));
  EXPECT_TRUE(ws.created.empty());
}

TEST_F(CommandsTest, BringingForwardIgnoresEveryStepFailure) {
  ws.windows.insert("stage");
  ws.failing = {"unminimize", "show", "focus"};
  const CommandResult out = run("open_external_stage");
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.value(), kReady);
  // The same log as without failures, so no failed step keeps the next from running.
  EXPECT_THAT(ws.log, ElementsAre("exists stage", "unminimize stage", "show stage", "focus stage"));
}

TEST_F(CommandsTest, SecondOpenFindsTheFirstWindow) {
  one_monitor();
  EXPECT_EQ(run("open_external_stage").value(), kPreview);
  // Depends on the fake adding the created label to its windows, so that the second call finds the
  // stage.
  EXPECT_EQ(run("open_external_stage").value(), kReady);
  EXPECT_EQ(ws.created.size(), 1u);
}

TEST_F(CommandsTest, FailedQueriesAndCreationFailWithTheirDescription) {
  struct Case {
    const char* failing;
    const char* error;
    Log log;
  };
  const Case cases[] = {
      {"primary_monitor", "primary_monitor failed", {"exists stage", "primary_monitor"}},
      {"monitors", "monitors failed", {"exists stage", "primary_monitor", "monitors"}},
      {"create", "create failed", {"exists stage", "primary_monitor", "monitors", "create stage"}},
  };
  for (const Case& c : cases) {
    // A new fake for each case, since windows, log and failures would otherwise carry over to the
    // next.
    FakeWindowSystem fresh;
    fresh.primary = monitor_at(0, 0, 1920, 1080);
    fresh.all_monitors = {*fresh.primary, monitor_at(1920, 0, 1920, 1080)};
    fresh.failing = {c.failing};
    const CommandResult out = CommandHandler(fresh).handle("open_external_stage", json::object());
    EXPECT_FALSE(out.ok()) << c.failing;
    EXPECT_EQ(out.error(), c.error);
    // The log ends with the call that failed: after a failed primary_monitor, neither the monitor
    // list nor the creation is attempted.
    EXPECT_EQ(fresh.log, c.log) << c.failing;
    EXPECT_FALSE(fresh.windows.count("stage")) << c.failing;
  }
}

// ---- close_external_stage ----

TEST_F(CommandsTest, CloseWithoutStageSucceedsAndDoesNothing) {
  const CommandResult out = run("close_external_stage");
  ASSERT_TRUE(out.ok());
  EXPECT_TRUE(out.value().is_null());
  EXPECT_THAT(ws.log, ElementsAre("exists stage"));
}

TEST_F(CommandsTest, CloseLeavesFullscreenThenCloses) {
  ws.windows.insert("stage");
  // Failing to leave fullscreen must not keep the window open, so close still follows.
  ws.failing = {"set_fullscreen"};
  const CommandResult out = run("close_external_stage");
  ASSERT_TRUE(out.ok());
  EXPECT_TRUE(out.value().is_null());
  EXPECT_THAT(ws.log, ElementsAre("exists stage", "set_fullscreen stage off", "close stage"));
  EXPECT_FALSE(ws.windows.count("stage"));
}

TEST_F(CommandsTest, CloseFailureIsTheError) {
  ws.windows.insert("stage");
  // Unlike the fullscreen step before it, the close itself decides the result.
  ws.failing = {"close"};
  const CommandResult out = run("close_external_stage");
  EXPECT_FALSE(out.ok());
  EXPECT_EQ(out.error(), "close failed");
}

// ---- sync_stage ----

TEST_F(CommandsTest, SyncWithoutPayloadFails) {
  // The stage exists, so the error can only come from the arguments.
  ws.windows.insert("stage");
  // The key is case-sensitive, and arguments that are null or an array must give the same kind of
  // error, not an exception.
  for (const json& args : {json::object(), json{{"Payload", 1}}, json(nullptr), json::array({1})}) {
    ws.log.clear();
    const CommandResult out = run("sync_stage", args);
    EXPECT_FALSE(out.ok()) << args.dump();
    EXPECT_THAT(out.error(), HasSubstr("payload")) << args.dump();
    EXPECT_TRUE(ws.emitted.empty());
  }
}

TEST_F(CommandsTest, SyncWithoutStageDropsThePayload) {
  // No stage to update is not an error: the command succeeds with null and emits nothing.
  const CommandResult out = run("sync_stage", {{"payload", {{"title", "三年二班"}}}});
  ASSERT_TRUE(out.ok());
  EXPECT_TRUE(out.value().is_null());
  EXPECT_THAT(ws.log, ElementsAre("exists stage"));
  EXPECT_TRUE(ws.emitted.empty());
}

TEST_F(CommandsTest, SyncRelaysThePayloadUnchangedToTheStageOnly) {
  ws.windows.insert("stage");
  const std::string text =
      R"({"v":1,"title":"三年二班 </script>","items":[{"no":7,"name":"李\u2028四"}],"accent":"#0A84FF","a":null})";
  // A payload that is present but null is relayed like any other value; only a missing key is an
  // error.
  for (const json& payload : {json::parse(text), json(nullptr), json(42), json("文本"), json::array()}) {
    ws.emitted.clear();
    const CommandResult out = run("sync_stage", {{"payload", payload}});
    ASSERT_TRUE(out.ok()) << out.error();
    EXPECT_TRUE(out.value().is_null());
    ASSERT_EQ(ws.emitted.size(), 1u);
    EXPECT_EQ(ws.emitted[0].label, "stage");
    EXPECT_EQ(ws.emitted[0].event, "stage-update");
    EXPECT_EQ(ws.emitted[0].payload.dump(), payload.dump());  // dump keeps member order
  }
}

TEST_F(CommandsTest, SyncKeepsMemberOrderEvenWhenNotSorted) {
  ws.windows.insert("stage");
  // The keys are out of alphabetical order at both levels, so a JSON type that sorts its members
  // would give a different dump.
  const json payload = json::parse(R"({"z":1,"b":{"y":2,"a":3},"a":0})");
  ASSERT_TRUE(run("sync_stage", {{"payload", payload}}).ok());
  EXPECT_EQ(ws.emitted.at(0).payload.dump(), R"({"z":1,"b":{"y":2,"a":3},"a":0})");
}

TEST_F(CommandsTest, SyncDeliveryFailureIsTheError) {
  ws.windows.insert("stage");
  ws.failing = {"emit"};
  const CommandResult out = run("sync_stage", {{"payload", 1}});
  EXPECT_FALSE(out.ok());
  EXPECT_EQ(out.error(), "emit failed");
}

// ---- mini mode ----

const Log kEnterSteps = {"exists main",
                         "unmaximize main",
                         "set_min_size main 320x56",
                         "set_decorated main off",
                         "set_resizable main off",
                         "set_always_on_top main on",
                         "set_accepts_focus main off",
                         "set_size main 352x60",
                         "current_monitor main"};

// Not the enter steps in reverse. The minimum is raised to 760 by 560 before the size is set to
// 1120 by 780, and the window is centred, not returned to an earlier position.
const Log kExitSteps = {"exists main",
                        "set_always_on_top main off",
                        "set_accepts_focus main on",
                        "set_decorated main on",
                        "set_resizable main on",
                        "set_min_size main 760x560",
                        "set_size main 1120x780",
                        "center main",
                        "focus main"};

// Takes the log by value, so the shared step lists stay unchanged.
Log with(Log log, const std::string& last) {
  log.push_back(last);
  return log;
}

TEST_F(CommandsTest, EnterMiniRunsEveryStepInOrderAndMovesToTheCorner) {
  struct Case {
    Monitor monitor;
    const char* move;
  };
  // The window ends 24 units from the right and top edges, scaled: x is the monitor's x plus its
  // width minus (352 + 24) times the scale. At scale 1.5 that is 2560 - 564 = 1996, with y at 24 *
  // 1.5 = 36. On the second monitor it is 1920 + 1920 - 376 = 3464.
  const Case cases[] = {
      {monitor_at(0, 0, 1920, 1040, 1.0), "move_physical main 1544,24"},
      {monitor_at(0, 0, 2560, 1400, 1.5), "move_physical main 1996,36"},
      {monitor_at(1920, 0, 1920, 1040, 1.0), "move_physical main 3464,24"},  // on the second monitor
  };
  for (const Case& c : cases) {
    ws.log.clear();
    ws.current["main"] = c.monitor;
    const CommandResult out = run("enter_mini_mode");
    ASSERT_TRUE(out.ok()) << out.error();
    EXPECT_TRUE(out.value().is_null());
    EXPECT_EQ(ws.log, with(kEnterSteps, c.move));
  }
}

TEST_F(CommandsTest, EnterMiniWithoutCurrentMonitorLeavesThePosition) {
  // No current monitor is set, so the steps end with the query and no move follows; the command
  // still succeeds.
  ASSERT_TRUE(run("enter_mini_mode").ok());
  EXPECT_EQ(ws.log, kEnterSteps);
}

TEST_F(CommandsTest, ExitMiniRunsEveryStepInOrder) {
  const CommandResult out = run("exit_mini_mode");
  ASSERT_TRUE(out.ok());
  EXPECT_TRUE(out.value().is_null());
  EXPECT_EQ(ws.log, kExitSteps);
}

TEST_F(CommandsTest, MiniCommandsNeedTheMainWindow) {
  // The fake starts with a main window, which is why the other mini mode tests do not add one.
  // Here it is taken away.
  ws.windows.clear();
  ws.current["main"] = monitor_at(0, 0, 1920, 1040);
  for (const char* name : {"enter_mini_mode", "exit_mini_mode"}) {
    ws.log.clear();
    const CommandResult out = run(name);
    EXPECT_FALSE(out.ok()) << name;
    EXPECT_EQ(out.error(), kMainUnavailable);
    EXPECT_THAT(ws.log, ElementsAre("exists main")) << name;
  }
}

TEST_F(CommandsTest, StageCommandsNeverAnswerMainUnavailable) {
  ws.windows.clear();
  one_monitor();
  // The order matters: opening creates the stage, so sync and close then find it. error() is read
  // on successful results too, so it has to be callable on them.
  for (const char* name : {"open_external_stage", "sync_stage", "close_external_stage"}) {
    EXPECT_NE(run(name, {{"payload", 1}}).error(), kMainUnavailable) << name;
  }
}

TEST_F(CommandsTest, MiniStepFailuresAreIgnoredOneByOne) {
  ws.current["main"] = monitor_at(0, 0, 1920, 1040);
  // Both commands run for each failing step, including steps that only one of them uses, such as
  // center. The unchanged logs show that nothing is cut short. The exists check is left out
  // because its answer does stop a command.
  const char* steps[] = {"unmaximize",        "set_min_size", "set_decorated", "set_resizable", "set_always_on_top",
                         "set_accepts_focus", "set_size",     "move_physical", "center",        "focus"};
  for (const char* step : steps) {
    ws.failing = {step};
    ws.log.clear();
    ASSERT_TRUE(run("enter_mini_mode").ok()) << step;
    EXPECT_EQ(ws.log, with(kEnterSteps, "move_physical main 1544,24")) << step;
    ws.log.clear();
    ASSERT_TRUE(run("exit_mini_mode").ok()) << step;
    EXPECT_EQ(ws.log, kExitSteps) << step;
  }
}

// ---- open_download_folder ----

TEST_F(CommandsTest, OpenDownloadFolderAsksThePlatformAndPassesOnItsFailure) {
  ASSERT_TRUE(run("open_download_folder").ok());
  EXPECT_THAT(ws.log, ElementsAre("open_download_folder"));
  // The earlier success leaves no state that hides the failure: the second call asks the platform
  // again and returns its error text.
  ws.failing = {"open_download_folder"};
  EXPECT_EQ(run("open_download_folder").error(), "open_download_folder failed");
}

}  // namespace
}  // namespace tavlo
