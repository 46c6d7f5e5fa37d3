// The web view of an app window, with everything the shell attaches to it.
#pragma once

#include "platform/gtk/app_window.hpp"

namespace tavlo::gtk {

struct ViewParts {
  WebKitWebContext* context;
  WebKitSettings* settings;
  WebKitWebsitePolicies* policies;
};

/** Fills window.view and window.content; the view is floating until added to the window. */
void build_app_view(AppWindow& window, const ViewParts& parts);

/** Undoes what build_app_view attached that could outlive the view. */
void release_app_view(AppWindow& window);

}  // namespace tavlo::gtk
