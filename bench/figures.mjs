// Figures shared by the benchmarks: order statistics over repeated runs, the memory of a whole
// process tree as the system accounts it, and the raw figures of a run kept in a file, so a
// printed median can always be traced back to every sample behind it.
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';

const sorted = (values) => values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);

/** The p-th percentile (0..100) by linear interpolation between the nearest ranks; NaN when empty. */
export function percentile(values, p) {
  const xs = sorted(values);
  if (!xs.length) return NaN;
  const at = (xs.length - 1) * Math.min(100, Math.max(0, p)) / 100;
  const low = Math.floor(at);
  return xs[low] + (xs[Math.min(low + 1, xs.length - 1)] - xs[low]) * (at - low);
}

export const median = (values) => percentile(values, 50);

/** Median, spread and tail of a series of samples. */
export function summary(values) {
  const xs = sorted(values);
  return {
    count: xs.length, median: median(xs), min: xs.length ? xs[0] : NaN, max: xs.length ? xs[xs.length - 1] : NaN,
    p95: percentile(xs, 95),
  };
}

/** "412 ms (398–447)": the median with the range of the runs behind it. */
export function withSpread(values, { digits = 0, unit = '' } = {}) {
  const { median: mid, min, max } = summary(values);
  const f = (x) => x.toFixed(digits);
  return `${f(mid)}${unit} (${f(min)}–${f(max)})`;
}

/** "met" or "NOT MET", beside the target as written. */
export function verdict(value, target, { unit = ' ms', compare = '≤' } = {}) {
  const met = compare === '≤' ? value <= target : value >= target;
  return `${met ? 'met' : 'NOT MET'} (target ${compare} ${target}${unit})`;
}

/** The one-minute load average and core count, for the header of every report. */
export function machineLoad() {
  const [one, five, fifteen] = loadavg();
  return `load average ${one.toFixed(1)} ${five.toFixed(1)} ${fifteen.toFixed(1)} on ${cpus().length} cores`;
}

const readText = (path) => {
  try {
    return readFileSync(path, 'utf8');
  } catch {
    return null;  // the process ended meanwhile, or is not ours to read
  }
};

/** The fields of /proc/PID/stat after the command's name, or null when the process is gone. */
function statFields(pid) {
  const stat = readText(`/proc/${pid}/stat`);
  // The command name in parentheses may hold spaces; the fields after its last ')' do not.
  return stat ? stat.slice(stat.lastIndexOf(')') + 2).split(' ') : null;
}

function parentOf(pid) {
  const fields = statFields(pid);
  return fields ? Number(fields[1]) : -1;
}

/** The process and every descendant of it, found through /proc. */
export function processTree(root) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) if (/^\d+$/.test(entry)) parents.set(Number(entry), parentOf(entry));
  const tree = [root];
  for (let i = 0; i < tree.length; i++) for (const [pid, ppid] of parents) if (ppid === tree[i]) tree.push(pid);
  return tree;
}

/** A process's program: argv[0]'s last part, not comm, which cuts "WebKitNetworkProcess" to 15 characters. */
const programOf = (pid) => (readText(`/proc/${pid}/cmdline`) ?? '').split('\0')[0].split('/').pop();

/**
 * One process's memory from its smaps_rollup, in KiB: PSS shares each shared page among its
 * users and USS counts only the pages no other process maps, so neither counts the engine's
 * libraries once per process the way summed RSS does. Null when the process is gone.
 */
export function processMemory(pid) {
  const rollup = readText(`/proc/${pid}/smaps_rollup`);
  if (!rollup) return null;
  const field = (name) => Number(rollup.match(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm'))?.[1] ?? 0);
  const name = programOf(pid);
  return {
    pid, name, rss_kib: field('Rss'), pss_kib: field('Pss'),
    uss_kib: field('Private_Clean') + field('Private_Dirty'),
  };
}

/** PSS, USS and RSS of a whole process tree in KiB, with each process's share. */
export function treeMemory(root) {
  const processes = processTree(root).map(processMemory).filter(Boolean);
  const total = (key) => processes.reduce((n, p) => n + p[key], 0);
  return { pss_kib: total('pss_kib'), uss_kib: total('uss_kib'), rss_kib: total('rss_kib'), processes };
}

const TICKS_PER_SECOND = 100;  // USER_HZ, which /proc reports in on Linux

/** CPU time (user + system) one process has used so far, in ms; 0 when it is gone. */
export function processCpuMs(pid) {
  const fields = statFields(pid);
  return fields ? ((Number(fields[11]) + Number(fields[12])) * 1000) / TICKS_PER_SECOND : 0;  // utime, stime
}

/** CPU time (user + system) the processes of a tree have used so far, in ms. */
export function treeCpuMs(root) {
  return processTree(root).reduce((sum, pid) => sum + processCpuMs(pid), 0);
}

/** The newest process of a tree whose program is `name` (argv[0]'s last part), or null. */
export function newestInTree(root, name) {
  let newest = null;
  for (const pid of processTree(root)) {
    const fields = statFields(pid);
    if (!fields || programOf(pid) !== name) continue;
    const started = Number(fields[19]);  // starttime, in ticks since boot
    if (!newest || started > newest.started) newest = { pid, started };
  }
  return newest?.pid ?? null;
}

export const mib = (kib) => (kib / 1024).toFixed(1);

/**
 * Writes a run's raw figures as JSON under build/bench-results/, named by benchmark and start
 * time, and returns the file's path for the report to print.
 */
export function writeRawFigures(repoRoot, name, figures) {
  const dir = join(repoRoot, 'build', 'bench-results');
  mkdirSync(dir, { recursive: true });
  const stamp = new Date().toISOString().replace(/[:.]/g, '-');
  const file = join(dir, `${name}-${stamp}.json`);
  writeFileSync(file, `${JSON.stringify({ benchmark: name, at: new Date().toISOString(), load: loadavg(), cores: cpus().length, ...figures }, null, 1)}\n`);
  return file;
}
