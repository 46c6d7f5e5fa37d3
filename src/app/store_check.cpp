#include "app/store_check.hpp"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>

#include "app/local_store.hpp"

namespace tavlo::store_check {
namespace {

namespace fs = std::filesystem;

// Nearest existing folder: the data folder is not made yet on a first start.
fs::path existing(fs::path folder) {
  std::error_code ec;
  while (!fs::exists(folder, ec) && folder.has_parent_path() && folder != folder.parent_path())
    folder = folder.parent_path();
  return folder;
}

std::string megabytes(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", bytes / 1048576.0);
  return text;
}

std::optional<StartProblem> too_little_space(const fs::path& data_folder) {
  struct statvfs disk {};
  if (::statvfs(existing(data_folder).c_str(), &disk) != 0) return std::nullopt;
  // A read-only disk is never written, so WebKit cannot empty the store there.
  if (disk.f_flag & ST_RDONLY) return std::nullopt;
  const auto free_bytes = static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize;
  if (free_bytes >= kMinFreeBytes) return std::nullopt;
  const std::string folder = data_folder.string();
  return StartProblem{
      "磁盘空间不足，Tavlo 没有启动",
      "存放 Tavlo 数据的磁盘只剩 " + megabytes(double(free_bytes)) + " 空间（数据文件夹：" + folder +
          "）。为了不丢失名单、历史与统计，Tavlo 现在不启动，也没有删除任何文件。请先腾出至少 " +
          megabytes(double(kMinFreeBytes)) + " 空间，再打开 Tavlo。",
      "only " + megabytes(double(free_bytes)) + " free on the disk of " + folder + "; not starting (nothing deleted)"};
}

// Root reads everything; access() answers for the real user, as the engine will meet it.
bool readable(const fs::path& path, bool folder) { return ::access(path.c_str(), folder ? (R_OK | X_OK) : R_OK) == 0; }

std::optional<StartProblem> unreadable(const fs::path& data_folder) {
  std::error_code ec;
  const fs::path database = local_store::database_path(data_folder);
  for (const fs::path& path : {data_folder, database.parent_path(), database, fs::path(database.string() + "-wal")}) {
    if (!fs::exists(path, ec)) continue;
    if (readable(path, fs::is_directory(path, ec))) continue;
    const std::string where = path.string();
    return StartProblem{"无法读取 Tavlo 的数据，Tavlo 没有启动",
                        "当前用户没有读取 " + where +
                            " 的权限（它可能属于另一个用户）。名单、历史与统计都保存在这里，为了不丢失它们，"
                            "Tavlo 现在不启动，也没有改动任何文件。请让电脑管理员把数据文件夹 " +
                            data_folder.string() + " 交还给当前用户，再打开 Tavlo。",
                        "cannot read " + where + " (permission denied); not starting (nothing changed)"};
  }
  return std::nullopt;
}

bool is_damage(int code) {
  code &= 0xff;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// SQLite's verdict on the file: empty when sound, the problem when damaged, none when the file
// could not be judged at all.
std::optional<std::string> problem_of(const fs::path& database) {
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (code != SQLITE_OK) {
    std::optional<std::string> problem;
    if (is_damage(code)) problem = sqlite3_errstr(code);
    sqlite3_close(db);
    return problem;
  }
  sqlite3_busy_timeout(db, 2000);
  std::string verdict;
  sqlite3_stmt* check = nullptr;
  code = sqlite3_prepare_v2(db, "PRAGMA integrity_check(5)", -1, &check, nullptr);
  if (code == SQLITE_OK) {
    while ((code = sqlite3_step(check)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      if (text && std::string(text) != "ok") verdict += (verdict.empty() ? "" : "; ") + std::string(text);
    }
  }
  if (code != SQLITE_DONE && is_damage(code)) verdict = sqlite3_errmsg(db);
  const bool judged = code == SQLITE_DONE || is_damage(code);
  sqlite3_finalize(check);
  if (judged && verdict.empty()) {
    // A file cut to nothing opens as an empty database: it has lost WebKit's table.
    sqlite3_stmt* table = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ItemTable'", -1, &table,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(table) != SQLITE_ROW)
      verdict = "no ItemTable: the file is empty or not a local-storage database";
    sqlite3_finalize(table);
  }
  sqlite3_close(db);
  if (!judged) return std::nullopt;
  return verdict;
}

std::string date_suffix(const LocalTime& t) {
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, ".damaged-%04d-%02d-%02d_%02d-%02d-%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return stamp;
}

// A free name beside `path`: a second set-aside within the same second keeps the first.
std::string aside_name(const fs::path& path, const LocalTime& now) {
  std::error_code ec;
  std::string name = path.string() + date_suffix(now);
  for (int n = 2; fs::exists(name, ec); ++n) name = path.string() + date_suffix(now) + "-" + std::to_string(n);
  return name;
}

}  // namespace

std::optional<StartProblem> start_problem(const fs::path& data_folder) {
  if (auto problem = unreadable(data_folder)) return problem;
  return too_little_space(data_folder);
}

std::optional<SetAside> set_aside_damaged_store(const fs::path& data_folder, const LocalTime& now) {
  std::error_code ec;
  const fs::path database = local_store::database_path(data_folder);
  const fs::path store_folder = database.parent_path();
  if (fs::exists(store_folder, ec) && !fs::is_directory(store_folder, ec)) {
    const std::string moved_to = aside_name(store_folder, now);
    fs::rename(store_folder, moved_to, ec);
    if (ec) return std::nullopt;
    return SetAside{"the local-storage folder is not a folder", moved_to};
  }
  if (!fs::is_regular_file(database, ec)) return std::nullopt;
  const auto problem = problem_of(database);
  if (!problem || problem->empty()) return std::nullopt;
  const std::string moved_to = aside_name(database, now);
  // The journal goes first: the database must never meet another file's journal.
  for (const char* part : {"-wal", "-shm", ""}) {
    const fs::path from = database.string() + part;
    if (fs::exists(from, ec)) fs::rename(from, moved_to + part, ec);
  }
  if (fs::exists(database, ec)) return std::nullopt;  // could not move it: WebKit meets it as before
  return SetAside{*problem, moved_to};
}

}  // namespace tavlo::store_check
