// Tavlo: the classroom roll-caller. Start-up and the fatal message, nothing else.
#include <cstdio>

#include "platform/gtk/shell_app.hpp"

int main() {
  const tavlo::Result<> outcome = tavlo::gtk::run_shell();
  if (!outcome) {
    std::fprintf(stderr, "error while running Tavlo PC: %s\n", outcome.error().c_str());
    return 1;
  }
  return 0;
}
