// The shell's whole configuration: one constant record compiled into the program. Its
// identity (application id, version) comes from CMakeLists.txt through app/build_identity.hpp.
#pragma once

#include <string>
#include <string_view>

#include "app/build_identity.hpp"

namespace tavlo::config {

struct Identity {
  std::string_view product;
  std::string_view version;
  // Reverse-domain id; also the X11 WM_CLASS and the desktop entry's name and StartupWMClass.
  std::string_view application_id;
};

// Kept as data for a Windows backend; the GTK shell has no use for them.
struct WindowsOnly {
  std::string_view browser_arguments;
  std::string_view file_version_numbers;  // the version resource's binary file/product version
  std::string_view file_description;
  std::string_view product_name;
  std::string_view file_version;
  std::string_view product_version;
  int common_controls_version;
};

struct Size {
  int width, height;
};

struct MainWindow {
  std::string_view label;
  std::string_view title;
  std::string_view page;
  Size size;
  Size min_size;
  bool resizable;
  bool decorated;
};

struct StageWindow {
  std::string_view label;
  std::string_view title;
  std::string_view page;
};

struct Origin {
  std::string_view scheme;
  std::string_view host;
};

struct Config {
  Identity identity;
  WindowsOnly windows;
  MainWindow main_window;
  StageWindow stage_window;
  Origin origin;
  // Folder name under the XDG data and cache folders.
  std::string_view data_folder;
};

inline constexpr Config kConfig{
    .identity = {.product = "Tavlo", .version = build::kVersion, .application_id = build::kApplicationId},
    .windows = {.browser_arguments = "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
                                     "--autoplay-policy=no-user-gesture-required",
                .file_version_numbers = build::kVersionNumbers,
                .file_description = "Tavlo",
                .product_name = "Tavlo",
                .file_version = build::kVersion,
                .product_version = build::kVersion,
                .common_controls_version = 6},
    .main_window = {.label = "main",
                    .title = "Tavlo",
                    .page = "index.html",
                    .size = {1120, 780},
                    .min_size = {760, 560},
                    .resizable = true,
                    .decorated = true},
    .stage_window = {.label = "stage", .title = "Tavlo · 外接大屏舞台", .page = "stage.html"},
    .origin = {.scheme = "tavlo", .host = "tavlo.localhost"},
    .data_folder = "tavlo",
};

/** "tavlo://tavlo.localhost/" — every page of the shell lives under it. */
std::string_view origin_prefix();

/** The address of a page on the shell's origin, e.g. page_uri("index.html"). */
std::string page_uri(std::string_view page);

/** True only for addresses on the shell's own origin (scheme, host and the slash after it). */
bool is_on_origin(std::string_view uri);

/**
 * Where an app window's page may go: its own origin, and its own blob: addresses (downloads of
 * generated files). Nothing else, about:blank included: the app's page is never replaced.
 */
bool is_app_navigation(std::string_view uri);

}  // namespace tavlo::config
