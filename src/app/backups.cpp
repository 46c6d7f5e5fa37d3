/*
 * Stores backups as files in one folder and finds them again by name alone: time, reason and
 * sequence are encoded into the file name and decoded from it, with no index kept. A write fills a
 * temporary file, renames it into place, then lists the folder and thins it out. Listing and
 * thinning work on names that parse, so other files are neither shown nor counted. Thinning
 * depends on the newest-first order, so sorting has to come before it and use the same current
 * time.
 */
#include "app/backups.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <system_error>

namespace tavlo::backups {
namespace {

namespace fs = std::filesystem;

// Both writing and name parsing check this list. Dropping a reason would make its existing files
// vanish from the listing and escape thinning; adding one means raising the array size too.
constexpr std::array<std::string_view, 11> kReasons = {"daily",        "periodic",     "close",         "manual",
                                                       "import",       "delete-class", "clear-classes", "clear-history",
                                                       "reset-rounds", "restore",      "store-failed"};
constexpr std::string_view kTempPrefix = ".writing-";

// Said to the teacher, so in the teacher's words; the system's own text after it.
std::string describe_errno(int code) {
  switch (code) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "磁盘空间不足";
    case EACCES:
    case EPERM:
    case EROFS:
      return "没有写入备份文件夹的权限";
    case ENOTDIR:
    case EEXIST:
      return "备份文件夹的位置上是一个文件";
    default:
      return std::strerror(code);
  }
}

Error failed(int code) { return Error{describe_errno(code)}; }

// The system may take just part of the text: if 60 of 100 bytes are written, the loop goes on with
// the remaining 40. An interrupted call is simply repeated.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The rename is a change to the folder, so the folder needs its own fsync for the new name to
// survive a power cut.
bool sync_folder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Gives -1 for empty text or a non-digit, signs included: "07" is 7, "class" is -1.
int parse_digits(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return text.empty() ? -1 : value;
}

// Clears temporaries left by a run that was killed mid-write. It must run after the rename, or it
// would delete the file being written.
void remove_stale_temporaries(const fs::path& dir) {
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(dir, ec)) {
    if (item.path().filename().string().starts_with(kTempPrefix)) fs::remove(item.path(), ec);
  }
}

}  // namespace

bool is_known_reason(std::string_view reason) {
  return std::find(kReasons.begin(), kReasons.end(), reason) != kReasons.end();
}

std::string file_name(const LocalTime& when, std::string_view reason, int n) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d_", when.year, when.month, when.day, when.hour,
                when.minute, when.second);
  std::string name = stamp + std::string(reason);
  if (n > 1) name += "-" + std::to_string(n);
  return name + ".json";
}

std::optional<Entry> parse_file_name(std::string_view name) {
  // YYYY-MM-DD_HH-MM-SS_reason[-n].json
  constexpr std::size_t kStamp = 20;
  // The length test comes first so that the fixed positions exist; it also demands at least one
  // character of reason between stamp and extension.
  if (name.size() <= kStamp + 5 || !name.ends_with(".json") || name[4] != '-' || name[7] != '-' || name[10] != '_' ||
      name[13] != '-' || name[16] != '-' || name[19] != '_')
    return std::nullopt;
  Entry entry;
  entry.name = std::string(name);
  LocalTime& t = entry.when;
  t = {parse_digits(name.substr(0, 4)),  parse_digits(name.substr(5, 2)),  parse_digits(name.substr(8, 2)),
       parse_digits(name.substr(11, 2)), parse_digits(name.substr(14, 2)), parse_digits(name.substr(17, 2))};
  if (t.year < 1970 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 ||
      t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60)
    return std::nullopt;
  std::string_view rest = name.substr(kStamp, name.size() - kStamp - 5);
  // A reason may itself contain a dash, so the tail counts as a sequence only when it is a number
  // above 1. "close-2" becomes "close" with sequence 2, "delete-class" stays whole, and "close-1"
  // stays whole and is then rejected as an unknown reason.
  if (const auto dash = rest.rfind('-'); dash != std::string_view::npos && parse_digits(rest.substr(dash + 1)) > 1) {
    entry.sequence = parse_digits(rest.substr(dash + 1));
    rest = rest.substr(0, dash);
  }
  if (!is_known_reason(rest)) return std::nullopt;
  entry.reason = std::string(rest);
  return entry;
}

void order_newest_first(std::vector<Entry>& entries, const LocalTime& now) {
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    const bool a_future = a.when > now, b_future = b.when > now;
    // When just one of the two is dated after now, the other one goes first, whatever their dates.
    if (a_future != b_future) return b_future;
    if (a.when != b.when) return a.when > b.when;
    return a.sequence > b.sequence;
  });
}

std::vector<std::string> names_to_remove(const std::vector<Entry>& ordered, const LocalTime& now) {
  std::vector<bool> keep(ordered.size(), false);
  for (std::size_t i = 0; i < ordered.size() && i < kKeepNewest; ++i) keep[i] = true;
  const long today = now.day_number();
  std::map<long, bool> day_taken;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    const long day = ordered[i].when.day_number();
    // The first entry met for a day is its newest, thanks to the order. With today as day 100,
    // days 71 to 100 qualify. Future-dated files get no daily place, though they may still be
    // among the newest 30.
    if (ordered[i].when > now || day <= today - kKeepDays || day_taken[day]) continue;
    day_taken[day] = true;
    keep[i] = true;
  }
  // With sizes of 30, 25 and 10 MiB, the second would make 55 and is removed, while the third
  // brings the total to 40 and stays.
  std::uintmax_t total = 0;
  std::vector<std::string> remove;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    // A file too large for the rest is dropped, the smaller older ones after it may still fit.
    if (keep[i] && (i == 0 || total + ordered[i].bytes <= kMaxTotalBytes)) {
      total += ordered[i].bytes;
      continue;
    }
    remove.push_back(ordered[i].name);
  }
  return remove;
}

Result<std::string> Folder::write(std::string_view text, std::string_view reason, const LocalTime& now) {
  if (!is_known_reason(reason)) return Error{"unknown backup reason"};
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec || !fs::is_directory(dir_)) return failed(ec ? ec.value() : ENOTDIR);

  std::string name;
  for (int n = 1;; ++n) {
    name = file_name(now, reason, n);
    if (!fs::exists(dir_ / name, ec)) break;
  }
  // Same folder as the target, so the rename stays within one file system. The prefix also fails
  // name parsing, which keeps an unfinished file out of the list.
  const fs::path temp = dir_ / (std::string(kTempPrefix) + name);
  const fs::path target = dir_ / name;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return failed(errno);
  bool ok = write_all(fd, text) && ::fsync(fd) == 0;
  // Saved at once, because the close below can overwrite errno; the first failure is the one
  // reported.
  int code = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return failed(code);
  }
  sync_folder(dir_);

  // Thinning out never fails the backup just written.
  remove_stale_temporaries(dir_);
  if (auto all = list(now)) {
    for (const std::string& old : names_to_remove(*all, now)) fs::remove(dir_ / old, ec);
  }
  return name;
}

Result<std::vector<Entry>> Folder::list(const LocalTime& now) const {
  std::error_code ec;
  std::vector<Entry> entries;
  // No folder yet means no backups yet, which is an empty list and not an error.
  if (!fs::exists(dir_, ec)) return entries;
  if (!fs::is_directory(dir_, ec)) return Error{describe_errno(ENOTDIR)};
  fs::directory_iterator it(dir_, ec);
  if (ec) return Error{describe_errno(ec.value())};
  for (const auto& item : it) {
    auto entry = parse_file_name(item.path().filename().string());
    if (!entry || !item.is_regular_file(ec)) continue;
    entry->bytes = item.file_size(ec);
    entries.push_back(std::move(*entry));
  }
  order_newest_first(entries, now);
  return entries;
}

Result<std::string> Folder::read(std::string_view name) const {
  // Only a name of ours: never a path the page could point elsewhere with.
  if (!parse_file_name(name)) return Error{"不是 Tavlo 的备份文件"};
  const fs::path path = dir_ / std::string(name);
  std::error_code ec;
  const auto bytes = fs::file_size(path, ec);
  if (ec) return Error{"备份文件不存在或无法读取"};
  if (bytes > kMaxBackupBytes) return Error{"备份文件过大，不是完整的记录"};
  std::ifstream in(path, std::ios::binary);
  std::string text(bytes, '\0');
  // A file that has shrunk since its size was taken fails here instead of returning partial text.
  if (!in.read(text.data(), static_cast<std::streamsize>(bytes))) return Error{"备份文件无法读取"};
  return text;
}

}  // namespace tavlo::backups
