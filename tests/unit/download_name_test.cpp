/*
 * Tables and byte-length checks that pin how a suggested download name becomes one plain file
 * name, and how a repeated name gets its number. Each table row runs as its own parameterized test
 * and compares the whole result. The long-name tests instead measure bytes against
 * kMaxDownloadNameBytes, because the names are UTF-8 and a cut could land inside a character.
 */
#include "app/download_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavlo {
namespace {

struct NameCase {
  const char* what;
  // A std::string rather than a C string, because the NUL row must carry its bytes past the zero;
  // that row passes the length 9 explicitly.
  std::string suggested;
  std::string expected;
};

class PlainFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PlainFileNameTest, KeepsOnePlainName) {
  const NameCase& c = GetParam();
  EXPECT_EQ(plain_file_name(c.suggested), c.expected) << c.what;
}

// Rows pin combined effects, not single replacements. "../../.bashrc" has its separators turned
// into dashes, giving "..-..-.bashrc", and then loses its leading dots, giving "-..-.bashrc".
// Broken UTF-8 bytes vanish instead of becoming dashes, so the overlong-slash row shrinks to
// "....x.csv" and then "x.csv". Some literals are split in two so that a hex escape does not
// swallow the "b" after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainFileNameTest,
    ::testing::Values(NameCase{"an ordinary export", "Tavlo-历史记录-2024-05-01.csv", "Tavlo-历史记录-2024-05-01.csv"},
                      NameCase{"a roster's own name", "三年二班 名单.tavloroster", "三年二班 名单.tavloroster"},
                      NameCase{"climbing out of the folder", "../../.bashrc", "-..-.bashrc"},
                      NameCase{"an absolute path", "/etc/passwd", "-etc-passwd"},
                      NameCase{"backslash folders", "..\\..\\AppData\\evil.bat", "-..-AppData-evil.bat"},
                      NameCase{"a name ending in a separator", "roster/", "roster-"},
                      NameCase{"a separator inside a roster name", "初一/初二 名单.tavloroster",
                               "初一-初二 名单.tavloroster"},
                      NameCase{"only a separator", "/", "-"}, NameCase{"dot", ".", "download"},
                      NameCase{"dot dot", "..", "download"}, NameCase{"empty", "", "download"},
                      NameCase{"only spaces", "   ", "download"},
                      NameCase{"only an extension", ".tavloroster", "download.tavloroster"},
                      NameCase{"leading spaces and dots", " . .名单.csv", "名单.csv"},
                      NameCase{"trailing spaces", "名单.csv  ", "名单.csv"},
                      NameCase{"ideographic spaces around", "\u3000名单.csv\u3000", "名单.csv"},
                      NameCase{"newline and tab", "a\nb\tc.csv", "a-b-c.csv"},
                      NameCase{"NUL inside", std::string("ab\0cd.csv", 9), "ab-cd.csv"},
                      NameCase{"DEL and C1 controls",
                               "a\x7f"
                               "b\u0085c.csv",
                               "a-b-c.csv"},
                      NameCase{"a right-to-left override", "photo\u202Egpj.exe", "photo-gpj.exe"},
                      NameCase{"line separators", "a\u2028b\u2029c.csv", "a-b-c.csv"},
                      NameCase{"a byte-order mark", "\uFEFF名单.csv", "-名单.csv"},
                      NameCase{"a stray continuation byte",
                               "a\x80"
                               "b.csv",
                               "ab.csv"},
                      NameCase{"a cut-off character", "ab\xE5\x90.csv", "ab.csv"},
                      NameCase{"an overlong slash is no separator", "..\xC0\xAF..\xC0\xAFx.csv", "x.csv"},
                      NameCase{"an encoded surrogate",
                               "a\xED\xA0\x80"
                               "b.csv",
                               "ab.csv"},
                      NameCase{"emoji kept", "班级🎉.csv", "班级🎉.csv"},
                      NameCase{"characters Windows cannot hold", "<b>名单</b>:*?\"|.csv", "-b-名单--b------.csv"},
                      NameCase{"a dot inside is kept", "v1.2 名单.tavloroster", "v1.2 名单.tavloroster"}));

// The input is 312 bytes, 300 of stem and 12 of extension, and has to exceed the limit for
// anything to be cut.
TEST(PlainFileName, ALongNameKeepsItsExtensionAndWholeCharacters) {
  std::string stem;
  for (int i = 0; i < 100; ++i) stem += "名";  // 3 bytes each, 300 in all
  const std::string name = plain_file_name(stem + ".tavloroster");
  EXPECT_LE(name.size(), kMaxDownloadNameBytes);
  // This must stop the test on failure: the subtraction below assumes the 12-byte ending is there.
  ASSERT_TRUE(name.ends_with(".tavloroster")) << name;
  const std::string kept_stem = name.substr(0, name.size() - std::string(".tavloroster").size());
  EXPECT_EQ(kept_stem.size() % 3, 0u) << "a character was cut";
  EXPECT_EQ(kept_stem, stem.substr(0, kept_stem.size()));
  // A tight cut gives up 12 bytes for the extension and at most 2 more to end on a 3-byte
  // character, 14 in all, which stays within this bound of 19.
  EXPECT_GT(kept_stem.size(), kMaxDownloadNameBytes - 16 - 3);  // it did not give away more than it must
}

TEST(PlainFileName, ALongNameWithoutAShortExtensionIsCutWhole) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "🎉";  // 4 bytes each
  // The 41 bytes from the dot on are too long to be kept as an extension, so the result has to be
  // a pure prefix of the emoji text, in whole 4-byte steps.
  const std::string name = plain_file_name(text + "." + std::string(40, 'x'));
  EXPECT_LE(name.size(), kMaxDownloadNameBytes);
  EXPECT_EQ(name.size() % 4, 0u);
  EXPECT_EQ(name, text.substr(0, name.size()));
}

TEST(PlainFileName, AnExactlyFittingNameIsLeftAlone) {
  const std::string name = std::string(kMaxDownloadNameBytes - 4, 'a') + ".csv";
  EXPECT_EQ(plain_file_name(name), name);
  // One byte over the limit costs exactly one byte, since ASCII text can be cut at any position.
  EXPECT_EQ(plain_file_name(name + "x").size(), kMaxDownloadNameBytes);
}

struct NumberCase {
  const char* name;
  int n;
  const char* expected;
};

class NumberedFileNameTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberedFileNameTest, PutsTheNumberBeforeTheExtension) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(numbered_file_name(c.name, c.n), c.expected);
}

// Number 1 leaves the name as it is; counting shows from 2 on. The number goes before the last dot
// only, so "a.b.tavloroster" becomes "a.b (2).tavloroster", and a name without a dot gets it at
// the end.
INSTANTIATE_TEST_SUITE_P(Cases, NumberedFileNameTest,
                         ::testing::Values(NumberCase{"名单.csv", 1, "名单.csv"},
                                           NumberCase{"名单.csv", 2, "名单 (2).csv"},
                                           NumberCase{"名单.csv", 3, "名单 (3).csv"},
                                           NumberCase{"a.b.tavloroster", 2, "a.b (2).tavloroster"},
                                           NumberCase{"README", 2, "README (2)"},
                                           NumberCase{"download", 12, "download (12)"}));

}  // namespace
}  // namespace tavlo
