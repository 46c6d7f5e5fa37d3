// Files dropped from other programs: WebKit hands the page a drop without files, so the
// shell reads the first one and sends it to the page as the event "file-drop": { name, bytes }
// with its contents in base64 (spreadsheets are binary), or { name, error } with the reason it
// was refused, which the page reports as a failed import.
// Reads run with the window's `reads` cancellable, so one that ends after its window is dropped.
#pragma once

#include "platform/gtk/app_window.hpp"

namespace tavlo::gtk {

void accept_file_drops(AppWindow& window);

}  // namespace tavlo::gtk
