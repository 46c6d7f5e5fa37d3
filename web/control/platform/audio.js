// The page's two synthesised sounds. Nothing is loaded; every sound builds fresh nodes, so
// ticks and chimes overlap freely. A missing or refusing audio engine only means silence.
// Each call gets the sound settings, `{ soundOn, soundVolume }` (the state record will do).

let context = null;
let warmed = false;

// The slider holds 0 to 1; a hand-edited record must not blast a classroom.
function volume(settings) {
  const v = settings.soundVolume;
  return typeof v === 'number' && Number.isFinite(v) ? Math.min(1, Math.max(0, v)) : 0.85;
}

// No context is ever created while sound is off.
function audio(settings) {
  if (!settings.soundOn) return null;
  if (!context) {
    const Engine = window.AudioContext || window.webkitAudioContext;
    if (!Engine) return null;
    try { context = new Engine(); } catch { return null; }
  }
  if (context.state === 'suspended') {
    try { Promise.resolve(context.resume()).catch(() => {}); } catch { /* scheduled anyway */ }
  }
  return context;
}

/**
 * Starts the sound output before the first tick needs it: WebKitGTK builds its output when a
 * context plays its first sound, some 200 ms on the page's thread, which froze the first draw's
 * roll. One frame of silence does it unheard. With sound off nothing is made.
 */
export function warmAudio(settings) {
  const ctx = audio(settings);
  if (!ctx || warmed) return;
  warmed = true;
  try {
    const source = ctx.createBufferSource();
    source.buffer = ctx.createBuffer(1, 1, ctx.sampleRate);
    source.connect(ctx.destination);
    source.start();
  } catch { /* silence either way */ }
}

function tone(ctx, type, frequency, gainAtStart, start, fadeEnd, stopAt) {
  const osc = ctx.createOscillator();
  const gain = ctx.createGain();
  osc.type = type;
  osc.frequency.setValueAtTime(frequency, start);
  gain.gain.setValueAtTime(gainAtStart, start);
  gain.gain.exponentialRampToValueAtTime(0.0008, start + fadeEnd);
  osc.connect(gain);
  gain.connect(ctx.destination);
  osc.start(start);
  osc.stop(start + stopAt);
}

/** One tick; p from 0 to 1 raises the pitch from 520 Hz to 760 Hz. */
export function playTick(settings, p = 0) {
  const ctx = audio(settings);
  if (!ctx) return;
  try {
    const vol = Math.max(0.01, volume(settings) * 0.065);
    tone(ctx, 'triangle', 520 + 240 * (Number(p) || 0), vol, ctx.currentTime, 0.032, 0.034);
  } catch { /* a refused node is silence, never an error in a draw */ }
}

const CHIME_NOTES = [523.25, 659.25, 783.99];

/** The rising three-note chime of a settled result. */
export function playChime(settings) {
  const ctx = audio(settings);
  if (!ctx) return;
  try {
    const vol = Math.max(0.01, volume(settings) * 0.072);
    const t = ctx.currentTime;
    CHIME_NOTES.forEach((freq, i) => tone(ctx, 'sine', freq, vol, t + 0.052 * i, 0.28, 0.30));
  } catch { /* as above */ }
}
