/*
 * Reads a save time out of WebKit's SQLite store and tests whether a folder takes writes.
 * stored_saved_at fetches the record's blob, narrows its tail to ASCII and hands it to
 * saved_at_of, which finds the time key and lets number_after parse what follows. A missing record
 * or time is an empty optional while an SQLite failure is an Error, so a caller can tell the two
 * apart. write_obstacle does not touch the database; it turns errno codes into messages through
 * describe.
 */
#include "app/local_store.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tavlo::local_store {
namespace {

constexpr std::string_view kSavedAtKey = "\"savedAt\":";
constexpr unsigned long long kFullBelowBytes = 256u << 10;

// Copies the number out first because a string_view need not end in the NUL that strtod stops at.
// The whole run has to parse: "12.5}" gives 12.5, while "1-2" gives none, as strtod stops at the
// minus sign.
std::optional<double> number_after(std::string_view text, std::size_t at) {
  std::string digits;
  for (std::size_t i = at; i < text.size() && digits.size() < 24; ++i) {
    const char c = text[i];
    if ((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') digits += c;
    else break;
  }
  if (digits.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(digits.c_str(), &end);
  return end && *end == '\0' ? std::optional(value) : std::nullopt;
}

std::string describe(int code) {
  switch (code) {
    case ENOSPC:
    case EDQUOT:
      return "磁盘空间已满";
    case EROFS:
      return "数据文件夹所在的磁盘是只读的";
    case EACCES:
    case EPERM:
      return "没有写入数据文件夹的权限";
    default:
      return std::strerror(code);
  }
}

}  // namespace

std::filesystem::path database_path(const std::filesystem::path& data_folder) {
  return data_folder / "localstorage" / "tavlo_tavlo.localhost_0.localstorage";
}

std::optional<double> saved_at_of(std::string_view record_text) {
  // The last occurrence wins, so the same key nested earlier in the record does not count.
  const std::size_t at = record_text.rfind(kSavedAtKey);
  if (at == std::string_view::npos) return std::nullopt;
  return number_after(record_text, at + kSavedAtKey.size());
}

Result<std::optional<double>> stored_saved_at(const std::filesystem::path& database, std::string_view key) {
  sqlite3* db = nullptr;
  // Read only, and never creating the file: this looks at WebKit's store, it never writes it.
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails; its message is copied here
    // because the close frees it.
    std::string why = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return Error{why};
  }
  sqlite3_busy_timeout(db, 200);
  sqlite3_stmt* statement = nullptr;
  Result<std::optional<double>> outcome = std::optional<double>();
  if (sqlite3_prepare_v2(db, "SELECT value FROM ItemTable WHERE key = ?", -1, &statement, nullptr) != SQLITE_OK) {
    outcome = Error{sqlite3_errmsg(db)};
  } else {
    // WebKit binds the key as UTF-16 text and stores the value as a UTF-16 blob.
    std::u16string wide(key.begin(), key.end());
    // The length is in bytes, so a key of 5 characters passes 10. Each key byte was widened to one
    // unit, which is correct for ASCII keys only.
    sqlite3_bind_text16(statement, 1, wide.data(), static_cast<int>(wide.size() * 2), SQLITE_TRANSIENT);
    const int step = sqlite3_step(statement);
    if (step == SQLITE_ROW) {
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, 0));
      const int size = sqlite3_column_bytes(statement, 0);
      // The save time sits near the end; its characters are ASCII, so the low bytes spell it.
      const int from = size > 4096 ? size - 4096 : 0;
      std::string tail;
      // Starting at an even offset keeps the two bytes of a unit together: a size of 5001 gives
      // from = 905, and the loop starts at 904. A unit with a nonzero high byte becomes '?', so it
      // cannot pass for an ASCII character.
      for (int i = from - from % 2; i + 1 < size; i += 2) tail += bytes[i + 1] == 0 ? char(bytes[i]) : '?';
      outcome = saved_at_of(tail);
    } else if (step != SQLITE_DONE) {
      outcome = Error{sqlite3_errmsg(db)};
    }
  }
  // The statement goes before the connection, since sqlite3_close refuses while one is open.
  // Finalizing null after a failed prepare does nothing.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return outcome;
}

std::optional<std::string> write_obstacle(const std::filesystem::path& wanted) {
  // A folder not made yet is written through its nearest existing parent.
  std::filesystem::path folder = wanted;
  std::error_code ec;
  while (!std::filesystem::exists(folder, ec) && folder.has_parent_path() && folder != folder.parent_path())
    folder = folder.parent_path();
  struct statvfs fs {};
  // If statvfs itself fails, the probe file below decides alone.
  if (::statvfs(folder.c_str(), &fs) == 0 &&
      static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < kFullBelowBytes)
    return describe(ENOSPC);
  const std::string probe = (folder / ".tavlo-write-check").string();
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return describe(errno);
  const bool written = ::write(fd, "x", 1) == 1 && ::fsync(fd) == 0;
  // Saved at once, because close and unlink may overwrite errno.
  const int code = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  if (!written) return describe(code);
  return std::nullopt;
}

}  // namespace tavlo::local_store
