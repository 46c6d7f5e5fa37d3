/*
 * Checks the web files built into the program against those on disk in TAVLO_WEB_OUT: first the
 * order of the table, then status, type and decompressed body as lookup() returns them, then that
 * near misses get a 404. A new embedded file belongs in both lists here.
 */
#include "app/assets.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Binary mode keeps the bytes as they are. A missing file fails the test by name and yields an
// empty string.
std::string read_built(const std::string& name) {
  std::ifstream in(std::string(TAVLO_WEB_OUT) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Served {
  const char* name;
  const char* content_type;
};

TEST(Assets, TableHoldsTheFiveFilesInServingOrderThenTheOnDemandReader) {
  const char* order[] = {"/index.html", "/sw.js", "/stage.html", "/icon.png", "/manifest.json", "/sheet-reader.js"};
  // Ends the test on a different count, so the loop cannot read past the shorter table.
  ASSERT_EQ(tavlo::assets::kEmbeddedFileCount, std::size(order));
  for (std::size_t i = 0; i < std::size(order); ++i) EXPECT_STREQ(tavlo::assets::kEmbeddedFiles[i].path, order[i]);
}

TEST(Assets, EveryPathDecompressesToTheBuiltFileWithItsType) {
  const Served files[] = {
      {"index.html", "text/html; charset=utf-8"}, {"sw.js", "text/javascript; charset=utf-8"},
      {"stage.html", "text/html; charset=utf-8"}, {"icon.png", "image/png"},
      {"manifest.json", "application/json"},      {"sheet-reader.js", "text/javascript; charset=utf-8"},
  };
  for (const auto& file : files) {
    auto response = tavlo::assets::lookup(std::string("/") + file.name);
    EXPECT_EQ(response.status, 200) << file.name;
    EXPECT_EQ(response.content_type, file.content_type) << file.name;
    std::string expected = read_built(file.name);
    // Without this an empty built file and an empty body would count as a match.
    EXPECT_FALSE(expected.empty()) << file.name;
    EXPECT_TRUE(response.body == expected) << file.name << " differs from its source";
  }
}

TEST(Assets, EveryOtherPathIsNotFound) {
  // lookup() must match the exact path: no default page, no case folding, no resolving of dots or
  // percent signs, no query stripping.
  const char* paths[] = {"",
                         "/",
                         "index.html",
                         "/index.htm",
                         "/INDEX.HTML",
                         "/index.html/",
                         "//index.html",
                         "/../index.html",
                         "/./index.html",
                         "/x/../index.html",
                         "/%2e%2e/etc/passwd",
                         "/index.html?x=1"};
  for (const char* path : paths) {
    auto response = tavlo::assets::lookup(path);
    EXPECT_EQ(response.status, 404) << path;
    EXPECT_TRUE(response.body.find("<html") == std::string::npos) << path;
  }
  // An embedded NUL must not cut the comparison short.
  EXPECT_EQ(tavlo::assets::lookup(std::string_view("/sw.js\0x", 8)).status, 404);
}

}  // namespace
