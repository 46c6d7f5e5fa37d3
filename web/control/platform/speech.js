// Reading drawn names aloud through the standard speech synthesis calls only: under the shell
// a native engine stands behind the same object. Nothing here waits on the engine.
import { state } from '../ui/store.js';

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

function rate() {
  const r = state.speechRate;
  return typeof r === 'number' && Number.isFinite(r) ? r : 0.96;
}

/** Reads the names as one utterance; a new call interrupts the previous reading. */
export function speak(names, force = false) {
  if (!state.speechOn && !force) return;
  const synth = synthesis();
  if (!synth || typeof window.SpeechSynthesisUtterance !== 'function') return;
  try {
    synth.cancel();
    const utterance = new window.SpeechSynthesisUtterance(names.join('、'));
    utterance.lang = 'zh-CN';
    utterance.rate = rate();
    if (state.speechVoice) {
      const voice = getZhVoices().find((v) => v.voiceURI === state.speechVoice);
      if (voice) utterance.voice = voice;
    }
    utterance.onerror = () => {};
    synth.speak(utterance);
  } catch { /* the engine's errors are not the teacher's concern */ }
}
