// The backups folder: whole records written as plain JSON files named by their local date,
// time and reason, written atomically and thinned out to a bounded set.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/local_time.hpp"
#include "base/result.hpp"

namespace tavlo::backups {

inline constexpr std::size_t kKeepNewest = 30;
inline constexpr long kKeepDays = 30;                         // the last of each of these days
inline constexpr std::uintmax_t kMaxTotalBytes = 50u << 20;   // the whole folder
inline constexpr std::uintmax_t kMaxBackupBytes = 20u << 20;  // a file larger is no backup of ours

/** True for the reasons a backup may be written for; the name carries it. */
bool is_known_reason(std::string_view reason);

/** "2026-12-20_07-05-09_close.json"; the n-th of the same second and reason gets "-n". */
std::string file_name(const LocalTime& when, std::string_view reason, int n = 1);

struct Entry {
  std::string name;
  LocalTime when;
  std::string reason;
  int sequence = 1;
  std::uintmax_t bytes = 0;
};

/** The entry a file name describes; none for names this program did not write. */
std::optional<Entry> parse_file_name(std::string_view name);

/**
 * Newest first. A file dated after `now` was written before the clock was set back: it
 * counts older than every file dated up to now, so new backups are never the ones thinned out.
 */
void order_newest_first(std::vector<Entry>& entries, const LocalTime& now);

/**
 * Of entries ordered newest first, the names to delete: kept are the newest kKeepNewest and the
 * newest of each of the last kKeepDays days, and of those, counted from the newest, only what
 * fits in kMaxTotalBytes (the newest always stays).
 */
std::vector<std::string> names_to_remove(const std::vector<Entry>& ordered, const LocalTime& now);

class Folder {
 public:
  explicit Folder(std::filesystem::path dir) : dir_(std::move(dir)) {}
  const std::filesystem::path& dir() const { return dir_; }

  /** Writes `text` as a new backup (temporary file, fsync, rename, fsync of the folder), then thins out. */
  Result<std::string> write(std::string_view text, std::string_view reason, const LocalTime& now);
  /** The backups, newest first. */
  Result<std::vector<Entry>> list(const LocalTime& now) const;
  /** The text of one backup, by a name list() gave. */
  Result<std::string> read(std::string_view name) const;

 private:
  std::filesystem::path dir_;
};

}  // namespace tavlo::backups
