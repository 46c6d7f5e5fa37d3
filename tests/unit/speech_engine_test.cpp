/*
 * Speaks short Chinese texts through the shared engine and judges the samples by duration and
 * loudness, not byte for byte. speak_now hands its result straight back, while speak and voices
 * answer through a callback, which the tests turn into a blocking wait with a promise and its
 * future. The last test needs no engine, only the rate conversion.
 */
#include "speech/espeak_speech.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <future>

namespace {

using tavlo::speech::Request;

double seconds(const tavlo::speech::Speech& s) { return static_cast<double>(s.samples.size()) / s.sample_rate; }

TEST(SpeechEngine, SynthesisesAChineseNameToMemory) {
  auto& engine = tavlo::speech::shared_engine();
  auto speech = engine.speak_now({.text = "张伟", .lang = "zh-CN"});
  ASSERT_TRUE(speech.ok) << speech.error;
  EXPECT_GT(speech.sample_rate, 8000);
  // Two syllables: well under a few seconds, and far from silence.
  EXPECT_GT(seconds(speech), 0.3);
  EXPECT_LT(seconds(speech), 4.0);
  int loud = 0;
  // Counts samples beyond about 6% of the 16-bit peak (2000 of 32767), so a buffer of the right
  // length holding near silence still fails.
  for (int16_t s : speech.samples) loud += (s > 2000 || s < -2000);
  EXPECT_GT(loud, 1000);
}

TEST(SpeechEngine, RateShortensTheReading) {
  auto& engine = tavlo::speech::shared_engine();
  const std::string names = "王芳、李娜、刘洋";
  auto slow = engine.speak_now({.text = names, .lang = "zh-CN", .rate = 0.6});
  auto fast = engine.speak_now({.text = names, .lang = "zh-CN", .rate = 1.4});
  ASSERT_TRUE(slow.ok && fast.ok);
  // Durations in exact inverse proportion to the rate would differ by 1.4 / 0.6, about 2.3; asking
  // for 1.5 leaves room for pauses that do not scale.
  EXPECT_GT(seconds(slow), seconds(fast) * 1.5);
}

TEST(SpeechEngine, ListsTheChineseVoicesWithTheirTags) {
  auto& engine = tavlo::speech::shared_engine();
  std::promise<std::vector<tavlo::speech::Voice>> listed;
  engine.voices([&](auto voices) { listed.set_value(std::move(voices)); });
  auto voices = listed.get_future().get();
  ASSERT_FALSE(voices.empty());
  bool mandarin = false, cantonese = false;
  for (const auto& v : voices) {
    mandarin |= v.lang == "zh-CN" && v.is_default;
    cantonese |= v.lang == "yue";
    EXPECT_TRUE(v.uri.starts_with("espeak-ng:")) << v.uri;
  }
  EXPECT_TRUE(mandarin);
  EXPECT_TRUE(cantonese);
  // A listed voice is one the engine can speak with.
  auto speech = engine.speak_now({.text = "你好", .voice_uri = voices.back().uri});
  EXPECT_TRUE(speech.ok) << voices.back().uri << ": " << speech.error;
}

TEST(SpeechEngine, EachSpeakCancelsTheOneBefore) {
  auto& engine = tavlo::speech::shared_engine();
  std::promise<tavlo::speech::Speech> first;
  std::string long_text;
  for (int i = 0; i < 400; ++i) long_text += "张伟、";  // long enough to be still running
  engine.speak({.text = long_text}, [&](auto s) { first.set_value(std::move(s)); });
  auto second = engine.speak_now({.text = "李娜"});
  // The callback writes to `first` by reference, so the test must wait for it before leaving, even
  // though the reading was cut short.
  auto earlier = first.get_future().get();
  EXPECT_FALSE(earlier.ok);
  EXPECT_EQ(earlier.error, "canceled");
  EXPECT_TRUE(second.ok) << second.error;
}

TEST(SpeechEngine, RateStaysInTheEnginesRange) {
  EXPECT_EQ(tavlo::speech::words_per_minute(1.0), 175);
  // 175 × 0.1 is 17.5 and 175 × 10 is 1750, so both land on the bounds, 80 and 450. NaN fails
  // every ordered comparison and could slip through a plain clamp; it has to count as the normal
  // rate.
  EXPECT_EQ(tavlo::speech::words_per_minute(0.1), 80);
  EXPECT_EQ(tavlo::speech::words_per_minute(10), 450);
  EXPECT_EQ(tavlo::speech::words_per_minute(std::nan("")), 175);
}

}  // namespace
