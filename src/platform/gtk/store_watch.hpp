// Watches that each record the page saves reaches WebKit's database on disk. WebKit writes
// local storage in its own process and tells the page nothing when that fails (a full disk, a
// read-only folder), so the shell looks at the file a moment after each save and tells the page.
#pragma once

#include <glib.h>

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace tavlo::gtk {

class StoreWatch {
 public:
  using Tell = std::function<void(const nlohmann::ordered_json& status)>;  // { ok } or { ok: false, reason }
  StoreWatch(std::filesystem::path data_folder, Tell tell);
  ~StoreWatch();
  StoreWatch(const StoreWatch&) = delete;
  StoreWatch& operator=(const StoreWatch&) = delete;

  /** The page saved the record with this save time; it is looked for on disk shortly. */
  void saved(double saved_at);

 private:
  static gboolean on_check(gpointer self);
  void check();
  void arm(guint delay_ms);

  std::filesystem::path data_folder_;
  Tell tell_;
  guint timer_ = 0;
  double expected_ = 0;
  int tries_ = 0;
  bool failing_ = false;
  std::string reason_;
};

}  // namespace tavlo::gtk
