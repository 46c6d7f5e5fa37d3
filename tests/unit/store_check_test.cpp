/*
 * Builds a real SQLite store in a temporary folder, damages it and checks that
 * set_aside_damaged_store moves it away with its bytes unchanged, while a sound or missing store
 * stays as it was. make_store writes the database and closes it; overwrite then patches the closed
 * file, so it has to come second. The tests pass one fixed time, which makes the dated name
 * predictable. The last test asks start_problem about a folder that is absent and then one that is
 * in order.
 */
#include "app/store_check.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "app/local_store.hpp"
#include "backup_folder_fixture.hpp"

namespace tavlo {
namespace {

namespace fs = std::filesystem;

// Members are public because the damage table's lambdas reach them through a StoreCheckTest&,
// which protected access would refuse from a derived test class.
class StoreCheckTest : public testing::TempFolderTest {
 public:
  const LocalTime now{2026, 5, 20, 8, 9, 10};
  fs::path data() const { return root_ / "tavlo"; }
  fs::path database() const { return local_store::database_path(data()); }

  // The table as WebKit makes it, with a record long enough to spill over several pages.
  void make_store() {
    // sqlite3_open creates a missing file but not its folders.
    fs::create_directories(database().parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database().c_str(), &db), SQLITE_OK);
    const std::string record(40000, 'x');
    // page_size has to come before the first table, as it shapes a database that is still empty.
    // At 4096 bytes a page, the 40000-byte record needs about ten pages.
    const std::string sql =
        "PRAGMA page_size=4096; CREATE TABLE ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE PRIMARY KEY NOT NULL ON "
        "CONFLICT FAIL, value BLOB NOT NULL ON CONFLICT FAIL); INSERT INTO ItemTable VALUES ('tavlo_web_v41_state', "
        "CAST('" +
        record + "' AS BLOB)); INSERT INTO ItemTable VALUES ('other', CAST('y' AS BLOB));";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  void overwrite(std::uintmax_t at, std::size_t count) {
    std::string bytes = contents(database());
    ASSERT_LE(at + count, bytes.size());
    // A fixed pattern that varies by position (0xA5, 0x80, 0xEF, ...), so each run does the same
    // damage.
    for (std::size_t i = 0; i < count; ++i) bytes[at + i] = static_cast<char>(0xA5 ^ (i * 37));
    put(database(), bytes);
  }
};

TEST_F(StoreCheckTest, ASoundStoreAndAMissingOneAreLeftAlone) {
  EXPECT_FALSE(store_check::set_aside_damaged_store(data(), now)) << "a first start has no store";
  make_store();
  const std::string before = contents(database());
  EXPECT_FALSE(store_check::set_aside_damaged_store(data(), now));
  EXPECT_EQ(contents(database()), before);
  EXPECT_EQ(fs::directory_iterator(database().parent_path())->path(), database()) << "nothing else made beside it";
}

TEST_F(StoreCheckTest, EachKindOfDamageIsMovedAsideByDateKeptByteForByte) {
  // The 16 bytes at 0 are SQLite's whole file signature, and offset 4096 is where the second page
  // begins. A file cut to 0 is the subtle case: SQLite itself opens it as a valid empty database,
  // yet it must count as damaged here.
  const struct {
    const char* damage;
    std::function<void(StoreCheckTest&)> apply;
  } cases[] = {
      {"header bytes", [](StoreCheckTest& t) { t.overwrite(0, 16); }},
      {"bytes inside (a page header)", [](StoreCheckTest& t) { t.overwrite(4096, 24); }},
      {"cut to half", [](StoreCheckTest& t) { fs::resize_file(t.database(), fs::file_size(t.database()) / 2); }},
      {"cut to 0", [](StoreCheckTest& t) { fs::resize_file(t.database(), 0); }},
  };
  for (const auto& c : cases) {
    // Every round uses the same `now`, so a file left from the round before would already hold the
    // expected dated name.
    fs::remove_all(data());
    make_store();
    c.apply(*this);
    put(database().string() + "-wal", "");  // a journal goes with its database
    // Read before the call, since afterwards nothing is left at this path to compare with.
    const std::string damaged = contents(database());

    const auto aside = store_check::set_aside_damaged_store(data(), now);
    ASSERT_TRUE(aside) << c.damage;
    EXPECT_FALSE(aside->problem.empty()) << c.damage;
    EXPECT_EQ(aside->moved_to, database().string() + ".damaged-2026-05-20_08-09-10") << c.damage;
    EXPECT_FALSE(fs::exists(database())) << c.damage << ": WebKit starts a fresh store";
    EXPECT_FALSE(fs::exists(database().string() + "-wal")) << c.damage;
    EXPECT_EQ(contents(aside->moved_to), damaged) << c.damage;
    EXPECT_TRUE(fs::exists(aside->moved_to + "-wal")) << c.damage;
  }
}

TEST_F(StoreCheckTest, ASecondSetAsideInTheSameSecondKeepsTheFirst) {
  make_store();
  overwrite(0, 16);
  const auto first = store_check::set_aside_damaged_store(data(), now);
  // The first call moved the database away, so the table can be created afresh; the same `now`
  // then leads to the same dated name, which must not replace the earlier copy.
  make_store();
  overwrite(0, 16);
  const auto second = store_check::set_aside_damaged_store(data(), now);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->moved_to, second->moved_to);
  EXPECT_TRUE(fs::exists(first->moved_to) && fs::exists(second->moved_to));
}

TEST_F(StoreCheckTest, AStoreFolderThatIsAFileIsMovedAside) {
  // A plain file stands where the folder belongs, so no database can exist beneath it; the file
  // itself is what moves.
  put(database().parent_path(), "not a folder");
  const auto aside = store_check::set_aside_damaged_store(data(), now);
  ASSERT_TRUE(aside);
  EXPECT_EQ(contents(aside->moved_to), "not a folder");
  EXPECT_FALSE(fs::exists(database().parent_path()));
}

TEST_F(StoreCheckTest, AFolderWithRoomIsNoReasonNotToStart) {
  EXPECT_FALSE(store_check::start_problem(data())) << "not made yet";
  make_store();
  EXPECT_FALSE(store_check::start_problem(data()));
}

}  // namespace
}  // namespace tavlo
