#include "platform/gtk/handover_app.hpp"

#include <gdk/gdkx.h>

// A GApplication rather than a GtkApplication: GtkApplication's start-up when it registers (for
// windows, menus and the session manager, none of which the shell asks of it) held the start
// some 25 ms before the engine's processes, with or without a session bus. What a hand-over
// needs of it is kept: the second start passes its startup-notification id, and the first takes
// it for the window it presents and ends the notification (the launcher's busy cursor).
struct TavloHandoverApp {
  GApplication parent;
};
struct TavloHandoverAppClass {
  GApplicationClass parent_class;
};
G_DEFINE_TYPE(TavloHandoverApp, tavlo_handover_app, G_TYPE_APPLICATION)

namespace {

constexpr const char* kStartupIdKey = "desktop-startup-id";

const gchar* startup_id_in(GVariant* platform_data) {
  const gchar* id = nullptr;
  return g_variant_lookup(platform_data, kStartupIdKey, "&s", &id) ? id : nullptr;
}

GdkDisplay* x11_display() {
  GdkDisplay* display = gdk_display_get_default();
  return display && GDK_IS_X11_DISPLAY(display) ? display : nullptr;
}

void add_startup_id(GApplication* app, GVariantBuilder* builder) {
  G_APPLICATION_CLASS(tavlo_handover_app_parent_class)->add_platform_data(app, builder);
  GdkDisplay* display = x11_display();
  if (const gchar* id = display ? gdk_x11_display_get_startup_notification_id(display) : nullptr)
    g_variant_builder_add(builder, "{sv}", kStartupIdKey, g_variant_new_string(id));
}

void take_startup_id(GApplication* app, GVariant* platform_data) {
  G_APPLICATION_CLASS(tavlo_handover_app_parent_class)->before_emit(app, platform_data);
  GdkDisplay* display = x11_display();
  if (const gchar* id = startup_id_in(platform_data); id && display)
    gdk_x11_display_set_startup_notification_id(display, id);
}

void end_startup_notification(GApplication* app, GVariant* platform_data) {
  GdkDisplay* display = gdk_display_get_default();
  if (const gchar* id = startup_id_in(platform_data); id && display) gdk_display_notify_startup_complete(display, id);
  G_APPLICATION_CLASS(tavlo_handover_app_parent_class)->after_emit(app, platform_data);
}

}  // namespace

static void tavlo_handover_app_class_init(TavloHandoverAppClass* klass) {
  GApplicationClass* app = G_APPLICATION_CLASS(klass);
  app->add_platform_data = add_startup_id;
  app->before_emit = take_startup_id;
  app->after_emit = end_startup_notification;
}

static void tavlo_handover_app_init(TavloHandoverApp*) {}

namespace tavlo::gtk {

GApplication* new_handover_app(const std::string& id) {
  return G_APPLICATION(g_object_new(tavlo_handover_app_get_type(), "application-id", id.c_str(), "flags",
                                    G_APPLICATION_DEFAULT_FLAGS, nullptr));
}

}  // namespace tavlo::gtk
