/*
 * Creates, changes and destroys the app's top-level GTK windows and reports on monitors. An
 * operation on a window goes from its label through windows_ to the widget and from there to its
 * AppWindow record; a label without a window gives an error, null, false or an empty value. GTK
 * works in logical pixels, while describe() and the *_physical calls deal in physical ones, so the
 * scale factor is applied at those edges. Destroying a window leads to on_destroy, which drops the
 * map entry and the record and, for the main window, takes the others along and ends the loop.
 */
#include "platform/gtk/gtk_window_system.hpp"

#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "app/config.hpp"
#include "platform/gtk/app_view.hpp"
#include "platform/gtk/bridge.hpp"
#include "platform/gtk/downloads.hpp"
#include "platform/gtk/fullscreen_keys.hpp"
#include "platform/gtk/web_engine.hpp"
#include "platform/gtk/window_size.hpp"

namespace tavlo::gtk {
namespace {

Result<> no_window(const std::string& label) { return Error{"no window labelled \"" + label + "\""}; }

// GDK reports logical pixels; callers get physical ones, both for the whole monitor and for its
// work area. A monitor GDK calls 960 x 540 with a scale factor of 2 comes out as 1920 x 1080 with
// scale 2.0.
Monitor describe(GdkMonitor* monitor) {
  GdkRectangle g{}, wa{};
  gdk_monitor_get_geometry(monitor, &g);
  gdk_monitor_get_workarea(monitor, &wa);
  const int s = gdk_monitor_get_scale_factor(monitor);
  return {{g.x * s, g.y * s, g.width * s, g.height * s},
          {wa.x * s, wa.y * s, wa.width * s, wa.height * s},
          static_cast<double>(s)};
}

// Under native Wayland there is no primary monitor; monitor 0 stands in for it.
GdkMonitor* primary_or_first(GdkDisplay* display) {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  return monitor;
}

// Before the window is realized it has no GdkWindow and so no place on screen; the primary monitor
// is assumed then. The result is still null on a display without monitors, so callers check it.
GdkMonitor* monitor_of(AppWindow& w) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(w.window));
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(w.window));
  GdkMonitor* monitor = gdk_window ? gdk_display_get_monitor_at_window(display, gdk_window) : nullptr;
  return monitor ? monitor : primary_or_first(display);
}

// The reverse of the scaling in describe(), rounded to the nearest integer with halves away from
// zero: 101 physical pixels at scale 2 are 50.5 and become 51.
int to_logical(int physical, AppWindow& w) {
  return static_cast<int>(
      std::lround(physical / static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(w.window)))));
}

// Width and height the frame adds around the content, as the window manager last reported it.
std::pair<int, int> frame_extra(AppWindow& w) {
  // Nothing is known before the window is realized, and a frameless window adds nothing; both give
  // {0, 0}.
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(w.window));
  if (!gdk_window || !gtk_window_get_decorated(w.window)) return {0, 0};
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gdk_window, &frame);
  return {std::max(0, frame.width - gdk_window_get_width(gdk_window)),
          std::max(0, frame.height - gdk_window_get_height(gdk_window))};
}

// More than any usual title bar and border: before the first map the window manager has not
// said how big its frame is, and at a scale of 2 its report in logical pixels is rounded down.
constexpr int kFrameRoomWidth = 16, kFrameRoomHeight = 48;

// The GdkWindow exists only once the window is realized, and the server time only under X11;
// otherwise GDK_CURRENT_TIME has to do.
guint32 user_time(AppWindow& w) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(w.window));
  // A real server time gets past the window manager's focus-stealing prevention.
  if (gdk_window && GDK_IS_X11_WINDOW(gdk_window)) return gdk_x11_get_server_time(gdk_window);
  return GDK_CURRENT_TIME;
}

}  // namespace

// A framed window never asks for more than its monitor's work area can show: on a small screen
// at 150 % or 200 % (a 1920 x 1080 whiteboard is 1280 x 720 or 960 x 540 logical pixels) the
// start size, and even the minimum size, would put the frame and the page's bottom off screen.
// Frameless windows (the capsule, a fullscreen stage) are placed exactly and keep their size.
std::pair<int, int> fit_on_monitor(AppWindow& w, int width, int height) {
  if (!gtk_window_get_decorated(w.window)) return {width, height};
  // On a window not yet realized, as in create_with_min, this is the primary monitor.
  GdkMonitor* monitor = monitor_of(w);
  if (!monitor) return {width, height};
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  const auto [frame_w, frame_h] = frame_extra(w);
  // The 2 spare pixels make up for the rounding, and the constants are the least that is set
  // aside. A reported frame of 10 x 37 gives 12 x 39, raised to 16 x 48, so a 960 x 540 work area
  // leaves at most 944 x 492 for the content.
  const int extra_w = std::max(frame_w + 2, kFrameRoomWidth), extra_h = std::max(frame_h + 2, kFrameRoomHeight);
  // The inner max keeps the upper bound at 1 or more: std::clamp is undefined when its upper bound
  // lies below the lower one, as it would on a work area smaller than the frame room.
  return {std::clamp(width, 1, std::max(1, area.width - extra_w)),
          std::clamp(height, 1, std::max(1, area.height - extra_h))};
}

GtkWindowSystem::GtkWindowSystem(WebKitWebContext* context)
    : context_(WEBKIT_WEB_CONTEXT(g_object_ref(context))),
      settings_(create_view_settings()),
      policies_(create_website_policies()) {}

GtkWindowSystem::~GtkWindowSystem() {
  // The windows in the map go first, because their "destroy" handlers use this object and its map.
  close_all();
  g_object_unref(policies_);
  g_object_unref(settings_);
  g_object_unref(context_);
}

AppWindow* GtkWindowSystem::find(const std::string& label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : app_window_of(GTK_WIDGET(it->second));
}

// Runs the change at once. Success means that the window was found, not that the window manager
// did what was asked.
Result<> GtkWindowSystem::apply(const std::string& label, const std::function<void(AppWindow&)>& change) {
  AppWindow* w = find(label);
  if (!w) return no_window(label);
  change(*w);
  return {};
}

WebKitWebView* GtkWindowSystem::view(const std::string& label) {
  AppWindow* w = find(label);
  return w ? w->view : nullptr;
}

bool GtkWindowSystem::exists(const std::string& label) { return find(label) != nullptr; }

Result<> GtkWindowSystem::create(const WindowSpec& new_window) { return create_with_min(new_window, 0, 0); }

Result<> GtkWindowSystem::create_with_min(const WindowSpec& new_window, int min_width, int min_height) {
  // A second window under the same label would overwrite the first one's map entry and leave it
  // out of reach.
  if (find(new_window.label)) return Error{"a window labelled \"" + new_window.label + "\" already exists"};
  // A label that is set but no longer found means the main window was closed; a window created now
  // would outlive it.
  if (!main_label_.empty() && !find(main_label_)) return Error{"the main window is gone"};

  auto record = std::make_unique<AppWindow>();
  // The record moves into the window below, so this plain pointer is what the rest of the function
  // uses. It stays good until on_destroy lets the record go.
  AppWindow* w = record.get();
  w->label = new_window.label;
  // Copied at creation: attach_commands changes only the system's own pointer, so a window made
  // before that call starts with null here.
  w->commands = commands_;
  w->width = new_window.width;
  w->height = new_window.height;
  w->min_width = min_width;
  w->min_height = min_height;
  build_app_view(*w, {context_, settings_, policies_});

  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  adopt_app_window(window, std::move(record));
  gtk_window_set_title(window, new_window.title.c_str());
  gtk_window_set_decorated(window, new_window.decorated);
  // Needs the window adopted and its decoration set, since the fit reads both through the record.
  // The fitted size replaces the requested one stored above, and center() later relies on it.
  std::tie(w->width, w->height) = fit_on_monitor(*w, new_window.width, new_window.height);
  gtk_window_set_default_size(window, w->width, w->height);
  if (min_width > 0 || min_height > 0) apply_size_hints(*w);
  if (new_window.position) gtk_window_move(window, new_window.position->first, new_window.position->second);
  else gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(w->view));
  watch_hand_resizes(*w);
  if (new_window.fullscreen_keys) add_fullscreen_keys(*w);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);
  windows_[new_window.label] = window;
  // The first window created becomes the main one, whichever call made it.
  if (main_label_.empty()) main_label_ = new_window.label;

  webkit_web_view_load_uri(w->view, config::page_uri(new_window.page).c_str());
  gtk_widget_show_all(GTK_WIDGET(w->window));
  return {};
}

Result<> GtkWindowSystem::create_main(const WindowSpec& new_window, int min_width, int min_height) {
  // An empty label skips the check for a lost main window and makes the window created next the
  // main one.
  main_label_.clear();
  return create_with_min(new_window, min_width, min_height);
}

void GtkWindowSystem::on_destroy(GtkWidget* widget, gpointer data) {
  auto* self = static_cast<GtkWindowSystem*>(data);
  AppWindow* w = app_window_of(widget);
  if (!w) return;
  auto it = self->windows_.find(w->label);
  // After close() the label is free before the old widget is destroyed. If a new window has taken
  // it by then, the entry belongs to that one and must stay, hence the comparison of widgets.
  if (it != self->windows_.end() && GTK_WIDGET(it->second) == widget) self->windows_.erase(it);
  // Worked out now because w must not be used once the record has been let go.
  const bool was_main = w->label == self->main_label_;
  // Disconnects the handlers on the window that were given the record as their data, such as the
  // fullscreen keys, before the record goes. This handler has the window system as its data and is
  // not affected.
  g_signal_handlers_disconnect_by_data(widget, w);
  release_app_view(*w);
  let_go_of_app_window(widget);  // late callbacks must not find it
  if (was_main) {
    self->close_all();  // the stage goes with the main window
    gtk_main_quit();
  }
}

void GtkWindowSystem::close_all() {
  // The stage first, so the main window's destroy ends the loop last.
  std::vector<GtkWidget*> order;
  // The widgets are gathered in a list first: each destroy runs on_destroy, which erases from
  // windows_ and would invalidate the iterator of a loop over the map.
  for (auto& [label, window] : windows_)
    if (label != main_label_) order.push_back(GTK_WIDGET(window));
  if (AppWindow* main = find(main_label_)) order.push_back(GTK_WIDGET(main->window));
  for (GtkWidget* window : order) gtk_widget_destroy(window);
}

Result<> GtkWindowSystem::close(const std::string& label) {
  AppWindow* w = find(label);
  if (!w) return no_window(label);
  // The call may come from this very window's page: let its message finish before the view goes.
  windows_.erase(label);
  // Hidden at once, so the user sees it close without waiting for the idle callback.
  gtk_widget_hide(GTK_WIDGET(w->window));
  // The extra reference keeps the widget pointer valid until the callback has run, even if
  // something else destroys the window first; GLib drops it afterwards through g_object_unref.
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer window) {
        gtk_widget_destroy(GTK_WIDGET(window));
        return G_SOURCE_REMOVE;
      },
      g_object_ref(w->window), g_object_unref);
  return {};
}

Result<> GtkWindowSystem::unminimize(const std::string& label) {
  return apply(label, [&](AppWindow& w) { gtk_window_deiconify(w.window); });
}

Result<> GtkWindowSystem::show(const std::string& label) {
  return apply(label, [&](AppWindow& w) { gtk_widget_show(GTK_WIDGET(w.window)); });
}

Result<> GtkWindowSystem::focus(const std::string& label) {
  return apply(label, [&](AppWindow& w) { gtk_window_present_with_time(w.window, user_time(w)); });
}

Result<> GtkWindowSystem::unmaximize(const std::string& label) {
  return apply(label, [&](AppWindow& w) { gtk_window_unmaximize(w.window); });
}

Result<> GtkWindowSystem::set_fullscreen(const std::string& label, bool on) {
  return apply(label, [&](AppWindow& w) {
    if (on) gtk_window_fullscreen(w.window);
    else gtk_window_unfullscreen(w.window);
  });
}

Result<> GtkWindowSystem::set_decorated(const std::string& label, bool on) {
  return apply(label, [&](AppWindow& w) { gtk_window_set_decorated(w.window, on); });
}

Result<> GtkWindowSystem::set_resizable(const std::string& label, bool on) {
  return apply(label, [&](AppWindow& w) {
    // The flag goes into the record first, because apply_size_hints is given nothing but the
    // record.
    w.resizable = on;
    apply_size_hints(w);
  });
}

Result<> GtkWindowSystem::set_always_on_top(const std::string& label, bool on) {
  return apply(label, [&](AppWindow& w) { gtk_window_set_keep_above(w.window, on); });
}

Result<> GtkWindowSystem::set_accepts_focus(const std::string& label, bool on) {
  return apply(label, [&](AppWindow& w) {
    // WM_HINTS input = False: the window manager leaves the focus where it is on a click, while
    // button events still reach the view.
    gtk_window_set_accept_focus(w.window, on);
    // Showing the window is a separate case from clicking it: this asks that it not take the focus
    // when it is mapped.
    gtk_window_set_focus_on_map(w.window, on);
  });
}

Result<> GtkWindowSystem::set_min_size(const std::string& label, int width, int height) {
  return apply(label, [&](AppWindow& w) {
    w.min_width = width;
    w.min_height = height;
    apply_size_hints(w);
  });
}

Result<> GtkWindowSystem::set_size(const std::string& label, int width, int height) {
  return apply(label, [&](AppWindow& w) {
    std::tie(w.width, w.height) = fit_on_monitor(w, width, height);
    resize_and_hold(w);
  });
}

Result<> GtkWindowSystem::move_physical(const std::string& label, int x, int y) {
  // Divides by the scale factor the window has now: x = 1920 at scale 2 moves it to 960.
  return apply(label, [&](AppWindow& w) { gtk_window_move(w.window, to_logical(x, w), to_logical(y, w)); });
}

Result<> GtkWindowSystem::resize_physical(const std::string& label, int width, int height) {
  AppWindow* w = find(label);
  if (!w) return no_window(label);
  // Going through set_size keeps the limit for framed windows: 1920 x 1080 at scale 2 asks for 960
  // x 540 and may still end up smaller.
  return set_size(label, to_logical(width, *w), to_logical(height, *w));
}

Result<> GtkWindowSystem::center(const std::string& label) {
  AppWindow* w = find(label);
  if (!w) return no_window(label);
  GdkMonitor* monitor = monitor_of(*w);
  if (!monitor) return Error{"no monitor to centre on"};
  // GTK_WIN_POS_CENTER acts only at the first map; later the position is worked out here.
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  const auto [extra_w, extra_h] = frame_extra(*w);
  // The frame counts too, since gtk_window_move places the outer corner. With a 1920 x 1040 work
  // area at 0, 0, content of 1200 x 800 and a frame adding 2 x 32, the outer size is 1202 x 832
  // and the window goes to 359, 104.
  const int outer_w = w->width + extra_w, outer_h = w->height + extra_h;
  gtk_window_move(w->window, area.x + (area.width - outer_w) / 2, area.y + (area.height - outer_h) / 2);
  return {};
}

Result<std::optional<Monitor>> GtkWindowSystem::primary_monitor() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return Error{"no display"};
  GdkMonitor* monitor = primary_or_first(display);
  // A display without monitors is a success with an empty value; only a missing display is an
  // error.
  return Result<std::optional<Monitor>>(monitor ? std::optional(describe(monitor)) : std::nullopt);
}

Result<std::vector<Monitor>> GtkWindowSystem::monitors() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return Error{"no display"};
  std::vector<Monitor> all;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
    all.push_back(describe(gdk_display_get_monitor(display, i)));
  return Result<std::vector<Monitor>>(std::move(all));
}

std::optional<Monitor> GtkWindowSystem::current_monitor(const std::string& label) {
  AppWindow* w = find(label);
  // Unlike monitor_of, this does not fall back to the primary monitor: a window not yet realized
  // has no current monitor.
  if (!w || !gtk_widget_get_window(GTK_WIDGET(w->window))) return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(gtk_widget_get_display(GTK_WIDGET(w->window)),
                                                          gtk_widget_get_window(GTK_WIDGET(w->window)));
  if (!monitor) return std::nullopt;
  return describe(monitor);
}

Result<> GtkWindowSystem::emit(const std::string& label, const std::string& event,
                               const nlohmann::ordered_json& payload) {
  AppWindow* w = find(label);
  if (!w) return no_window(label);
  emit_event(*w, event, payload);
  return {};
}

Result<> GtkWindowSystem::open_download_folder() { return open_last_download_folder(); }

}  // namespace tavlo::gtk
