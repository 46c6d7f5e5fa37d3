// The shell's speechSynthesis against a fake shell and fake Web Audio: the requests it sends,
// the events an utterance gets, and the backstop that ends an utterance whose sound never ends.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageWorlds, settle } from './page-worlds.mjs';

const plain = (value) => JSON.parse(JSON.stringify(value));

/** Base64 of little-endian 16-bit samples, as the native side sends them. */
function samples(...values) {
  const bytes = Buffer.alloc(values.length * 2);
  values.forEach((v, i) => bytes.writeInt16LE(v, i * 2));
  return bytes.toString('base64');
}

const spoken = (count, rate = 22050) => ({ ok: true, sampleRate: rate, samples: samples(...new Array(count).fill(1000)) });

/** Worlds whose shell answers speak requests with `speak(request)` and the rest with ok. */
function speechWorlds(speak) {
  const worlds = pageWorlds({
    reply: (msg) => {
      if (msg.type !== 'speech') return JSON.stringify({ ok: true });
      if (msg.request.type === 'speak') return speak(msg.request);
      if (msg.request.type === 'voices') return JSON.stringify({ voices: [] });
      return JSON.stringify({ ok: true });
    },
  });
  const events = [];
  const utter = (text) => {
    const u = new worlds.Utterance(text);
    for (const type of ['start', 'end', 'error']) u.addEventListener(type, (e) => events.push([text, type, e.error]));
    return u;
  };
  const requests = () => worlds.posted.filter((m) => m.type === 'speech').map((m) => m.request);
  return { ...worlds, events, utter, requests };
}

test('speak sends the text, voice, language, rate and pitch; start then end follow the sound', async () => {
  const w = speechWorlds(() => JSON.stringify(spoken(2205)));
  const u = w.utter('张伟');
  Object.assign(u, { lang: 'zh-CN', rate: 1.5, pitch: 0.8, voice: { voiceURI: 'espeak-ng:sit/cmn' } });
  let handlerSaw = null;
  u.onend = (e) => { handlerSaw = e.utterance === u; };
  w.speech.speak(u);
  await settle();
  const speak = w.requests().find((r) => r.type === 'speak');
  assert.deepEqual(plain({ ...speak, id: undefined }),
    { type: 'speak', text: '张伟', lang: 'zh-CN', voice: 'espeak-ng:sit/cmn', rate: 1.5, pitch: 0.8 });
  assert.deepEqual(w.events, [['张伟', 'start', undefined]]);
  assert.equal(w.speech.speaking, true);
  const source = w.audio.sources.at(-1);
  assert.ok(source.started);
  source.onended();
  assert.deepEqual(w.events, [['张伟', 'start', undefined], ['张伟', 'end', undefined]]);
  assert.equal(handlerSaw, true);
  assert.equal(w.speech.speaking, false);
});

test('the samples are decoded as signed little-endian 16-bit', async () => {
  const w = speechWorlds(() => JSON.stringify({ ok: true, sampleRate: 16000, samples: samples(0, 32767, -32768, -1) }));
  w.speech.speak(w.utter('一'));
  await settle();
  const buffer = w.audio.buffers.at(-1);
  assert.equal(buffer.sampleRate, 16000);
  assert.deepEqual([...buffer.getChannelData(0)], [0, 32767 / 32768, -1, -1 / 32768]);
});

test('a failure of the shell ends the utterance with an error, never silently', async () => {
  const cases = [
    { name: 'the engine refused', reply: () => JSON.stringify({ ok: false, error: 'voice-unavailable' }), error: 'voice-unavailable' },
    { name: 'a reply that is not JSON', reply: () => '<html>', error: 'synthesis-failed' },
    { name: 'the handler failed', reply: () => Promise.reject(new Error('gone')), error: 'synthesis-unavailable' },
  ];
  for (const c of cases) {
    const w = speechWorlds(c.reply);
    w.speech.speak(w.utter('王芳'));
    await settle();
    assert.deepEqual(w.events, [['王芳', 'error', c.error]], c.name);
    assert.equal(w.speech.speaking, false, c.name);
  }
});

test('cancel interrupts the utterance and tells the shell; a new speak interrupts the one before', async () => {
  const w = speechWorlds(() => JSON.stringify(spoken(22050)));
  w.speech.speak(w.utter('甲'));
  await settle();
  w.speech.speak(w.utter('乙'));
  await settle();
  w.speech.cancel();
  await settle();
  assert.deepEqual(w.events, [
    ['甲', 'start', undefined], ['甲', 'error', 'interrupted'],
    ['乙', 'start', undefined], ['乙', 'error', 'interrupted'],
  ]);
  assert.ok(w.audio.sources.every((s) => s.stopped), 'every sound stopped');
  assert.equal(w.requests().at(-1).type, 'cancel');
  // A reply that comes after the cancel starts nothing.
  w.audio.sources.at(-1).onended?.();
  assert.equal(w.events.length, 4);
});

test('an utterance whose sound never ends still ends shortly after its length', async () => {
  const w = speechWorlds(() => JSON.stringify(spoken(22050, 22050))); // one second
  w.speech.speak(w.utter('李娜'));
  await settle();
  w.clock.advance(2400);
  assert.deepEqual(w.events, [['李娜', 'start', undefined]]);
  w.clock.advance(200);
  assert.deepEqual(w.events, [['李娜', 'start', undefined], ['李娜', 'end', undefined]]);
  w.audio.sources.at(-1).onended?.();
  assert.equal(w.events.length, 2, 'no second end');
});

test('warmUp plays one frame of silence through the reading\'s own context, once, and the first reading follows on it', async () => {
  const w = speechWorlds(() => JSON.stringify(spoken(2205)));
  w.speech.warmUp();
  w.speech.warmUp();
  await settle();
  assert.equal(w.audio.sources.length, 1, 'one warm-up, however often asked');
  const [warm] = w.audio.sources;
  assert.deepEqual([...warm.buffer.getChannelData(0)], [0], 'one silent frame');
  assert.ok(warm.started, 'played');
  assert.equal(warm.stopAt, 1 / 48000, 'stopped at its end');
  assert.deepEqual(w.requests(), [], 'the shell is asked nothing');
  assert.deepEqual(w.events, [], 'no utterance');
  assert.equal(w.speech.speaking, false);
  assert.ok(!Object.keys(w.speech).includes('warmUp'), 'not part of the standard shape');

  w.speech.speak(w.utter('张伟'));
  await settle();
  assert.equal(w.audio.contexts, 1, 'the reading plays through the warmed context');
  assert.equal(w.audio.sources.length, 2);
  assert.equal(w.audio.sources[1].buffer.length, 2205);
  w.audio.sources[1].onended();
  assert.deepEqual(w.events, [['张伟', 'start', undefined], ['张伟', 'end', undefined]]);
  assert.ok(w.audio.sources.every((s) => s.stopped), 'every sound stopped');
});

test('voices come from the shell once, then voiceschanged', async () => {
  const w = pageWorlds({
    reply: () => JSON.stringify({ voices: [{ uri: 'espeak-ng:sit/cmn', name: 'Chinese (Mandarin)', lang: 'zh-CN', default: true }] }),
  });
  let changed = 0;
  w.speech.addEventListener('voiceschanged', () => { changed += 1; });
  assert.deepEqual(plain(w.speech.getVoices()), []);
  w.speech.getVoices();
  await settle();
  assert.equal(changed, 1);
  assert.equal(w.posted.length, 1);
  assert.deepEqual(plain(w.speech.getVoices()),
    [{ voiceURI: 'espeak-ng:sit/cmn', name: 'Chinese (Mandarin)', lang: 'zh-CN', localService: true, default: true }]);
  assert.throws(() => w.speech.speak({ text: 'x' }), TypeError);
});
