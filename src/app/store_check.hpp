// The checks made before the web engine opens its store. WebKit meets a full disk, a store it
// cannot read or a damaged database by starting empty (the demo roster) and, at the next quit,
// writing that empty store over the teacher's; these checks come first and change nothing of
// the teacher's except moving a damaged file aside, kept as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/local_time.hpp"

namespace tavlo::store_check {

// Room for a record, its journal and a backup of it; far below any working disk.
inline constexpr std::uintmax_t kMinFreeBytes = 8u << 20;

struct StartProblem {
  std::string heading;  // one line: what is wrong
  std::string body;     // where, what Tavlo did (nothing) and what the teacher can do
  std::string log;      // the same for the terminal, in English
};

/**
 * Why Tavlo must not start on this data folder: too little free space on its disk, or a folder
 * (or store) the user cannot read. None when it may start; a data folder not made yet is fine.
 */
std::optional<StartProblem> start_problem(const std::filesystem::path& data_folder);

struct SetAside {
  std::string problem;   // SQLite's words, or what else is wrong
  std::string moved_to;  // where the damaged file now is
};

/**
 * Checks the origin's local-storage database with SQLite's own integrity check; a damaged one
 * (with its -wal and -shm) is renamed in its folder with the date appended, so WebKit starts a
 * fresh store and the page takes the newest backup. A `localstorage` that is not a folder is set
 * aside the same way. A file that cannot be judged now (busy, an I/O error) is left as it is.
 */
std::optional<SetAside> set_aside_damaged_store(const std::filesystem::path& data_folder, const LocalTime& now);

}  // namespace tavlo::store_check
