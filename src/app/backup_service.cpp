/*
 * Keeps the latest saved record in memory, decides when it is due to be written as a backup, and
 * answers the named commands that make, list and read backups. handle passes each command to its
 * own method; record_saved fills held_, which set_store_failing and write_close_backup later draw
 * on, so both do nothing before a first save. Every backup goes through write, which updates the
 * hash, day and steady time that the next decision compares against.
 */
#include "app/backup_service.hpp"

#include <set>

namespace tavlo {
namespace {

using json = nlohmann::ordered_json;

// Stands in for the whole text when asking whether a record was already written. It is compared
// only within one run, as std::hash need not give the same value in another.
std::size_t text_hash(const std::string& text) { return std::hash<std::string>{}(text); }

// The pointer refers into args, so it is good only while args lives unchanged. A missing or
// non-string value gives null, but an empty string does not.
const std::string* string_arg(const json& args, const char* key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

Error missing(const char* command, const char* argument) {
  return Error{std::string(command) + ": missing required argument `" + argument + "`"};
}

// What the list shows of a backup: the record's size in the teacher's terms, and its save time.
json counts_of(const json& record) {
  // Parts that are missing or of the wrong type count as zero. For example, classes holding one
  // object with two students and a stray number gives 1 class and 2 students.
  std::size_t classes = 0, students = 0, history = 0;
  if (auto it = record.find("classes"); it != record.end() && it->is_array()) {
    for (const json& cls : *it) {
      if (!cls.is_object()) continue;
      ++classes;
      if (auto s = cls.find("students"); s != cls.end() && s->is_array()) students += s->size();
    }
  }
  if (auto it = record.find("history"); it != record.end() && it->is_array()) history = it->size();
  json counts = {{"classes", classes}, {"students", students}, {"history", history}, {"savedAt", nullptr}};
  if (auto it = record.find("savedAt"); it != record.end() && it->is_number()) counts["savedAt"] = *it;
  return counts;
}

}  // namespace

// last_write_ reads clock_, and members initialise in declaration order, so clock_ has to be
// declared first. Starting at the present makes the periodic interval run from construction.
BackupService::BackupService(backups::Folder folder, OpenFolder open_folder, BackupClock clock)
    : folder_(std::move(folder)),
      open_folder_(std::move(open_folder)),
      clock_(std::move(clock)),
      last_write_(clock_.steady()) {}

// These names must match the branches in handle.
bool BackupService::handles(const std::string& name) {
  static const std::set<std::string> names = {"record_saved", "backup_now",    "list_backups",
                                              "read_backup",  "newest_backup", "open_backups_folder"};
  return names.count(name) > 0;
}

CommandResult BackupService::handle(const std::string& name, const json& args) {
  if (name == "record_saved") return record_saved(args);
  if (name == "backup_now") return backup_now(args);
  if (name == "list_backups") return list_backups();
  if (name == "read_backup") return read_backup(args);
  if (name == "newest_backup") return newest_backup();
  if (name == "open_backups_folder") {
    std::error_code ec;
    std::filesystem::create_directories(folder_.dir(), ec);
    Result<> opened = open_folder_ ? open_folder_(folder_.dir().string()) : Result<>(Error{"no file manager"});
    if (!opened) return Error{opened.error()};
    return json();
  }
  return Error{"unknown command `" + name + "`"};
}

// The state moves only on success, so after a failed write the backup stays due and the next
// record_saved tries again.
Result<std::string> BackupService::write(const std::string& text, const std::string& reason) {
  const LocalTime now = clock_.local();
  auto written = folder_.write(text, reason, now);
  if (written) {
    written_hash_ = text_hash(text);
    written_any_ = true;
    last_backup_day_ = now.day_number();
    last_write_ = clock_.steady();
  }
  return written;
}

CommandResult BackupService::record_saved(const json& args) {
  const std::string* text = string_arg(args, "text");
  if (!text) return missing("record_saved", "text");
  // Held before anything below can fail, so a later close or store failure still has the newest
  // text.
  held_ = *text;
  if (observer_) observer_(held_);
  const LocalTime now = clock_.local();
  if (!last_backup_day_) {
    // The newest backup dated up to now says whether today already has one.
    last_backup_day_ = -1;
    // Entries dated after now, as when the clock was set back, are passed over: with now on day
    // 100 and backups from days 103 and 99, day 99 is taken and a daily backup is due.
    if (auto all = folder_.list(now)) {
      for (const auto& entry : *all) {
        if (entry.when <= now) {
          last_backup_day_ = entry.when.day_number();
          break;
        }
      }
    }
  }
  std::string reason;
  // The first reason that applies wins. Daily does not compare hashes, so the first save of a new
  // day is written even if the text is unchanged.
  if (store_failing_ && text_hash(held_) != written_hash_) reason = "store-failed";
  else if (*last_backup_day_ != now.day_number()) reason = "daily";
  else if (clock_.steady() - last_write_ >= kPeriodicBackupEvery && text_hash(held_) != written_hash_)
    reason = "periodic";
  if (reason.empty()) return json{{"backup", nullptr}};
  auto written = write(held_, reason);
  if (!written) return Error{written.error()};
  return json{{"backup", *written}};
}

CommandResult BackupService::backup_now(const json& args) {
  const std::string* reason = string_arg(args, "reason");
  if (!reason) return missing("backup_now", "reason");
  if (!backups::is_known_reason(*reason)) return Error{"backup_now: unknown reason `" + *reason + "`"};
  // The text given is the record just before an action; the held record stays the newest saved.
  const std::string* text = string_arg(args, "text");
  // An empty text given here is refused below rather than replaced by held_. Once a given text is
  // written, written_hash_ is that text's, so a differing held_ still counts as unwritten.
  const std::string& record = text ? *text : held_;
  if (record.empty()) return Error{"还没有可以备份的记录"};
  auto written = write(record, *reason);
  if (!written) return Error{written.error()};
  return json{{"name", *written}};
}

// Reads and parses a backup once per name and keeps the outcome, failures included; this relies on
// a file's content not changing under its name.
const BackupService::Summary& BackupService::summary_of(const backups::Entry& entry) {
  auto found = summaries_.find(entry.name);
  if (found != summaries_.end()) return found->second;
  Summary summary;
  auto text = folder_.read(entry.name);
  if (!text) {
    summary.error = text.error();
  } else {
    // With exceptions off, malformed text parses to a discarded value, which is not an object and
    // so ends in the error branch.
    json record = json::parse(*text, nullptr, false);
    if (record.is_object()) {
      summary.readable = true;
      summary.counts = counts_of(record);
    } else {
      summary.error = "备份文件已损坏";
    }
  }
  return summaries_.emplace(entry.name, std::move(summary)).first->second;
}

CommandResult BackupService::list_backups() {
  auto all = folder_.list(clock_.local());
  if (!all) return Error{all.error()};
  json items = json::array();
  std::set<std::string> present;
  for (const auto& entry : *all) {
    present.insert(entry.name);
    const Summary& summary = summary_of(entry);
    json item = {{"name", entry.name},
                 {"reason", entry.reason},
                 {"time", entry.when.text()},
                 {"bytes", entry.bytes},
                 {"readable", summary.readable}};
    if (summary.readable) item.update(summary.counts);
    else item["error"] = summary.error;
    items.push_back(std::move(item));
  }
  // Forgets summaries of files that have left the folder, so the cache does not outgrow it.
  std::erase_if(summaries_, [&](const auto& kv) { return !present.count(kv.first); });
  return json{{"folder", folder_.dir().string()}, {"backups", std::move(items)}};
}

CommandResult BackupService::read_backup(const json& args) {
  const std::string* name = string_arg(args, "name");
  if (!name) return missing("read_backup", "name");
  auto text = folder_.read(*name);
  if (!text) return Error{text.error()};
  // Parsed only as a check; the answer carries the text exactly as read.
  if (!json::parse(*text, nullptr, false).is_object()) return Error{"备份文件已损坏"};
  return json{{"name", *name}, {"text", std::move(text.value())}};
}

void BackupService::note_store_set_aside(std::string moved_to, std::string problem) {
  set_aside_ = {{"file", std::move(moved_to)}, {"problem", std::move(problem)}};
}

CommandResult BackupService::newest_backup() {
  json answer = newest_readable_backup();
  if (set_aside_.is_null()) return answer;
  // With no readable backup the answer is an object holding only setAside, so the note still gets
  // through.
  if (answer.is_null()) answer = json::object();
  answer["setAside"] = set_aside_;
  return answer;
}

// Takes the first entry in list order that reads and parses, skipping damaged ones. A folder that
// cannot be listed gives null, the same as an empty one.
json BackupService::newest_readable_backup() {
  auto all = folder_.list(clock_.local());
  if (!all) return json();
  for (const auto& entry : *all) {
    auto text = folder_.read(entry.name);
    if (!text) continue;
    json record = json::parse(*text, nullptr, false);
    if (!record.is_object()) continue;
    json saved_at = record.contains("savedAt") && record["savedAt"].is_number() ? record["savedAt"] : json();
    return json{{"name", entry.name},
                {"reason", entry.reason},
                {"time", entry.when.text()},
                {"savedAt", saved_at},
                {"text", std::move(text.value())}};
  }
  return json();
}

void BackupService::set_store_failing(bool failing) {
  store_failing_ = failing;
  // The record that failed to reach the store was handed over seconds ago: it goes now.
  if (failing && !held_.empty() && text_hash(held_) != written_hash_) {
    // A failure is not reported here: store_failing_ stays set and the hash still differs, so the
    // next record_saved retries.
    if (auto written = write(held_, "store-failed"); !written) return;
  }
}

void BackupService::write_close_backup() {
  // written_any_ guards the comparison, since written_hash_ belongs to no text until a first write
  // succeeds.
  if (held_.empty() || (written_any_ && text_hash(held_) == written_hash_)) return;
  // Nothing is left to tell at a close: a failed write leaves the older backups as they were.
  if (auto written = write(held_, "close"); !written) return;
}

}  // namespace tavlo
