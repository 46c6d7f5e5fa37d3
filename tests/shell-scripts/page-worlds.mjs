// The shell's page scripts (src/platform/gtk/page_scripts) run in Node as WebKit runs them: the
// main-world and speech scripts in one context, the isolated-world bridge in another, sharing
// one document, and WebKit's message handler replaced by a fake the test answers.
import vm from 'node:vm';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const SCRIPTS = join(dirname(fileURLToPath(import.meta.url)), '../../src/platform/gtk/page_scripts');
const source = (name) => readFileSync(join(SCRIPTS, name), 'utf8');

/** Timers that move only when the test says so; a callback that throws is kept in `thrown`. */
export function manualClock() {
  let now = 0, nextId = 1;
  const due = new Map();
  const clock = {
    thrown: [],
    setTimeout(fn, ms = 0) { const id = nextId++; due.set(id, { at: now + ms, fn }); return id; },
    clearTimeout(id) { due.delete(id); },
    advance(ms) {
      const until = now + ms;
      for (;;) {
        const next = [...due.entries()].filter(([, t]) => t.at <= until).sort((a, b) => a[1].at - b[1].at)[0];
        if (!next) break;
        due.delete(next[0]);
        now = next[1].at;
        try { next[1].fn(); } catch (err) { clock.thrown.push(err); }
      }
      now = until;
    },
  };
  return clock;
}

/** Web Audio as far as speech.js uses it: the last source played is in `sources`. */
export function fakeAudio() {
  const audio = { sources: [], buffers: [], contexts: 0 };
  audio.AudioContext = class {
    constructor() { Object.assign(this, { state: 'running', destination: {}, sampleRate: 48000, currentTime: 0 }); audio.contexts += 1; }
    resume() { return Promise.resolve(); }
    createBuffer(channels, length, sampleRate) {
      const data = new Float32Array(length);
      const buffer = { length, sampleRate, duration: length / sampleRate, getChannelData: () => data };
      audio.buffers.push(buffer);
      return buffer;
    }
    createBufferSource() {
      const source = { buffer: null, onended: null, started: false, stopped: false, stopAt: null,
        connect() {}, start() { this.started = true; }, stop(when = 0) { this.stopped = true; this.stopAt = when; } };
      audio.sources.push(source);
      return source;
    }
  };
  return audio;
}

/**
 * A posted text as the shell reads it: an invoke's arguments follow its head after the first line
 * break; where the head names a key "asIs", that argument's text follows them after the next.
 */
function readMessage(text) {
  const cut = text.indexOf('\n');
  if (cut < 0) return JSON.parse(text);
  const { asIs, ...head } = JSON.parse(text.slice(0, cut));
  const rest = text.slice(cut + 1);
  if (asIs === undefined) return { ...head, args: JSON.parse(rest) };
  const end = rest.indexOf('\n');
  if (typeof asIs !== 'string' || end < 0) throw new SyntaxError('no argument text');
  return { ...head, args: { ...JSON.parse(rest.slice(0, end)), [asIs]: rest.slice(end + 1) } };
}

/**
 * Both worlds with every script loaded. `reply(message)` answers each message the isolated
 * world posts (the parsed JSON) with the text the shell would return, or a rejected promise;
 * `sent` keeps the texts as posted.
 */
export function pageWorlds({ reply = () => JSON.stringify({ ok: true, value: null }) } = {}) {
  const document = new EventTarget();
  const clock = manualClock();
  const audio = fakeAudio();
  const posted = [];
  const sent = [];
  const handler = {
    postMessage(text) {
      if (typeof text !== 'string') throw new TypeError('the bridge posts JSON text');
      sent.push(text);
      let message;
      try {
        message = readMessage(text);
      } catch {
        return Promise.resolve(JSON.stringify({ ok: false, error: 'malformed request to the shell' }));
      }
      posted.push(message);
      return Promise.resolve().then(() => reply(message));
    },
  };
  const shared = { document, CustomEvent, Event, EventTarget, JSON, Promise, Map, Set, Error, TypeError,
    setTimeout: clock.setTimeout, clearTimeout: clock.clearTimeout, atob };

  const isolated = vm.createContext({ ...shared, Element: class {} });
  isolated.window = isolated;
  isolated.window.webkit = { messageHandlers: { tavloShell: handler } };
  vm.runInContext(source('isolated_world.js'), isolated);

  const main = vm.createContext({ ...shared, AudioContext: audio.AudioContext });
  main.window = main;
  vm.runInContext(source('main_world.js'), main);
  vm.runInContext(source('speech.js'), main);

  /** What the native side sends with evaluate_javascript: the event as JSON text. */
  const sendEvent = (event, payload) =>
    document.dispatchEvent(new CustomEvent('tavlo-shell:event', { detail: JSON.stringify({ event, payload }) }));

  return { main, isolated, document, clock, audio, posted, sent, sendEvent,
    shell: main.tavloShell, speech: main.speechSynthesis, Utterance: main.SpeechSynthesisUtterance };
}

/** Lets every pending promise of the worlds run. */
export async function settle() {
  for (let i = 0; i < 10; i++) await new Promise((resolve) => setImmediate(resolve));
}
