#include "app/page_json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using tavlo::parse_page_json;
using tavlo::parse_page_message;
using tavlo::replace_lone_surrogates;

TEST(PageJson, LoneSurrogatesBecomeReplacementCharactersAndPairsStay) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {R"("\ud800")", R"("\ufffd")"},                          // a high half alone
      {R"("a\uDFFFb")", R"("a\ufffdb")"},                      // a low half alone, upper-case hex
      {R"("\udc00\ud800")", R"("\ufffd\ufffd")"},              // the halves in the wrong order
      {R"("\ud83d\ude00")", R"("\ud83d\ude00")"},              // an emoji's pair
      {R"("\ud83d\ud83d\ude00")", R"("\ufffd\ud83d\ude00")"},  // a lone half before a pair
      {R"("\ud83d")", R"("\ufffd")"},                          // cut off at the end of the text
      {R"("\\ud800")", R"("\\ud800")"},                        // an escaped backslash, then plain text
      {R"("\u00e9\n\"")", R"("\u00e9\n\"")"},                  // other escapes pass
      {R"("\ud8")", R"("\ud8")"},                              // not an escape at all: left to the parser
  };
  for (const auto& c : cases) EXPECT_EQ(replace_lone_surrogates(c.text), c.expected) << c.text;
}

TEST(PageJson, ARequestWithABrokenNameStillParsesWithItsOrder) {
  const auto request =
      parse_page_json(R"({"type":"invoke","name":"sync_stage","args":{"payload":{"z":"\ud800张","a":1}}})");
  ASSERT_TRUE(request.is_object());
  const auto& payload = request["args"]["payload"];
  EXPECT_EQ(payload["z"], "\xEF\xBF\xBD张");
  EXPECT_EQ(payload.begin().key(), "z");  // the relayed payload keeps its member order
  EXPECT_TRUE(parse_page_json("{").is_discarded());
  EXPECT_TRUE(parse_page_json("").is_discarded());
}

TEST(PageJson, AnInvokesArgumentsAfterTheFirstLineBreakNeverReachItsHead) {
  const std::string head = R"({"type":"invoke","name":"x"})";
  const std::string as_is = R"({"type":"invoke","name":"record_saved","asIs":"text"})";
  struct Case {
    std::string text;
    const char* head;  // the head as JSON text, or nullptr when it is no JSON
    const char* args;  // likewise
  } cases[] = {
      // A record's text with its own escaped line breaks and quotes arrives whole.
      {head + "\n" + R"({"text":"{\"a\":\"1\\n2\"}"})", head.c_str(), R"({"text":"{\"a\":\"1\\n2\"}"})"},
      // What follows the arguments is no part of them, nor a second message.
      {head + "\n{}\n" + R"({"type":"drag"})", head.c_str(), nullptr},
      {head + "\n{} " + R"({"a":1})", head.c_str(), nullptr},
      {head + "\n" + R"([1,"\ud800"])", head.c_str(), R"([1,"\ufffd"])"},
      {head + "\n", head.c_str(), nullptr},
      {R"({"type":"drag"})", R"({"type":"drag"})", nullptr},  // a message without arguments
      // An argument sent as it is: all after the second line break, line breaks and NULs too.
      {as_is + "\n" + R"({"reason":"daily"})" + "\n" + "{\"a\":\"1\n\\\"" + std::string(1, '\0') + "\"}", as_is.c_str(),
       R"({"reason":"daily","text":"{\"a\":\"1\n\\\"\u0000\"}"})"},
      {as_is + "\n{}\n", as_is.c_str(), R"({"text":""})"},
      {as_is + "\n{}", as_is.c_str(), nullptr},             // its text missing
      {as_is + "\n[1]\nrecord", as_is.c_str(), nullptr},    // the others not an object
      {as_is + "\n{} {}\nrecord", as_is.c_str(), nullptr},  // the others not JSON
      {R"({"type":"invoke","name":"x","asIs":1})"
       "\n{}\nrecord",
       R"({"type":"invoke","name":"x","asIs":1})", nullptr},
      {"{\"type\":\n\"drag\"}", nullptr, nullptr},  // a head cut in two
  };
  const auto shown = [](const nlohmann::ordered_json& value) { return value.is_discarded() ? "none" : value.dump(); };
  const auto expected = [](const char* text) { return text ? nlohmann::ordered_json::parse(text).dump() : "none"; };
  for (const auto& c : cases) {
    const auto message = parse_page_message(c.text);
    EXPECT_EQ(shown(message.head), expected(c.head)) << c.text;
    EXPECT_EQ(shown(message.args), expected(c.args)) << c.text;
  }
}

}  // namespace
