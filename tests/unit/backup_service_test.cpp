/*
 * Runs BackupService against a fresh folder with clocks that move only when a test moves them.
 * Tests hand over records with record_saved, ask for backups, or put files in place by hand, and
 * then read the outcome back through list_backups, read_backup and newest_backup. The expected
 * lists run from newest to oldest.
 */
#include "app/backup_service.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backup_folder_fixture.hpp"

namespace tavlo {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using ::testing::ElementsAre;

class BackupServiceTest : public testing::TempFolderTest {
 protected:
  // The service reads both clocks through lambdas that capture this, so changing these fields
  // changes the time it sees.
  LocalTime local{2026, 5, 20, 8, 0, 0};
  std::chrono::steady_clock::time_point steady{};
  std::vector<std::string> opened;
  std::unique_ptr<BackupService> service;

  fs::path dir() const { return root_ / "backups"; }
  void SetUp() override {
    TempFolderTest::SetUp();
    start();
  }
  // Called again within a test, it stands for a restart: the service is new, while the folder and
  // the clocks stay as they were.
  void start() {
    service = std::make_unique<BackupService>(
        backups::Folder(dir()),
        [this](const std::string& path) {
          opened.push_back(path);
          return Result<>();
        },
        BackupClock{[this] { return local; }, [this] { return steady; }});
  }
  void minutes_pass(int n) {
    steady += std::chrono::minutes(n);
    local.minute += n;  // the tests stay within one hour
  }
  CommandResult run(const std::string& name, const json& args = json::object()) { return service->handle(name, args); }
  json saved(const std::string& text) {
    auto outcome = run("record_saved", {{"text", text}});
    EXPECT_TRUE(outcome) << outcome.error();
    return outcome ? (*outcome)["backup"] : json();
  }
  std::vector<std::string> reasons() {
    std::vector<std::string> out;
    const json list = *run("list_backups");
    for (const auto& item : list["backups"]) out.push_back(item["reason"]);
    return out;
  }
};

TEST_F(BackupServiceTest, FirstSaveOfTheDayThenAtMostEveryTenMinutesOfChanges) {
  EXPECT_EQ(saved("{\"n\":1}"), "2026-05-20_08-00-00_daily.json");
  minutes_pass(4);
  EXPECT_TRUE(saved("{\"n\":2}").is_null()) << "four minutes later";
  minutes_pass(6);
  EXPECT_EQ(saved("{\"n\":3}"), "2026-05-20_08-10-00_periodic.json");
  // Eleven minutes after the 08:10 backup, time alone would allow another, so the null comes from
  // the unchanged text.
  minutes_pass(11);
  EXPECT_TRUE(saved("{\"n\":3}").is_null()) << "nothing changed since the last backup";
  // Only the local clock moves; the steady one stays at 21 minutes. The new date makes the next
  // backup daily, not periodic.
  local = {2026, 5, 21, 7, 0, 0};
  EXPECT_EQ(saved("{\"n\":4}"), "2026-05-21_07-00-00_daily.json");
}

TEST_F(BackupServiceTest, ADayThatAlreadyHasABackupGetsNoSecondDailyOne) {
  saved("{\"n\":1}");
  // The new service has no memory of the first save, so it must find the day's backup in the
  // folder.
  start();  // the next run, the same day
  minutes_pass(1);
  EXPECT_TRUE(saved("{\"n\":2}").is_null());
  EXPECT_THAT(reasons(), ElementsAre("daily"));
}

TEST_F(BackupServiceTest, TheCloseBackupHoldsTheNewestRecordOnce) {
  service->write_close_backup();
  EXPECT_FALSE(fs::exists(dir())) << "nothing handed over, nothing written";
  saved("{\"n\":1}");
  service->write_close_backup();
  EXPECT_THAT(reasons(), ElementsAre("daily")) << "the newest record is already in a backup";
  saved("{\"n\":2}");
  service->write_close_backup();
  service->write_close_backup();  // the signal path and the end of the loop both ask
  // The clocks never moved, so both files bear the second 08:00:00, yet the close backup must be
  // listed first.
  EXPECT_THAT(reasons(), ElementsAre("close", "daily"));
  auto newest = *run("newest_backup");
  EXPECT_EQ(newest["text"], "{\"n\":2}");
  EXPECT_EQ(newest["reason"], "close");
}

TEST_F(BackupServiceTest, BackupsBeforeActionsTakeTheTextGivenAndTwoInOneSecondBothStay) {
  auto first = run("backup_now", {{"reason", "restore"}, {"text", "{\"a\":1}"}});
  auto second = run("backup_now", {{"reason", "restore"}, {"text", "{\"a\":2}"}});
  ASSERT_TRUE(first && second);
  // Time and reason are the same for both, so the names must differ in some other way.
  EXPECT_NE((*first)["name"], (*second)["name"]);
  EXPECT_EQ((*run("read_backup", {{"name", (*first)["name"]}}))["text"], "{\"a\":1}");
  // The reason becomes part of the file name, so one with a path in it is refused, as is a missing
  // one.
  EXPECT_FALSE(run("backup_now", {{"reason", "../x"}, {"text", "{}"}}));
  EXPECT_FALSE(run("backup_now", {{"text", "{}"}}));
}

TEST_F(BackupServiceTest, DamagedFilesAreListedUnreadableAndNeverRestoredOrTakenAtStart) {
  // Two students in a and one in b make the 3 expected below, beside 2 classes and 3 history
  // entries.
  put(dir() / "2026-05-19_09-00-00_close.json",
      R"({"classes":[{"id":"a","students":[{"no":1},{"no":2}]},{"id":"b","students":[{"no":1}]}],"history":[{},{},{}],"savedAt":123})");
  put(dir() / "2026-05-20_07-00-00_close.json", R"({"classes":[{"id":"a","stud)");
  put(dir() / "2026-05-20_07-10-00_close.json", "PK\x03\x04 not json");
  put(dir() / "2026-05-20_07-20-00_close.json", "");
  // Grows the empty file to 100 × 1,048,576 = 104,857,600 bytes without writing any content.
  fs::resize_file(dir() / "2026-05-20_07-20-00_close.json", 100u << 20);

  const json list = *run("list_backups");
  EXPECT_EQ(list["folder"], dir().string());
  const json& items = list["backups"];
  ASSERT_EQ(items.size(), 4u);
  // Items 0 to 2 are the damaged files of 07:20, 07:10 and 07:00; item 3 is the good one from the
  // day before.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(items[i]["readable"]) << items[i]["name"];
    EXPECT_FALSE(items[i]["error"].get<std::string>().empty());
  }
  EXPECT_EQ(items[0]["error"], "备份文件过大，不是完整的记录");
  const json& good = items[3];
  EXPECT_TRUE(good["readable"]);
  EXPECT_EQ(good["time"], "2026-05-19 09:00:00");
  EXPECT_EQ(good["classes"], 2);
  EXPECT_EQ(good["students"], 3);
  EXPECT_EQ(good["history"], 3);
  EXPECT_EQ(good["savedAt"], 123);

  for (int i = 0; i < 3; ++i) EXPECT_FALSE(run("read_backup", {{"name", items[i]["name"]}}));
  EXPECT_EQ((*run("newest_backup"))["name"], "2026-05-19_09-00-00_close.json");
}

TEST_F(BackupServiceTest, AStoreSetAsideAtStartIsToldWithTheNewestBackupOrAlone) {
  EXPECT_TRUE((*run("newest_backup")).is_null());
  service->note_store_set_aside("/d/localstorage/x.damaged-2026-05-20_08-00-00", "file is not a database");
  const json alone = *run("newest_backup");
  EXPECT_FALSE(alone.contains("text")) << "no backup to take";
  EXPECT_EQ(alone["setAside"]["file"], "/d/localstorage/x.damaged-2026-05-20_08-00-00");
  put(dir() / "2026-05-19_09-00-00_close.json", R"({"classes":[],"savedAt":7})");
  // The note is still told after the first answer, and now comes together with the backup.
  const json both = *run("newest_backup");
  EXPECT_EQ(both["text"], R"({"classes":[],"savedAt":7})");
  EXPECT_EQ(both["time"], "2026-05-19 09:00:00");
  EXPECT_EQ(both["savedAt"], 7);
  EXPECT_EQ(both["setAside"]["problem"], "file is not a database");
}

TEST_F(BackupServiceTest, OpensTheFolderItWritesTo) {
  ASSERT_TRUE(run("open_backups_folder"));
  EXPECT_THAT(opened, ElementsAre(dir().string()));
  // Nothing was saved before, so the command itself has to create the folder.
  EXPECT_TRUE(fs::is_directory(dir()));
}

}  // namespace
}  // namespace tavlo
