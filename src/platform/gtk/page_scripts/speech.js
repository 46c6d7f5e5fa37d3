// The page's Web Speech objects under the shell: `speechSynthesis` and
// `SpeechSynthesisUtterance` with the standard shape and events, backed by the native engine
// through the isolated world ('tavlo-shell:speech' out, 'tavlo-shell:speech-reply' in).
// WebKitGTK's own engine has English voices only and never ends a Chinese utterance.
(() => {
  'use strict';
  const doc = document;
  let nextId = 1;
  const waiting = new Map();
  doc.addEventListener('tavlo-shell:speech-reply', (e) => {
    let msg;
    try { msg = JSON.parse(e.detail); } catch { return; }
    const done = waiting.get(msg && msg.id);
    if (done) { waiting.delete(msg.id); done(msg); }
  });
  const ask = (request) => new Promise((resolve) => {
    const id = nextId++;
    waiting.set(id, resolve);
    doc.dispatchEvent(new CustomEvent('tavlo-shell:speech', { detail: JSON.stringify({ ...request, id }) }));
  });

  class SpeechSynthesisUtterance extends EventTarget {
    constructor(text = '') {
      super();
      Object.assign(this, { text: String(text), lang: '', voice: null, volume: 1, rate: 1, pitch: 1,
        onstart: null, onend: null, onerror: null, onpause: null, onresume: null, onmark: null, onboundary: null });
    }
  }
  const fire = (target, type, fields = {}) => {
    const event = new Event(type);
    for (const [k, v] of Object.entries(fields)) Object.defineProperty(event, k, { value: v });
    target.dispatchEvent(event);
    const handler = target['on' + type];
    if (typeof handler === 'function') {
      try { handler.call(target, event); } catch (err) { setTimeout(() => { throw err; }); }
    }
  };

  let voices = [];
  let voicesAsked = false;
  let current = null;  // { utterance, source, timer }
  let audio = null;
  const synth = new EventTarget();
  synth.onvoiceschanged = null;

  const loadVoices = () => {
    if (voicesAsked) return;
    voicesAsked = true;
    ask({ type: 'voices' }).then((reply) => {
      voices = (reply.voices || []).map((v) => Object.freeze({
        voiceURI: v.uri, name: v.name, lang: v.lang, localService: true, default: !!v.default }));
      if (voices.length) fire(synth, 'voiceschanged');
    });
  };

  const finish = (job, type, fields) => {
    if (current !== job) return;
    current = null;
    clearTimeout(job.timer);
    if (job.source) { job.source.onended = null; try { job.source.stop(); } catch { /* one that never started has nothing to stop */ } }
    fire(job.utterance, type, { utterance: job.utterance, charIndex: 0, elapsedTime: 0, name: '', ...fields });
  };

  const context = () => {
    audio = audio || new AudioContext();
    if (audio.state === 'suspended') audio.resume().catch(() => {});
    return audio;
  };

  // WebKitGTK builds a context's sound output on the page's thread when it plays its first
  // sound, some 200 ms: the frame that shows a draw's result was held for the first name read.
  // One frame of silence, played when the page asks (speech on, the page idle), builds it unheard.
  let warmed = false;
  const warmUp = () => {
    if (warmed) return;
    warmed = true;
    try {
      const ctx = context();
      const source = ctx.createBufferSource();
      source.buffer = ctx.createBuffer(1, 1, ctx.sampleRate);
      source.connect(ctx.destination);
      source.start();
      source.stop(ctx.currentTime + source.buffer.duration);
    } catch { /* no sound output: the first reading finds the same */ }
  };

  const play = (job, reply) => {
    const bytes = atob(reply.samples || '');
    const count = bytes.length >> 1;
    if (!count) { finish(job, 'end'); return; }
    try {
      const ctx = context();
      const buffer = ctx.createBuffer(1, count, reply.sampleRate);
      const channel = buffer.getChannelData(0);
      for (let i = 0; i < count; i++) {
        const s = bytes.charCodeAt(2 * i) | (bytes.charCodeAt(2 * i + 1) << 8);
        channel[i] = (s > 32767 ? s - 65536 : s) / 32768;
      }
      const source = ctx.createBufferSource();
      source.buffer = buffer;
      source.connect(ctx.destination);
      source.onended = () => finish(job, 'end');
      job.source = source;
      fire(job.utterance, 'start', { utterance: job.utterance, charIndex: 0, elapsedTime: 0, name: '' });
      source.start();
      // Without a sound device the source may never end; the utterance ends all the same.
      job.timer = setTimeout(() => finish(job, 'end'), buffer.duration * 1000 + 1500);
    } catch (err) {
      finish(job, 'error', { error: 'audio-hardware' });
    }
  };

  Object.defineProperties(synth, {
    speaking: { get: () => !!current },
    pending: { get: () => false },
    paused: { get: () => false },
  });
  synth.getVoices = () => { loadVoices(); return voices.slice(); };
  synth.speak = (utterance) => {
    if (!(utterance instanceof SpeechSynthesisUtterance)) throw new TypeError('speak() needs a SpeechSynthesisUtterance');
    loadVoices();
    if (current) finish(current, 'error', { error: 'interrupted' });
    const job = { utterance, source: null, timer: 0 };
    current = job;
    const voice = utterance.voice && typeof utterance.voice.voiceURI === 'string' ? utterance.voice.voiceURI : '';
    ask({ type: 'speak', text: String(utterance.text), lang: String(utterance.lang || ''), voice,
      rate: Number(utterance.rate) || 1, pitch: Number(utterance.pitch) || 1 }).then((reply) => {
      if (current !== job) return;
      if (reply.ok) play(job, reply);
      else finish(job, 'error', { error: String(reply.error || 'synthesis-failed') });
    });
  };
  synth.cancel = () => {
    if (current) finish(current, 'error', { error: 'interrupted' });
    ask({ type: 'cancel' });
  };
  // Not a standard member: a page that finds it may start the reading's sound output early.
  Object.defineProperty(synth, 'warmUp', { value: warmUp });
  synth.pause = () => {};
  synth.resume = () => {};

  Object.defineProperty(window, 'speechSynthesis', { value: synth, configurable: true, enumerable: true });
  Object.defineProperty(window, 'SpeechSynthesisUtterance', { value: SpeechSynthesisUtterance, configurable: true, writable: true });
})();
