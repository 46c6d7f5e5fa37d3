/*
 * Turns text into 16-bit samples with espeak-ng. voices() and speak() queue closures under a
 * mutex, and work() runs them in order on the worker thread, where espeak is set up at the first
 * need. Cancelling works by number: speak() and cancel() raise generation_, and a synthesis
 * holding an older number ends with "canceled". During espeak_Synth the samples reach the request
 * through the pointer collecting, which is null at other times.
 */
#include "speech/espeak_speech.hpp"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <future>

namespace tavlo::speech {
namespace {

constexpr const char* kUriPrefix = "espeak-ng:";

// The synthesis callback has no closure; only the worker thread ever touches these.
struct Collecting {
  std::vector<int16_t>* samples;
  const std::atomic<uint64_t>* generation;
  uint64_t mine;
};
Collecting* collecting = nullptr;

// espeak calls this with one block of sound at a time; returning 1 makes it stop, 0 lets it go on.
// The final call brings a null wav, so nothing is appended then.
int on_samples(short* wav, int count, espeak_EVENT*) {
  if (!collecting) return 1;
  if (collecting->generation->load() != collecting->mine) return 1;  // superseded: stop early
  if (wav && count > 0) collecting->samples->insert(collecting->samples->end(), wav, wav + count);
  return 0;
}

// espeak lists languages as (priority byte, name) pairs ending with a 0 byte.
std::vector<std::string> languages_of(const espeak_VOICE& voice) {
  // The bytes 5 'c' 'm' 'n' 0 0 give one entry: the 5 is skipped, "cmn" is read, and p moves on 4
  // bytes to the closing 0.
  std::vector<std::string> found;
  for (const char* p = voice.languages; p && *p;) {
    ++p;  // priority
    found.emplace_back(p);
    p += found.back().size() + 1;
  }
  return found;
}

std::string tag_for(const std::string& language) {
  if (language == "cmn") return "zh-CN";
  return language;  // "yue"
}

std::string readable(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

// A URI from voices() wins: "espeak-ng:sit/cmn" gives "sit/cmn". Without that prefix the language
// decides: "zh-HK" gives "yue", while "zh-CN" or an empty one gives "cmn".
std::string voice_for(const Request& request) {
  if (request.voice_uri.starts_with(kUriPrefix)) return request.voice_uri.substr(std::string(kUriPrefix).size());
  const std::string& lang = request.lang;
  if (lang.starts_with("yue") || lang == "zh-HK" || lang == "zh-yue") return "yue";
  return "cmn";  // the pages read Chinese names
}

}  // namespace

// NaN, infinity, zero and negative rates count as normal speed. With espeak's limits of 80 and 450
// and its normal 175, 2.0 gives 350 and 3.0 gives 525, cut to 450.
int words_per_minute(double rate) {
  if (!std::isfinite(rate) || rate <= 0) rate = 1.0;
  return std::clamp(static_cast<int>(std::lround(espeakRATE_NORMAL * rate)), espeakRATE_MINIMUM, espeakRATE_MAXIMUM);
}

Engine::Engine() : worker_([this] { work(); }) {}

Engine::~Engine() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so the worker cannot miss it between testing the condition and going to
    // sleep.
    stopping_ = true;
    jobs_.clear();
  }
  ++generation_;
  wake_.notify_all();
  worker_.join();
  // No espeak_Terminate: in this version it waits forever on a thread synchronous mode never
  // starts; the process's end frees the library.
}

Engine& shared_engine() {
  static Engine engine;
  return engine;
}

void Engine::post(std::function<void()> run) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(run));
  }
  wake_.notify_one();
}

void Engine::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Run without the lock, so other threads can post meanwhile and a job may itself call speak().
    job();
  }
}

bool Engine::ready() {
  if (sample_rate_ < 0) {
    // DONT_EXIT: without it a missing data folder ends the whole program.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, espeakINITIALIZE_DONT_EXIT);
    sample_rate_ = rate > 0 ? rate : 0;
    if (sample_rate_ > 0) espeak_SetSynthCallback(on_samples);
  }
  return sample_rate_ > 0;
}

void Engine::voices(std::function<void(std::vector<Voice>)> done) {
  post([this, done = std::move(done)] {
    std::vector<Voice> found;
    if (ready()) {
      const espeak_VOICE** all = espeak_ListVoices(nullptr);
      for (const espeak_VOICE** v = all; v && *v; ++v) {
        const std::string identifier = (*v)->identifier ? (*v)->identifier : "";
        if (identifier.starts_with("mb/")) continue;  // MBROLA voices need a package Debian does not install
        const auto langs = languages_of(**v);
        if (langs.empty() || (langs[0] != "cmn" && langs[0] != "yue")) continue;
        found.push_back({kUriPrefix + identifier, readable((*v)->name ? (*v)->name : identifier), tag_for(langs[0]),
                         identifier == "sit/cmn"});
      }
    }
    done(std::move(found));
  });
}

Speech Engine::synthesise(const Request& request, uint64_t generation) {
  Speech speech;
  if (generation_.load() != generation) return {false, "canceled", 0, {}};
  if (!ready()) return {false, "synthesis-unavailable", 0, {}};
  if (espeak_SetVoiceByName(voice_for(request).c_str()) != EE_OK && espeak_SetVoiceByName("cmn") != EE_OK)
    return {false, "voice-unavailable", 0, {}};
  espeak_SetParameter(espeakRATE, words_per_minute(request.rate), 0);
  const double pitch = std::isfinite(request.pitch) ? std::clamp(request.pitch, 0.0, 2.0) : 1.0;
  // espeak's pitch runs from 0 to 100 with 50 as normal: 1.0 gives 50, 1.5 gives 75.
  espeak_SetParameter(espeakPITCH, static_cast<int>(std::lround(50 * pitch)), 0);
  Collecting into{&speech.samples, &generation_, generation};
  collecting = &into;
  const espeak_ERROR result = espeak_Synth(request.text.c_str(), request.text.size() + 1, 0, POS_CHARACTER, 0,
                                           espeakCHARS_UTF8, nullptr, nullptr);
  collecting = nullptr;
  // Checked before the result: a stopped synthesis leaves part of the samples, which must not pass
  // as finished speech.
  if (generation_.load() != generation) return {false, "canceled", 0, {}};
  if (result != EE_OK) return {false, "synthesis-failed", 0, {}};
  speech.ok = true;
  speech.sample_rate = sample_rate_;
  return speech;
}

void Engine::speak(Request request, std::function<void(Speech)> done) {
  // Taken on the caller's thread, not in the job, so a newer request outdates those still waiting
  // in the queue.
  const uint64_t generation = ++generation_;
  post([this, request = std::move(request), done = std::move(done), generation] {
    done(synthesise(request, generation));
  });
}

void Engine::cancel() { ++generation_; }

// Must not be called from a done callback: the worker would wait for a job that only it can run.
Speech Engine::speak_now(const Request& request) {
  std::promise<Speech> result;
  auto future = result.get_future();
  speak(request, [&result](Speech speech) { result.set_value(std::move(speech)); });
  return future.get();
}

}  // namespace tavlo::speech
