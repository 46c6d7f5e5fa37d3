#include "platform/environment/shell_environment.hpp"

#include "platform/environment/realtime_limit.hpp"

#include <map>
#include <optional>
#include <string>

namespace tavlo::environment {
namespace {

// Each variable the shell set, with what it held when Tavlo started (nullopt: unset).
std::map<std::string, std::optional<std::string>>& teachers_values() {
  static std::map<std::string, std::optional<std::string>> values;
  return values;
}

}  // namespace

void set_for_shell(const char* name, const char* value) {
  // The first value seen is the teacher's; a second setting by the shell must not replace it.
  if (!teachers_values().contains(name)) {
    const gchar* before = g_getenv(name);
    teachers_values()[name] = before ? std::optional<std::string>(before) : std::nullopt;
  }
  g_setenv(name, value, TRUE);
}

bool set_for_shell_unless_present(const char* name, const char* value) {
  if (g_getenv(name)) return false;
  set_for_shell(name, value);
  return true;
}

void give_teachers_back(GAppLaunchContext* context) {
  for (const auto& [name, value] : teachers_values()) {
    if (value) g_app_launch_context_setenv(context, name.c_str(), value->c_str());
    else g_app_launch_context_unsetenv(context, name.c_str());
  }
}

gboolean launch_default_for_uri(const char* uri, GError** error) {
  g_autoptr(GAppLaunchContext) context = g_app_launch_context_new();
  give_teachers_back(context);
  gboolean launched = FALSE;
  with_teachers_realtime_limit([&] { launched = g_app_info_launch_default_for_uri(uri, context, error); });
  return launched;
}

}  // namespace tavlo::environment
