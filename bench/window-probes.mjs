// What the frame benchmarks share about the windows they watch: the X server's view of what a
// window repaints (build/bench-native/damage_watch, built by
// `cmake -S bench/native -B build/bench-native && cmake --build build/bench-native`) and waiting
// on a page.
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { repoRoot } from '../e2e/support/harness.mjs';

/**
 * Watches which rectangles of X window `id` are repainted; `between(t0, t1)` sums those seen from
 * t0 up to t1 on the monotonic clock (`list` holds them, each { t, x, y, w, h }).
 */
export async function watchDamage(display, id) {
  const rects = [];
  let rest = '';
  const child = spawn(join(repoRoot, 'build/bench-native/damage_watch'), ['--window', String(id), '--duration-ms', '3600000'],
    { env: { ...process.env, DISPLAY: display.name }, stdio: ['ignore', 'pipe', 'inherit'] });
  child.stdout.setEncoding('utf8');
  const ready = new Promise((ok, fail) => { child.stdout.once('data', ok); child.once('error', fail); });
  child.stdout.on('data', (chunk) => {
    const lines = (rest + chunk).split('\n');
    rest = lines.pop();
    for (const line of lines) {
      const [t, x, y, w, h] = line.split(' ').map(Number);
      if (Number.isFinite(h)) rects.push({ t, x, y, w, h });
    }
  });
  await ready;
  return {
    between(t0, t1) {
      const list = rects.filter((r) => r.t >= t0 && r.t < t1);
      const largest = list.reduce((a, r) => (r.w * r.h > a.w * a.h ? r : a), { w: 0, h: 0, x: 0, y: 0 });
      return { rects: list.length, pixels: list.reduce((sum, r) => sum + r.w * r.h, 0), largest, list };
    },
    stop: () => child.kill('SIGTERM'),
  };
}

/** The monotonic clock in ms, the one damage_watch stamps its lines with. */
export const monotonicMs = () => Number(process.hrtime.bigint() / 1000n) / 1000;

/**
 * Waits until `condition` holds in the page `run` runs scripts in, asking every 50 ms with a
 * short script: a script left waiting in a WebKit page under automation holds back that page's frames.
 */
export async function until(run, condition, ms) {
  const end = Date.now() + ms;
  while (!(await run(`() => ${condition}`)) && Date.now() < end) await new Promise((ok) => setTimeout(ok, 50));
}
