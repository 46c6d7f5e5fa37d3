// Reading drawn names aloud through the standard speech synthesis calls only: under the shell
// a native engine stands behind the same object. Nothing here waits on the engine. Each call
// gets the reading settings, `{ speechOn, speechRate, speechVoice }` (the state record will do).
import { firstChars, wellFormed } from '../core/text.js';

// What is read of a batch: a name of thousands of characters would hold the engine (and its
// memory) for minutes; forty characters say every real batch of names.
export const SPOKEN_MAX = 40;

function synthesis() {
  try {
    const synth = window.speechSynthesis;
    return synth && typeof synth.speak === 'function' ? synth : null;
  } catch { return null; }
}

/** The installed Chinese voices, in the engine's order; empty before the engine has loaded them. */
export function getZhVoices() {
  const synth = synthesis();
  if (!synth) return [];
  let voices;
  try { voices = synth.getVoices() || []; } catch { return []; }
  return Array.from(voices).filter((v) => /zh|cmn|yue/i.test(String(v.lang || '')));
}

function rate(settings) {
  const r = settings.speechRate;
  return typeof r === 'number' && Number.isFinite(r) ? r : 0.96;
}

/** Reads the names as one utterance; a new call interrupts the previous reading. */
export function speak(settings, names, force = false) {
  if (!settings.speechOn && !force) return;
  const synth = synthesis();
  if (!synth || typeof window.SpeechSynthesisUtterance !== 'function') return;
  try {
    synth.cancel();
    const utterance = new window.SpeechSynthesisUtterance(wellFormed(firstChars(names.join('、'), SPOKEN_MAX)));
    utterance.lang = 'zh-CN';
    utterance.rate = rate(settings);
    if (settings.speechVoice) {
      const voice = getZhVoices().find((v) => v.voiceURI === settings.speechVoice);
      if (voice) utterance.voice = voice;
    }
    utterance.onerror = () => {};
    synth.speak(utterance);
  } catch { /* the engine's errors are not the teacher's concern */ }
}

/**
 * Starts the reading's sound output before the first name needs it: under the shell the voice
 * plays through an audio context of its own, whose first sound WebKitGTK builds on the page's
 * thread (some 200 ms of a held frame). The shell's engine offers `warmUp`; a browser's has no
 * such member and nothing happens. With speech off nothing is made.
 */
export function warmSpeech(settings) {
  if (!settings.speechOn) return;
  const synth = synthesis();
  if (!synth || typeof synth.warmUp !== 'function') return;
  try { synth.warmUp(); } catch { /* the first reading builds it instead */ }
}
