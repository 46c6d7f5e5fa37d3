// What the configuration record does for the rest of the shell: its addresses, the pages it
// names, the sizes it starts windows at, and its identity as the build defined it.
#include "app/config.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "app/assets.hpp"

namespace {

using tavlo::config::kConfig;

TEST(Config, EveryWindowsPageIsServedOnTheOrigin) {
  for (std::string_view page : {kConfig.main_window.page, kConfig.stage_window.page}) {
    const std::string uri = tavlo::config::page_uri(page);
    EXPECT_TRUE(tavlo::config::is_on_origin(uri)) << uri;
    // lookup takes a path with its leading slash. The origin prefix ends in that slash, so cutting
    // one character less than its length turns the stage address into "/stage.html".
    const auto served = tavlo::assets::lookup(uri.substr(tavlo::config::origin_prefix().size() - 1));
    EXPECT_EQ(served.status, 200) << uri;
    EXPECT_EQ(served.content_type, "text/html; charset=utf-8") << uri;
  }
}

TEST(Config, TheMainWindowStartsAtASizeItsMinimumAllows) {
  const auto& w = kConfig.main_window;
  EXPECT_GE(w.size.width, w.min_size.width);
  EXPECT_GE(w.size.height, w.min_size.height);
}

TEST(Config, TheVersionResourceNumbersAreTheVersionInFourParts) {
  const std::string version(kConfig.identity.version);
  const std::string numbers(kConfig.windows.file_version_numbers);
  EXPECT_TRUE(std::regex_match(numbers, std::regex(R"(\d+\.\d+\.\d+\.\d+)"))) << numbers;
  EXPECT_EQ(numbers.rfind(version + ".", 0), 0u) << numbers << " for " << version;
}

// The slash after the host is part of the match. Without it, a longer host such as
// tavlo.localhost.evil.com would pass, and so would the form with @, where the text before the @
// is user information and the host follows it. The scheme is compared case-sensitively.
TEST(Config, OnlyTheShellsOwnOriginCounts) {
  struct Case {
    const char* uri;
    bool on_origin;
  } cases[] = {
      {"tavlo://tavlo.localhost/index.html", true},
      {"tavlo://tavlo.localhost/stage.html#x", true},
      {"tavlo://tavlo.localhost", false},
      {"tavlo://tavlo.localhost.evil.com/index.html", false},
      {"tavlo://tavlo.localhost@evil.com/", false},
      {"tavlo://evil/tavlo.localhost/", false},
      {"https://tavlo.localhost/index.html", false},
      {"TAVLO://tavlo.localhost/index.html", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(tavlo::config::is_on_origin(c.uri), c.on_origin) << c.uri;
}

// A blob address is judged by the origin written inside it, so the shell's own downloads pass and
// those of another origin do not. Addresses that carry no origin, such as about:blank or data:,
// are refused.
TEST(Config, AnAppWindowStaysOnItsOriginAndItsOwnDownloads) {
  struct Case {
    const char* uri;
    bool allowed;
  } cases[] = {
      {"tavlo://tavlo.localhost/index.html", true},
      {"blob:tavlo://tavlo.localhost/0b7c2d1e-5f1a-4c8e-9d7b-2a3f4e5d6c7b", true},
      {"blob:https://evil.example/0b7c2d1e", false},
      {"about:blank", false},
      {"about:srcdoc", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"javascript:alert(1)", false},
      {"http://127.0.0.1:8080/", false},
      {"file:///etc/passwd", false},
  };
  for (const auto& c : cases) EXPECT_EQ(tavlo::config::is_app_navigation(c.uri), c.allowed) << c.uri;
}

}  // namespace
