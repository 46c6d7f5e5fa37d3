/*
 * Picks a per-user path for the narrowing file, has it written there and, only if that succeeds,
 * names it in FONTCONFIG_FILE.
 */
#include "platform/gtk/engine_fonts.hpp"

#include <glib/gstdio.h>

#include <string>

#include "app/config.hpp"
#include "platform/environment/shell_environment.hpp"
#include "platform/fontconfig/engine_fonts.hpp"

namespace tavlo::gtk {
namespace {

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
  // An empty path tells the caller to give up and leave the environment as it is.
  if (g_mkdir_with_parents(folder, 0700) != 0) return {};
  g_autofree gchar* path = g_build_filename(folder, name.c_str(), nullptr);
  return path;
}

}  // namespace

void narrow_engine_font_lookups() {
  const std::string path = config_file_path();
  if (path.empty() || !fonts::write_narrowing_config(path)) return;
  // Set last: the write above initialises this process's fontconfig from the system configuration,
  // which an earlier change of the variable would replace.
  environment::set_for_shell("FONTCONFIG_FILE", path.c_str());
}

}  // namespace tavlo::gtk
