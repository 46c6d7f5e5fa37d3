// The file name a download gets. The page suggests it from a roster's name, which is outside
// input, so it is made one plain name before it ever meets a folder.
#pragma once

#include <string>
#include <string_view>

namespace tavlo {

inline constexpr std::size_t kMaxDownloadNameBytes = 200;  // below NAME_MAX with room for " (9999)"
inline constexpr std::string_view kFallbackDownloadName = "download";

/**
 * One plain file name: what was suggested with folder separators, characters Linux or Windows
 * names cannot hold, controls and direction overrides each replaced by "-"; valid UTF-8, no
 * leading dots or spaces, at most kMaxDownloadNameBytes (the extension kept, characters kept
 * whole), else kFallbackDownloadName.
 */
std::string plain_file_name(std::string_view suggested);

/** "name.ext" as the n-th of its name: "name (n).ext"; n of 1 leaves it as it is. */
std::string numbered_file_name(std::string_view name, int n);

}  // namespace tavlo
