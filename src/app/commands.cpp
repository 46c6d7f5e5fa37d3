/*
 * Carries out the page's named commands on the main and stage windows through the window system it
 * is given. A command first checks that its window exists, then runs its steps in order. Steps
 * that decide the outcome, such as creating or closing the stage, turn a failure into an error for
 * the page; mere adjustments go through a helper that ignores their result. Names not matched here
 * are offered to the backup service when there is one.
 */
#include "app/commands.hpp"

#include "app/backup_service.hpp"
#include "app/config.hpp"
#include "app/mini_layout.hpp"
#include "app/stage_placement.hpp"

namespace tavlo {
namespace {

using json = nlohmann::ordered_json;

const std::string kMainLabel{config::kConfig.main_window.label};
const std::string kStageLabel{config::kConfig.stage_window.label};
constexpr int kPreviewWidth = 960, kPreviewHeight = 620;

constexpr const char* kStageReady = "外接大屏舞台已就绪";
constexpr const char* kStageOnExternal = "已自动识别教室副屏并全屏弹出大屏舞台";
constexpr const char* kStagePreview = "未检测到外接副屏，已在本机弹出大屏预览窗";
constexpr const char* kMainUnavailable = "主窗口不可用";

// Adjusting an existing window never fails a command: the step is tried and the next one runs.
void attempt(const Result<>&) {}

CommandResult open_external_stage(WindowSystem& ws) {
  // A stage that is already open is only brought forward; its monitor and size are not chosen
  // again.
  if (ws.exists(kStageLabel)) {
    attempt(ws.unminimize(kStageLabel));
    attempt(ws.show(kStageLabel));
    attempt(ws.focus(kStageLabel));
    return json(kStageReady);
  }

  auto primary = ws.primary_monitor();
  if (!primary) return Error{primary.error()};
  std::optional<Monitor> external;
  // The lookup can succeed and still find no primary monitor. Then no external one is searched for
  // and the stage opens as a preview.
  if (*primary) {
    auto all = ws.monitors();
    if (!all) return Error{all.error()};
    external = find_external_monitor(*primary, *all);
  }

  WindowSpec new_window;
  new_window.label = kStageLabel;
  new_window.page = config::kConfig.stage_window.page;
  new_window.title = config::kConfig.stage_window.title;
  new_window.fullscreen_keys = true;
  if (external) {
    const Rect& g = external->geometry;
    // The physical numbers serve as logical ones here; the physical move and resize below fix it.
    new_window.decorated = false;
    new_window.width = g.width;
    new_window.height = g.height;
    new_window.position = std::pair{g.x, g.y};
  } else {
    new_window.width = kPreviewWidth;
    new_window.height = kPreviewHeight;
  }
  if (Result<> created = ws.create(new_window); !created) return Error{created.error()};
  if (!external) return json(kStagePreview);

  const Rect& g = external->geometry;
  // The move precedes fullscreen so that the window is already on the external monitor when it
  // fills the screen.
  attempt(ws.move_physical(kStageLabel, g.x, g.y));
  attempt(ws.resize_physical(kStageLabel, g.width, g.height));
  attempt(ws.set_fullscreen(kStageLabel, true));
  return json(kStageOnExternal);
}

CommandResult close_external_stage(WindowSystem& ws) {
  // Closing a stage that is not open succeeds with a null result, so repeating the command does no
  // harm.
  if (!ws.exists(kStageLabel)) return json();
  attempt(ws.set_fullscreen(kStageLabel, false));
  if (Result<> closed = ws.close(kStageLabel); !closed) return Error{closed.error()};
  return json();
}

CommandResult sync_stage(WindowSystem& ws, const json& args) {
  // Needed before the lookup below, since reading a missing key from a const JSON object is
  // undefined. It also means a missing payload is an error even with no stage open.
  if (!args.is_object() || !args.contains("payload")) {
    return Error{"sync_stage: missing required argument `payload`"};
  }
  // Without a stage the update is dropped, not queued, and the page still gets success.
  if (!ws.exists(kStageLabel)) return json();
  if (Result<> sent = ws.emit(kStageLabel, "stage-update", args["payload"]); !sent) {
    return Error{sent.error()};
  }
  return json();
}

CommandResult enter_mini_mode(WindowSystem& ws) {
  if (!ws.exists(kMainLabel)) return Error{kMainUnavailable};
  attempt(ws.unmaximize(kMainLabel));
  // The minimum is changed before the size, because the normal minimum of 760 by 560 would hold
  // back anything smaller.
  attempt(ws.set_min_size(kMainLabel, kMiniMinWidth, kMiniMinHeight));
  attempt(ws.set_decorated(kMainLabel, false));
  attempt(ws.set_resizable(kMainLabel, false));
  attempt(ws.set_always_on_top(kMainLabel, true));
  // The capsule floats over the slides: a click on it must leave the keyboard where it was.
  attempt(ws.set_accepts_focus(kMainLabel, false));
  attempt(ws.set_size(kMainLabel, kMiniWidth, kMiniHeight));
  // If the monitor cannot be found, the window stays where it is and the command still succeeds.
  if (auto monitor = ws.current_monitor(kMainLabel)) {
    const MiniPlacement at = mini_placement(*monitor);
    attempt(ws.move_physical(kMainLabel, at.x, at.y));
  }
  return json();
}

CommandResult exit_mini_mode(WindowSystem& ws) {
  if (!ws.exists(kMainLabel)) return Error{kMainUnavailable};
  attempt(ws.set_always_on_top(kMainLabel, false));
  // Must come before the focus call at the end, as mini mode had made the window refuse focus.
  attempt(ws.set_accepts_focus(kMainLabel, true));
  attempt(ws.set_decorated(kMainLabel, true));
  attempt(ws.set_resizable(kMainLabel, true));
  // Always the start values, never what the window had before mini mode.
  const config::MainWindow& normal = config::kConfig.main_window;
  attempt(ws.set_min_size(kMainLabel, normal.min_size.width, normal.min_size.height));
  attempt(ws.set_size(kMainLabel, normal.size.width, normal.size.height));
  // Centred after resizing, so the position is worked out from the restored 1120 by 780.
  attempt(ws.center(kMainLabel));
  attempt(ws.focus(kMainLabel));
  return json();
}

CommandResult open_download_folder(WindowSystem& ws) {
  if (Result<> opened = ws.open_download_folder(); !opened) return Error{opened.error()};
  return json();
}

}  // namespace

CommandResult CommandHandler::handle(const std::string& name, const nlohmann::ordered_json& args) {
  if (name == "open_external_stage") return open_external_stage(windows_);
  if (name == "close_external_stage") return close_external_stage(windows_);
  if (name == "sync_stage") return sync_stage(windows_, args);
  if (name == "enter_mini_mode") return enter_mini_mode(windows_);
  if (name == "exit_mini_mode") return exit_mini_mode(windows_);
  if (name == "open_download_folder") return open_download_folder(windows_);
  // With no service attached, backup commands fall through and are answered as unknown.
  if (backups_ && BackupService::handles(name)) return backups_->handle(name, args);
  return Error{"unknown command `" + name + "`"};
}

}  // namespace tavlo
