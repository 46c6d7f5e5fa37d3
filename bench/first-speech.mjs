// The frame around the first name read aloud, in the real shell (build/tavlo_automation, the
// shipped program with WebDriver let in) at 1120 × 780, pinned to two cores: WebKitGTK builds a
// page's sound output when an audio context plays its first sound, on the page's thread. Each
// session starts afresh with speech on (or turns it on), waits out the start-up, then draws
// twice: the first draw's reading is the session's first sound of speech, the second's a later
// one. Per draw it prints the longest frame from the one that shows the result (the reading
// starts there) until a second after the reading started, and the longest frame of the roll
// before it; asserts nothing. Raw gaps go to build/bench-results/.
//   node bench/first-speech.mjs [--sessions N] [--cores 0,1]
import { execFileSync } from 'node:child_process';
import { repoRoot } from '../e2e/support/harness.mjs';
import { startDisplay, stopDisplay, sleep } from '../tests/shell/support.mjs';
import { startAutomatedTavlo } from '../tests/shell/support-automation.mjs';
import { machineLoad, withSpread, writeRawFigures } from './figures.mjs';

const argAfter = (flag) => (process.argv.includes(flag) ? process.argv[process.argv.indexOf(flag) + 1] : undefined);
const SESSIONS = Math.max(1, Number(argAfter('--sessions')) || 7);
const CORES = argAfter('--cores') ?? '0,1';
const STORE_KEY = 'tavlo_web_v41_state';
// After the reading starts, this long counts: the sound's first frames and the page's own
// work after the draw (lists, sidebar) are all inside it.
const AFTER_START_MS = 1000;
// Start-up's own work, the page's delayed warm-ups included, is over by then.
const SETTLED_MS = 3000;

if (!process.env.TAVLO_BENCH_PINNED) {
  execFileSync('taskset', ['-c', CORES, process.execPath, ...process.argv.slice(1)],
    { stdio: 'inherit', env: { ...process.env, TAVLO_BENCH_PINNED: CORES } });
  process.exit(0);
}

// Every frame's time, and the moments the draw ended (the deck's light out) and the reading
// started (the utterance's start event), all on the page's clock.
const watch = () => {
  const rec = window.__speechFrames = { frames: [], on: true, ended: 0, spoke: 0, busy: false };
  const tick = (t) => {
    const busy = !!document.getElementById('deckLed')?.classList.contains('busy');
    if (rec.busy && !busy && !rec.ended) rec.ended = t;
    rec.busy = busy;
    rec.frames.push({ t, busy });
    if (rec.on) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  const synth = window.speechSynthesis;
  if (!synth.__probed) {
    const speak = synth.speak.bind(synth);
    synth.speak = (u) => {
      u.addEventListener('start', () => { const r = window.__speechFrames; if (r && !r.spoke) r.spoke = performance.now(); });
      speak(u);
    };
    synth.__probed = true;
  }
};
const stop = () => { const r = window.__speechFrames; r.on = false; return { frames: r.frames, ended: r.ended, spoke: r.spoke }; };

async function oneDraw(tavlo) {
  await tavlo.script(watch);
  await tavlo.script(() => document.getElementById('btnPick').click());
  await tavlo.waitForPage('the reading to start', () => window.__speechFrames.spoke > 0, { timeoutMs: 20_000, everyMs: 50 });
  await sleep(AFTER_START_MS + 200);
  const { frames, ended, spoke } = await tavlo.script(stop);
  const gaps = frames.slice(1).map((f, i) => ({ t: f.t, gap: f.t - frames[i].t, busy: frames[i].busy }));
  const longest = (list) => Math.max(0, ...list.map((g) => g.gap));
  return {
    around: longest(gaps.filter((g) => g.t >= ended && g.t <= spoke + AFTER_START_MS)),
    roll: longest(gaps.filter((g) => g.t < ended)),
    spokeAfterEndMs: spoke - ended,
    gaps: gaps.map((g) => Math.round(g.gap * 10) / 10),
  };
}

async function oneSession({ soundOn, speechOn, byTopBar }) {
  const display = await startDisplay();
  let tavlo;
  try {
    tavlo = await startAutomatedTavlo({ display, width: 1120, height: 780 });
    await tavlo.script((key, settings) => {
      const record = JSON.parse(localStorage.getItem(key));
      localStorage.setItem(key, JSON.stringify({ ...record, ...settings, savedAt: Date.now() + 60_000 }));
      window.__reloading = true;
      setTimeout(() => location.reload(), 0);
    }, STORE_KEY, { soundOn, speechOn });
    await tavlo.waitForPage('the page started on the settings', () => !window.__reloading && document.readyState === 'complete'
      && !!document.getElementById('btnPick'));
    await sleep(SETTLED_MS);
    if (byTopBar) {
      // The teacher's own click, then a moment before the draw.
      await tavlo.click(await tavlo.find('#speechBtn'));
      await tavlo.waitForPage('speech on', (key) => JSON.parse(localStorage.getItem(key)).speechOn === true, { args: [STORE_KEY] });
      await sleep(1000);
    }
    const first = await oneDraw(tavlo);
    await sleep(1500);
    const later = await oneDraw(tavlo);
    return { first, later };
  } finally {
    await tavlo?.stop();
    await stopDisplay(display);
  }
}

// The page's ticks have a sound output of their own: with sound on it is up before the first
// reading, with sound off the reading's is the page's first. Speech on from the start, or
// turned on by the top bar's button during the session. Interleaved.
const CASES = {
  'speech on, sound on': { soundOn: true, speechOn: true },
  'speech on, sound off': { soundOn: false, speechOn: true },
  'speech turned on by the top bar, sound off': { soundOn: false, speechOn: false, byTopBar: true },
};
const sessions = Object.fromEntries(Object.keys(CASES).map((name) => [name, []]));
for (let i = 0; i < SESSIONS; i++) {
  for (const [name, settings] of Object.entries(CASES)) sessions[name].push(await oneSession(settings));
}

const f1 = (x) => x.toFixed(1);
console.log(`The frame around a name read aloud, real shell 1120×780, pinned to cores ${CORES}, ${SESSIONS} sessions each; ${machineLoad()}`);
for (const [name, runs] of Object.entries(sessions)) {
  console.log(`\n${name}`);
  runs.forEach(({ first, later }, i) => {
    console.log(`  session ${String(i + 1).padStart(2)}: first reading ${f1(first.around)} ms, later reading ${f1(later.around)} ms;`
      + ` rolls ${f1(first.roll)}, ${f1(later.roll)} ms`);
  });
  const pick = (which, key) => runs.map((s) => s[which][key]);
  console.log(`  longest frame around the first reading: ${withSpread(pick('first', 'around'), { digits: 1, unit: ' ms' })}`);
  console.log(`  longest frame around a later reading:   ${withSpread(pick('later', 'around'), { digits: 1, unit: ' ms' })}`);
  console.log(`  longest frame of the rolls:             ${withSpread([...pick('first', 'roll'), ...pick('later', 'roll')], { digits: 1, unit: ' ms' })}`);
}
console.log(`\nraw frame gaps: ${writeRawFigures(repoRoot, 'first-speech', { cores: CORES, load: machineLoad(), sessions })}`);
