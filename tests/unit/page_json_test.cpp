#include "app/page_json.hpp"

#include <gtest/gtest.h>

namespace {

using tavlo::parse_page_json;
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

}  // namespace
