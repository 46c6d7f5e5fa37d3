#include "platform/gtk/engine_fonts.hpp"

#include <glib/gstdio.h>

#include <optional>
#include <string>

#include "app/config.hpp"
#include "platform/fontconfig/engine_fonts.hpp"

namespace tavlo::gtk {
namespace {

constexpr const char* kVariable = "FONTCONFIG_FILE";

// What FONTCONFIG_FILE held when Tavlo started, once the engine's file has replaced it.
std::optional<std::optional<std::string>>& teachers_setting() {
  static std::optional<std::optional<std::string>> setting;
  return setting;
}

// The session's runtime folder, gone at logout; the cache folder where there is none.
std::string config_file_path() {
  const std::string name = std::string(config::kConfig.identity.application_id) + ".fonts.conf";
  const gchar* runtime = g_get_user_runtime_dir();
  if (runtime && g_file_test(runtime, G_FILE_TEST_IS_DIR)) {
    g_autofree gchar* path = g_build_filename(runtime, name.c_str(), nullptr);
    return path;
  }
  g_autofree gchar* folder =
      g_build_filename(g_get_user_cache_dir(), std::string(config::kConfig.data_folder).c_str(), nullptr);
  if (g_mkdir_with_parents(folder, 0700) != 0) return {};
  g_autofree gchar* path = g_build_filename(folder, name.c_str(), nullptr);
  return path;
}

}  // namespace

void narrow_engine_font_lookups() {
  const std::string path = config_file_path();
  if (path.empty() || !fonts::write_narrowing_config(path)) return;
  const gchar* before = g_getenv(kVariable);
  teachers_setting() = before ? std::optional<std::string>(before) : std::nullopt;
  g_setenv(kVariable, path.c_str(), TRUE);
}

gboolean launch_default_for_uri(const char* uri, GError** error) {
  g_autoptr(GAppLaunchContext) context = g_app_launch_context_new();
  if (const auto& setting = teachers_setting()) {
    if (*setting) g_app_launch_context_setenv(context, kVariable, (*setting)->c_str());
    else g_app_launch_context_unsetenv(context, kVariable);
  }
  return g_app_info_launch_default_for_uri(uri, context, error);
}

}  // namespace tavlo::gtk
