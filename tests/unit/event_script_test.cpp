/*
 * Checks that an event script carries its payload unchanged into JavaScript, by running it in Node
 * rather than inspecting its text. Each payload goes through event_script, a temporary file and a
 * node process, and the JSON that comes back on standard output is compared with the original. The
 * tests therefore need node on the path.
 */
#include "app/event_script.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace tavlo {
namespace {

using json = nlohmann::ordered_json;

// Runs the script in Node against a stand-in document and returns the event as the page's
// listener parses it: what a stage page really receives.
json run_in_javascript(const std::string& script) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("tavlo-event-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "event.js";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before node reads it.
  std::ofstream(file, std::ios::binary)
      << "let detail;\n"
      << "globalThis.CustomEvent = class { constructor(t, o) { this.type = t; this.detail = o.detail; } };\n"
      << "globalThis.document = { dispatchEvent(e) { if (e.type === 'tavlo-shell:event') detail = e.detail; } };\n"
      << script << "\n"
      << "process.stdout.write(JSON.stringify(JSON.parse(detail)));\n";
  std::string out;
  if (FILE* node = ::popen(("node " + file.string()).c_str(), "r")) {
    char buffer[65536];
    // Reads until end of file, because the 1 MB payload arrives in many pieces.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, node)) > 0;) out.append(buffer, n);
    ::pclose(node);
  }
  std::filesystem::remove_all(dir);
  // Parses without exceptions: if node is missing or the script throws, the broken output becomes
  // a discarded value and the caller's is_object check fails.
  return json::parse(out, nullptr, false);
}

struct PayloadCase {
  const char* what;
  json payload;
};

class EventScriptTest : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(EventScriptTest, ThePageReceivesThePayloadUnchanged) {
  const PayloadCase& c = GetParam();
  const std::string script = event_script("stage-update", c.payload);
  // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative and pass
  // the comparison.
  for (unsigned char ch : script) ASSERT_LT(ch, 0x80) << c.what << ": the script is ASCII only";
  const json received = run_in_javascript(script);
  ASSERT_TRUE(received.is_object()) << c.what;
  EXPECT_EQ(received["event"], "stage-update") << c.what;
  EXPECT_EQ(received["payload"], c.payload) << c.what;
  EXPECT_EQ(received["payload"].dump(), c.payload.dump()) << c.what << ": member order kept";
}

// Repeats a phrase full of characters that need escaping until the text holds at least 1,048,576
// bytes, so size and escaping are tested together.
std::string megabyte_of_names() {
  std::string text;
  while (text.size() < (1u << 20)) text += "张三 O'Brien \"小明\" \\ </script> 🎉 ";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventScriptTest,
    ::testing::Values(
        PayloadCase{"line and paragraph separators", json{{"classTitle", "一班\u2028二班\u2029三班"}}},
        PayloadCase{"quotes and backslashes", json{{"classTitle", R"(a "b" 'c' \d \\e \u0041 \n)"}}},
        PayloadCase{"a script end tag and markup", json{{"classTitle", "</script><script>alert(1)</script><!--"}}},
        PayloadCase{"controls and NUL", json{{"name", std::string("a\0b\x01\t\r\n", 7)}}},
        PayloadCase{"emoji and CJK", json{{"items", json::array({{{"noText", "07"}, {"name", "🎉 周明远"}}})}}},
        PayloadCase{"member order as sent",
                    json{{"z", 1}, {"a", 2}, {"m", json{{"y", true}, {"b", nullptr}}}, {"progress", "3 / 20"}}},
        PayloadCase{"not an object", json::array({1, "two", nullptr, 3.5, false})},
        PayloadCase{"a plain string", json("</script>\u2028")},
        PayloadCase{"a 1 MB payload", json{{"classTitle", megabyte_of_names()}, {"items", json::array()}}}));

}  // namespace
}  // namespace tavlo
