// WebKit's local-storage database of the shell's origin, seen from outside the engine: whether
// the newest save reached the disk, why a save could not, and whether the file is sound.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace tavlo::local_store {

/** The database file of the origin, under the data folder. */
std::filesystem::path database_path(const std::filesystem::path& data_folder);

/** The save time of the record stored under `key` (none when there is no record or no time). */
Result<std::optional<double>> stored_saved_at(const std::filesystem::path& database, std::string_view key);

/** The save time a record's text carries, read from its end where the page writes it. */
std::optional<double> saved_at_of(std::string_view record_text);

/** Why nothing can be written in `folder` now, in the teacher's words; none when a file can be. */
std::optional<std::string> write_obstacle(const std::filesystem::path& folder);

}  // namespace tavlo::local_store
