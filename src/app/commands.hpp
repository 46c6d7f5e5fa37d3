// The command handler: dispatches the page's named commands to the five native
// commands, which change windows only through the WindowSystem interface.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/window_system.hpp"

namespace tavlo {

/** What a command answers the page: its JSON result, or the error text the page sees. */
using CommandResult = Result<nlohmann::ordered_json>;

class BackupService;

class CommandHandler {
 public:
  explicit CommandHandler(WindowSystem& windows, BackupService* backups = nullptr)
      : windows_(windows), backups_(backups) {}

  /** Runs one command on the calling (UI) thread; unknown names are rejected. */
  CommandResult handle(const std::string& name, const nlohmann::ordered_json& args);

 private:
  WindowSystem& windows_;
  BackupService* backups_;
};

}  // namespace tavlo
