#include "platform/gtk/store_watch.hpp"

#include "app/local_store.hpp"

namespace tavlo::gtk {
namespace {

constexpr const char* kStoreKey = "tavlo_web_v41_state";
// WebKit writes about half a second after a save; a busy machine takes longer, so a record not
// yet there is looked for twice more before the teacher is told.
constexpr guint kFirstLookMs = 1500, kNextLookMs = 2000;
constexpr int kLooks = 3;

}  // namespace

StoreWatch::StoreWatch(std::filesystem::path data_folder, Tell tell)
    : data_folder_(std::move(data_folder)), tell_(std::move(tell)) {}

StoreWatch::~StoreWatch() {
  if (timer_) g_source_remove(timer_);
}

void StoreWatch::arm(guint delay_ms) {
  if (timer_) g_source_remove(timer_);
  timer_ = g_timeout_add(delay_ms, on_check, this);
}

void StoreWatch::saved(double saved_at) {
  expected_ = saved_at;
  tries_ = 0;
  arm(kFirstLookMs);
}

gboolean StoreWatch::on_check(gpointer self) {
  auto* watch = static_cast<StoreWatch*>(self);
  watch->timer_ = 0;
  watch->check();
  return G_SOURCE_REMOVE;
}

void StoreWatch::check() {
  auto stored = local_store::stored_saved_at(local_store::database_path(data_folder_), kStoreKey);
  if (stored && *stored && **stored >= expected_) {
    if (failing_) tell_({{"ok", true}});
    failing_ = false;
    return;
  }
  if (++tries_ < kLooks) {
    arm(kNextLookMs);
    return;
  }
  const std::string reason = local_store::write_obstacle(data_folder_ / "localstorage").value_or("本机存储没有写入");
  if (failing_ && reason == reason_) return;
  failing_ = true;
  reason_ = reason;
  tell_({{"ok", false}, {"reason", reason}});
}

}  // namespace tavlo::gtk
