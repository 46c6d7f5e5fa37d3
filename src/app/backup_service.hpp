// The shell's copy of the teacher's record: the newest saved record held in memory, backups
// written when the day's first change comes, every ten minutes of changes, before the page's
// destructive actions and at a normal close, and the page's commands to list and read them.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/backups.hpp"
#include "app/commands.hpp"

namespace tavlo {

inline constexpr std::chrono::minutes kPeriodicBackupEvery{10};

struct BackupClock {
  std::function<LocalTime()> local = &LocalTime::now;
  std::function<std::chrono::steady_clock::time_point()> steady = &std::chrono::steady_clock::now;
};

class BackupService {
 public:
  using OpenFolder = std::function<Result<>(const std::string& path)>;
  BackupService(backups::Folder folder, OpenFolder open_folder, BackupClock clock = {});

  /** True for the commands below: record_saved, backup_now, list_backups, read_backup, newest_backup,
   * open_backups_folder. */
  static bool handles(const std::string& name);
  CommandResult handle(const std::string& name, const nlohmann::ordered_json& args);

  /** Told each record the page hands over (the shell then checks that it reached the disk). */
  void observe_records(std::function<void(const std::string& text)> observer) { observer_ = std::move(observer); }

  /**
   * Whether WebKit's store is failing to write the records. While it is, every new record goes
   * to a backup too, so the first one written after space or permission is back is kept.
   */
  void set_store_failing(bool failing);

  /** Start-up moved a damaged store aside: the page hears of it with the newest backup. */
  void note_store_set_aside(std::string moved_to, std::string problem);

  /** At a normal close: writes the newest record handed over unless a backup already holds it. */
  void write_close_backup();

 private:
  struct Summary {
    bool readable = false;
    std::string error;
    nlohmann::ordered_json counts;  // classes, students, history, savedAt
  };

  CommandResult record_saved(const nlohmann::ordered_json& args);
  CommandResult backup_now(const nlohmann::ordered_json& args);
  CommandResult list_backups();
  CommandResult read_backup(const nlohmann::ordered_json& args);
  CommandResult newest_backup();
  nlohmann::ordered_json newest_readable_backup();
  Result<std::string> write(const std::string& text, const std::string& reason);
  const Summary& summary_of(const backups::Entry& entry);

  backups::Folder folder_;
  OpenFolder open_folder_;
  BackupClock clock_;
  std::function<void(const std::string&)> observer_;
  std::string held_;              // the newest record the page saved
  std::size_t written_hash_ = 0;  // of the last record this run backed up
  bool written_any_ = false;
  bool store_failing_ = false;
  nlohmann::ordered_json set_aside_;  // { file, problem } when start-up moved the store aside
  std::optional<long> last_backup_day_;
  std::chrono::steady_clock::time_point last_write_;
  std::map<std::string, Summary> summaries_;  // by file name: a written backup never changes
};

}  // namespace tavlo
