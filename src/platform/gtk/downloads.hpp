// Files the pages save (history export, roster export) go into the XDG Downloads folder, else
// the home folder, under a free name: nothing there is ever overwritten. The saving page then
// gets the event "download-saved" { name, folder, folderName } (display forms), or
// "download-failed" { name } when nothing could be saved.
#pragma once

#include <optional>
#include <string>

#include <webkit2/webkit2.h>

#include "base/result.hpp"

namespace tavlo::gtk {

void handle_downloads(WebKitWebContext* context);

/** Shows the folder of the last saved file in the system's file manager. */
Result<> open_last_download_folder();

/**
 * Creates an empty file for the download in folder under file_name, else "name (2).ext",
 * "name (3).ext"..., and returns its path; creating it is what claims the name, so two
 * downloads at once never get the same one. Nothing when no name could be claimed.
 */
std::optional<std::string> claim_free_path(const std::string& folder, const std::string& file_name);

}  // namespace tavlo::gtk
