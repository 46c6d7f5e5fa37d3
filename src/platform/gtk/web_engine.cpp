#include "platform/gtk/web_engine.hpp"

#include <string>

#include "app/config.hpp"
#include "platform/environment/shell_environment.hpp"
#include "platform/gtk/scheme_handler.hpp"

namespace tavlo::gtk {
namespace {

std::string under(const char* base) {
  g_autofree gchar* path = g_build_filename(base, std::string(config::kConfig.data_folder).c_str(), nullptr);
  return path;
}

}  // namespace

WebKitWebContext* create_web_context() {
  const std::string data = under(g_get_user_data_dir());
  const std::string cache = under(g_get_user_cache_dir());
  g_autoptr(WebKitWebsiteDataManager) manager =
      WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data.c_str(),
                                               "base-cache-directory", cache.c_str(), nullptr));
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);

  // Without it navigator.languages is ["C"] and the pages' zh-CN voice and date choices go astray.
  const gchar* languages[] = {"zh-CN", nullptr};
  webkit_web_context_set_preferred_languages(context, languages);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  register_app_scheme(context);
  return context;
}

// GDK's GL is for GL areas and GL-drawn windows, neither of which the shell has; with the views
// painting on the CPU nothing of the shell's process draws with GL.
void leave_display_gl_unprobed() { environment::set_for_shell_unless_present("GDK_GL", "disable"); }

WebKitSettings* create_view_settings() {
  // Painted on the CPU, without compositing: where GL is software or a weak classroom driver,
  // the GPU path spends seconds building shaders before the first picture. The pages are small
  // enough that their draw frames paint well within a display frame this way. Should they ever
  // composite, leave_display_gl_unprobed must go with it.
  return webkit_settings_new_with_settings(
      "enable-developer-extras", FALSE, "enable-back-forward-navigation-gestures", FALSE,
      "javascript-can-open-windows-automatically", FALSE, "enable-write-console-messages-to-stdout", FALSE,
      "hardware-acceleration-policy", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr);
}

WebKitWebsitePolicies* create_website_policies() {
  return webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
}

}  // namespace tavlo::gtk
