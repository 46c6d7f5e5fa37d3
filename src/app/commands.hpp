// The command handler: dispatches the page's named commands to the five native
// commands, which change windows only through the WindowSystem interface.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/window_system.hpp"

namespace tavlo {

/** What a command answers the page: a JSON result, or an error text. */
struct CommandOutcome {
  bool ok = true;
  nlohmann::ordered_json value;  // the result when ok
  std::string error;             // the error text otherwise

  static CommandOutcome success(nlohmann::ordered_json v = nullptr) { return {true, std::move(v), {}}; }
  static CommandOutcome failure(std::string text) { return {false, nullptr, std::move(text)}; }
};

class CommandHandler {
 public:
  explicit CommandHandler(WindowSystem& windows) : windows_(windows) {}

  /** Runs one command on the calling (UI) thread; unknown names are rejected. */
  CommandOutcome handle(const std::string& name, const nlohmann::ordered_json& args);

 private:
  WindowSystem& windows_;
};

}  // namespace tavlo
