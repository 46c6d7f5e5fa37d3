/*
 * Checks backup file names, their order, which backups are thinned out, and what a write leaves on
 * disk. The name, order and retention tests work on plain values: a builder makes a case,
 * entries_of turns it into entries sorted newest first, and names_to_remove picks those to delete.
 * The folder tests go through Folder in a temporary directory and look at the resulting files.
 * Both halves take the present moment as an argument, because a file dated after it ranks below
 * the others.
 */
#include "app/backups.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>

#include "backup_folder_fixture.hpp"

namespace tavlo::backups {
namespace {

namespace fs = std::filesystem;

// The present moment handed to sorting, thinning and writing, so results do not depend on the day
// the tests run. Fixed dates elsewhere, such as 2026-05-20 09:00, are chosen to fall before it.
constexpr LocalTime kNow{2026, 5, 20, 10, 30, 0};

LocalTime days_before(int days, int hour = 9) {
  // 2026-05-20 minus `days`, by the day number, so month ends come out right.
  using namespace std::chrono;
  // sys_days counts from 1970-01-01, so day_number() has to use the same starting day. With days =
  // 20 this gives 2026-04-30.
  const year_month_day d{sys_days{std::chrono::days{kNow.day_number() - days}}};
  return {static_cast<int>(d.year()),
          static_cast<int>(static_cast<unsigned>(d.month())),
          static_cast<int>(static_cast<unsigned>(d.day())),
          hour,
          0,
          0};
}

std::vector<std::string> names(const std::vector<Entry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.name);
  return out;
}

TEST(BackupNames, CarryTheLocalDateTimeAndReasonAndReadBack) {
  // A sequence left at its default adds nothing to the name; a 3 appears as "-3" after the reason.
  EXPECT_EQ(file_name({2026, 3, 5, 7, 8, 9}, "close"), "2026-03-05_07-08-09_close.json");
  EXPECT_EQ(file_name({2026, 3, 5, 7, 8, 9}, "delete-class", 3), "2026-03-05_07-08-09_delete-class-3.json");
  auto parsed = parse_file_name("2026-03-05_07-08-09_delete-class-3.json");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->when, (LocalTime{2026, 3, 5, 7, 8, 9}));
  // The reason contains a hyphen itself, so the parser may split off only a trailing number:
  // "delete-class-3" is "delete-class" and 3, while "reset-rounds" below stays whole.
  EXPECT_EQ(parsed->reason, "delete-class");
  EXPECT_EQ(parsed->sequence, 3);
  EXPECT_EQ(parse_file_name("2026-03-05_07-08-09_reset-rounds.json")->reason, "reset-rounds");
}

TEST(BackupNames, ForeignOrMalformedNamesAreNotBackups) {
  // The names fail for different causes, among them text after .json, month 13, a path in place of
  // the reason, a well-shaped but unknown reason, the prefix of unfinished files and an empty
  // reason.
  for (const char* name : {"notes.json", "2026-03-05_07-08-09_close.json.bak", "2026-13-05_07-08-09_close.json",
                           "2026-03-05_07-08-09_../../x.json", "2026-03-05_07-08-09_evil.json",
                           ".writing-2026-03-05_07-08-09_close.json", "2026-03-05_07-08-09_.json", ""}) {
    EXPECT_FALSE(parse_file_name(name)) << name;
  }
}

struct RetentionCase {
  const char* what;
  std::vector<std::pair<LocalTime, std::uintmax_t>> files;  // when and size, any order
  std::size_t kept;
  // Spot checks, usually the ends of the removed range; the total is checked through kept.
  std::vector<std::size_t> removed_indices;  // into `files`, when the case names them
};

// Builds the entries without touching the disk. Sorting loses the positions in files, so the "#"
// suffix carries the index and lets the test find a given file again.
std::vector<Entry> entries_of(const RetentionCase& c) {
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < c.files.size(); ++i) {
    Entry e{file_name(c.files[i].first, "periodic"), c.files[i].first, "periodic", 1, c.files[i].second};
    e.name += "#" + std::to_string(i);  // unique even when two share a second
    entries.push_back(e);
  }
  order_newest_first(entries, kNow);
  return entries;
}

// Runs oldest first from 08:00, so index 0 is the first to go. Minutes carry into the hour: i = 75
// is 09:15. A count above 151 would pass 10:30 and date files after kNow.
RetentionCase every_minute_today(int count, std::uintmax_t bytes) {
  RetentionCase c{"", {}, 0, {}};
  for (int i = 0; i < count; ++i) c.files.push_back({{2026, 5, 20, 8 + i / 60, i % 60, 0}, bytes});
  return c;
}

// Runs newest first, the reverse of every_minute_today: the index is the age in days, so index 30
// is 2026-04-20.
RetentionCase one_a_day(int days) {
  RetentionCase c{"", {}, 0, {}};
  for (int d = 0; d < days; ++d) c.files.push_back({days_before(d), 1000});
  return c;
}

class RetentionTest : public ::testing::TestWithParam<RetentionCase> {};

TEST_P(RetentionTest, KeepsTheNewestThirtyTheLastOfThirtyDaysAndFiftyMegabytes) {
  const RetentionCase& c = GetParam();
  const auto entries = entries_of(c);
  const auto removed = names_to_remove(entries, kNow);
  EXPECT_EQ(entries.size() - removed.size(), c.kept) << c.what;
  for (std::size_t index : c.removed_indices) {
    // Must build the name exactly as entries_of does, or the lookup would miss a file that was
    // removed.
    const std::string name = file_name(c.files[index].first, "periodic") + "#" + std::to_string(index);
    EXPECT_NE(std::find(removed.begin(), removed.end(), name), removed.end()) << c.what << ": " << name << " stays";
  }
  // Needs at least one file in the case, since front() of an empty vector is undefined.
  EXPECT_EQ(std::find(removed.begin(), removed.end(), entries.front().name), removed.end()) << "the newest stays";
}

RetentionCase named(RetentionCase c, const char* what, std::size_t kept, std::vector<std::size_t> removed = {}) {
  c.what = what;
  c.kept = kept;
  c.removed_indices = std::move(removed);
  return c;
}

// Indices 0 to 44 are one file a day and 45 to 79 are today's. Index 0 and index 45 are both dated
// 09:00:00, which is where the suffix from entries_of matters.
RetentionCase many_days_and_a_busy_today() {
  RetentionCase c = one_a_day(45);
  for (int i = 0; i < 35; ++i) c.files.push_back({{2026, 5, 20, 9, i, 0}, 1000});
  return c;
}

RetentionCase huge_file_between_small_ones() {
  RetentionCase c = every_minute_today(5, 1000);
  // The file at 08:02 becomes 100 MiB, with two small ones newer and two older. Keeping four shows
  // that a file over the size limit is passed over and does not end the selection.
  c.files[2].second = 100u << 20;
  return c;
}

RetentionCase clock_set_back() {
  // Ten written on a day the clock read 2027, then five after it was set right.
  RetentionCase c{"", {}, 0, {}};
  for (int i = 0; i < 30; ++i) c.files.push_back({{2027, 1, 1, 9, i, 0}, 1000});
  // These are indices 30 to 34. They rank first, which leaves 25 of the thirty places for the 2027
  // files, so the five earliest of those, 0 to 4, go.
  for (int i = 0; i < 5; ++i) c.files.push_back({{2026, 5, 20, 9, i, 0}, 1000});
  return c;
}

// In the 2 MiB case the newest 25 add up to exactly 50 MiB and still fit; a 26th would make 52.
INSTANTIATE_TEST_SUITE_P(
    Cases, RetentionTest,
    ::testing::Values(named(every_minute_today(12, 1000), "a few: all kept", 12),
                      named(every_minute_today(40, 1000), "forty today: the newest thirty", 30, {0, 9}),
                      named(one_a_day(45), "one a day for 45 days: thirty days", 30, {30, 44}),
                      // 35 today are the newest thirty; the 29 days before add one each.
                      named(many_days_and_a_busy_today(), "busy today after 45 days", 30 + 29, {31, 44}),
                      named(every_minute_today(30, 2u << 20), "thirty of 2 MiB: the newest 25", 25, {0, 4}),
                      named(huge_file_between_small_ones(), "a 100 MB file goes, the older small ones stay", 4, {2}),
                      named(clock_set_back(), "dated after now: older than the new ones", 30, {0, 1, 2, 3, 4})));

TEST(BackupOrder, FutureDatedFilesComeAfterThoseDatedUpToNow) {
  // "a" has the latest date yet must come last. "b" and "c" share a second, so the higher sequence
  // number counts as newer.
  std::vector<Entry> entries = {{"a", {2027, 1, 1, 0, 0, 0}, "close", 1, 0},
                                {"b", {2026, 5, 20, 9, 0, 0}, "close", 1, 0},
                                {"c", {2026, 5, 20, 9, 0, 0}, "close", 2, 0},
                                {"d", {2026, 5, 19, 9, 0, 0}, "close", 1, 0}};
  order_newest_first(entries, kNow);
  EXPECT_EQ(names(entries), (std::vector<std::string>{"c", "b", "d", "a"}));
}

class BackupFolderTest : public testing::TempFolderTest {
 protected:
  fs::path dir() const { return root_ / "backups"; }
  // Makes a new Folder for each call, so no object carries state from one write to the next.
  Folder folder() const { return Folder(dir()); }
};

TEST_F(BackupFolderTest, WritesThePlainTextUnderItsNameAndLeavesNoTemporaryFile) {
  const std::string record = R"({"classes":[],"history":[]})";
  auto written = folder().write(record, "manual", kNow);
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(*written, "2026-05-20_10-30-00_manual.json");
  EXPECT_EQ(contents(dir() / *written), record);
  auto again = folder().write("{}", "manual", kNow);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, "2026-05-20_10-30-00_manual-2.json") << "the same second gets its own file";
  std::vector<std::string> files;
  for (const auto& item : fs::directory_iterator(dir())) files.push_back(item.path().filename().string());
  // Counts everything in the directory, so a leftover temporary file would show up here even
  // though list would not name it.
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(names(*folder().list(kNow)),
            (std::vector<std::string>{"2026-05-20_10-30-00_manual-2.json", "2026-05-20_10-30-00_manual.json"}));
}

TEST_F(BackupFolderTest, ThinsOutAtEachWriteAndClearsTemporariesLeftByACrash) {
  put(dir() / ".writing-2026-05-19_10-00-00_close.json", "{\"half");
  put(dir() / "notes.txt", "the teacher's own file");
  for (int i = 0; i < 35; ++i) ASSERT_TRUE(folder().write("{}", "periodic", {2026, 5, 20, 9, i, 0}));
  EXPECT_EQ(folder().list(kNow)->size(), 30u);
  EXPECT_FALSE(fs::exists(dir() / ".writing-2026-05-19_10-00-00_close.json"));
  EXPECT_TRUE(fs::exists(dir() / "notes.txt")) << "files that are not backups are left alone";
}

TEST_F(BackupFolderTest, AfterTheClockWasSetBackTheNewBackupIsKeptAndListedFirst) {
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(folder().write("{}", "periodic", {2027, 1, 1, 9, i, 0}));
  // Thirty files dated 2027 already fill the thirty places. Sorted by date alone, the new backup
  // would be the oldest and would be thinned out by its own write.
  auto written = folder().write("{\"new\":1}", "close", kNow);
  ASSERT_TRUE(written);
  const auto listed = *folder().list(kNow);
  EXPECT_EQ(listed.front().name, *written);
  EXPECT_EQ(listed.size(), 30u);
}

TEST_F(BackupFolderTest, AFileWhereTheFolderShouldBeFailsTheWriteAndTheList) {
  put(dir(), "not a folder");
  auto written = folder().write("{}", "manual", kNow);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "备份文件夹的位置上是一个文件");
  EXPECT_FALSE(folder().list(kNow));
  EXPECT_EQ(contents(dir()), "not a folder");
}

TEST_F(BackupFolderTest, AnUnwritableFolderFailsTheWriteWithTheReason) {
  // Written while the folder still accepts files, so that one backup is there to be listed after
  // the failed write.
  ASSERT_TRUE(folder().write("{\"old\":1}", "manual", {2026, 5, 20, 9, 0, 0}));
  if (!make_unwritable(dir())) GTEST_SKIP() << "this file system cannot make a folder read-only for root";
  auto written = folder().write("{}", "manual", kNow);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "没有写入备份文件夹的权限");
  EXPECT_EQ(folder().list(kNow)->size(), 1u);
}

TEST_F(BackupFolderTest, AFullDiskFailsTheWriteAndLeavesTheOlderBackupsWhole) {
  ASSERT_TRUE(folder().write("{\"old\":1}", "manual", {2026, 5, 20, 9, 0, 0}));
  // A file-size limit fails the write as a full disk does, without needing a small file system.
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit returns
  // an error instead.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
  // afterwards.
  small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &small);
  auto written = folder().write(std::string(100000, 'x'), "manual", kNow);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The limit and the signal handler go back before the first ASSERT, which returns from the test
  // on failure and would otherwise leave later tests limited to 4096 bytes per file.
  std::signal(SIGXFSZ, previous);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "磁盘空间不足");
  const auto listed = *folder().list(kNow);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(contents(dir() / listed[0].name), "{\"old\":1}");
  for (const auto& item : fs::directory_iterator(dir()))
    EXPECT_FALSE(item.path().filename().string().starts_with(".writing-")) << "no half-written file is left";
}

TEST_F(BackupFolderTest, ReadsOnlyItsOwnNamesAndNothingLargerThanARecord) {
  put(root_ / "secret.json", "{}");
  // The file exists, so the refusal comes from the name and not from a missing file.
  EXPECT_FALSE(folder().read("../secret.json"));
  EXPECT_FALSE(folder().read("2026-05-20_10-30-00_manual.json")) << "missing";
  put(dir() / "2026-05-20_10-30-00_manual.json", "");
  fs::resize_file(dir() / "2026-05-20_10-30-00_manual.json", 100u << 20);  // sparse: no 100 MB written
  auto huge = folder().read("2026-05-20_10-30-00_manual.json");
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error(), "备份文件过大，不是完整的记录");
}

}  // namespace
}  // namespace tavlo::backups
