#include "app/config.hpp"

#include <gtest/gtest.h>

namespace {

using tavlo::config::kConfig;

TEST(Config, IdentityComesFromTheProject) {
  EXPECT_EQ(kConfig.identity.product, "Tavlo");
  EXPECT_EQ(kConfig.identity.version, "4.6.0");
  EXPECT_EQ(kConfig.identity.application_id, "io.github.tavlo.Tavlo");
  EXPECT_EQ(kConfig.windows.file_version_numbers, "4.6.0.0");
}

TEST(Config, MainWindowAsATeacherFirstSeesIt) {
  const auto& w = kConfig.main_window;
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Tavlo");
  EXPECT_EQ(w.page, "index.html");
  EXPECT_EQ(w.size.width, 1120);
  EXPECT_EQ(w.size.height, 780);
  EXPECT_EQ(w.min_size.width, 760);
  EXPECT_EQ(w.min_size.height, 560);
  EXPECT_TRUE(w.resizable);
  EXPECT_TRUE(w.decorated);
}

TEST(Config, StageWindowAndOrigin) {
  EXPECT_EQ(kConfig.stage_window.label, "stage");
  EXPECT_EQ(kConfig.stage_window.title, "Tavlo · 外接大屏舞台");
  EXPECT_EQ(kConfig.stage_window.page, "stage.html");
  EXPECT_EQ(tavlo::config::page_uri("index.html"), "tavlo://tavlo.localhost/index.html");
}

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
