// Files the pages save (history export, roster export) go into the XDG Downloads folder,
// under a free name: nothing there is ever overwritten.
#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace tavlo::gtk {

void handle_downloads(WebKitWebContext* context);

/** A plain file name from what the page suggested: no folders, no hidden or empty names. */
std::string safe_file_name(const std::string& suggested);

/** "name.ext", else "name (2).ext", "name (3).ext"... the first that does not exist in folder. */
std::string free_path_in(const std::string& folder, const std::string& file_name);

}  // namespace tavlo::gtk
