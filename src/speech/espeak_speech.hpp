// Offline Chinese speech for the pages: espeak-ng synthesises to memory on one worker thread
// (the library is not thread-safe) and the page plays the samples through Web Audio.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavlo::speech {

struct Voice {
  std::string uri;   // "espeak-ng:sit/cmn"
  std::string name;  // "Chinese (Mandarin, latin as English)"
  std::string lang;  // a BCP 47 tag the page filters on: "zh-CN", "yue"
  bool is_default = false;
};

struct Request {
  std::string text{};
  std::string voice_uri{};  // empty: the engine's voice for `lang`
  std::string lang{};
  double rate = 1.0;   // Web Speech scale: 1 is normal
  double pitch = 1.0;  // Web Speech scale: 1 is normal, 0 to 2
};

struct Speech {
  bool ok = false;
  std::string error;  // "canceled", "synthesis-unavailable", "synthesis-failed"
  int sample_rate = 0;
  std::vector<int16_t> samples;  // mono
};

class Engine {
 public:
  // Use shared_engine(); a second Engine would share espeak's global state.
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /** The Chinese voices, or none when the engine or its data is missing. `done` runs on the worker. */
  void voices(std::function<void(std::vector<Voice>)> done);

  /** Synthesises after cancelling whatever came before. `done` runs on the worker. */
  void speak(Request request, std::function<void(Speech)> done);

  /** Abandons the synthesis in progress and any waiting; they finish with "canceled". */
  void cancel();

  /** Waits for the result; for tests and tools. */
  Speech speak_now(const Request& request);

 private:
  void post(std::function<void()> run);
  void work();
  bool ready();  // initialises espeak on the worker, once
  Speech synthesise(const Request& request, uint64_t generation);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::atomic<uint64_t> generation_{0};
  int sample_rate_ = -1;  // worker only; 0 once initialisation failed
  std::thread worker_;
};

/** The process's one engine: espeak keeps global state, so there is never a second. */
Engine& shared_engine();

/** Maps the Web Speech rate to espeak's words per minute, within espeak's range. */
int words_per_minute(double rate);

}  // namespace tavlo::speech
