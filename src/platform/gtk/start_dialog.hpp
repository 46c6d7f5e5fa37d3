// The one dialog the shell shows on its own, before or instead of the main window: why Tavlo
// is not starting. Modal, waits for the teacher to close it.
#pragma once

#include <string>

namespace tavlo::gtk {

void show_start_problem(const std::string& title, const std::string& heading, const std::string& body);

}  // namespace tavlo::gtk
