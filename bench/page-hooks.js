// Bench-only entry: the shipped start-up, plus handles on the functions being timed.
// Never part of the served page; the page benchmarks bundle it into their own folder.
import '../web/control/main.js';
import { renderAll } from '../web/control/ui/frame.js';
import { renderSidebar } from '../web/control/ui/sidebar.js';
import { save, state, recordText, logHist } from '../web/control/ui/store.js';
import { hasShell, invoke } from '../web/control/platform/shell.js';

const STORE_KEY = 'tavlo_web_v41_state';
const PROBE_KEY = 'tavlo_bench_write_probe';
let storedText = null;
// Two records a save apart: an engine may skip writing a value equal to the stored one.
let otherText = null;
let draws = 0;
let saves = 0;

window.__tavloBench = {
  renderAll,
  renderSidebar,
  // A save as a click makes one, its text unlike the last one's: saves within one millisecond
  // would write the same text twice, which an engine may skip.
  save() {
    state.benchSaves = ++saves;
    save();
  },
  recordText,
  get state() { return state; },
  // The parts of save(), timed apart. The text as put together (a tree of pieces); the same read
  // whole, as local storage reads it, the engine first copying the pieces into one string.
  recordTextOnly() { recordText(state); },
  recordTextWhole() { recordText(state).isWellFormed(); },
  // The write of a new text just put together: the save without its own bookkeeping.
  storeNewText() {
    state.benchSaves = ++saves;
    localStorage.setItem('tavlo_web_v41_state', recordText(state));
  },
  // The write alone, of texts that are one string already.
  setItemOnly() {
    storedText ??= recordText(state);
    otherText ??= `${storedText} `;
    [storedText, otherText] = [otherText, storedText];
    localStorage.setItem('tavlo_web_v41_state', storedText);
  },
  // What the page hands the shell after a save, through the page's own call and the shell's page
  // scripts (the bench page under the shell) up to WebKit's message handler.
  handOverOnly() { invoke('record_saved', { text: storedText ??= recordText(state) }).catch(() => {}); },
  // Whether a save's hand-over reaches the shell before the next frame, that is within the cost
  // of the click that saved; undefined on a page not under the shell.
  async handOverBeforeFrame() {
    if (!hasShell() || window.__benchPosted === undefined) return undefined;
    // Whatever was due goes first, so the count below sees this save's hand-over alone.
    await new Promise((ok) => setTimeout(ok, 200));
    const before = window.__benchPosted;
    save();
    await new Promise((ok) => requestAnimationFrame(() => ok()));
    const early = window.__benchPosted > before;
    await new Promise((ok) => setTimeout(ok, 200));
    return early;
  },
  // A draw's change to the record and its save: a pick counted, a history entry logged.
  drawAndSave() {
    const cls = state.classes[draws % state.classes.length];
    const student = cls.students[draws % cls.students.length];
    draws += 1;
    // Saved counts are frozen: a draw puts a counted copy in their place, as the page's own does.
    const counts = state.pickCountsByClass[cls.id] ?? {};
    state.pickCountsByClass[cls.id] = { ...counts, [student.no]: (counts[student.no] ?? 0) + 1 };
    logHist('点名', cls.title, `${student.no} ${student.name}`, { clsId: cls.id, students: [{ no: student.no, name: student.name }] });
  },
  setRoute(route) { state.selected = route; },
  writeCosts,
};

// A text read whole, so that only the write is timed, not the engine copying a text's pieces.
const whole = (text) => { text.isWellFormed(); return text; };
// The same JSON value with every character past ASCII written as a \uXXXX escape: a text of one
// byte per character, as engines may keep and send it, and longer.
const escapedJson = (text) => text.replace(/[\u007f-\uffff]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);

/**
 * What one local-storage write of a text the record's size costs, by what the text is and what
 * the key holds: per variant and batch, the mean time of the write alone. The variants take turns
 * within each batch, so a change in the machine's load falls on all of them.
 */
async function writeCosts({ runs, calls }) {
  const record = whole(recordText(state));
  const escaped = whole(escapedJson(record));
  // Two texts of one value each (JSON allows the trailing space): an engine may skip a write of
  // the value it holds already.
  const twoOf = (text) => [text, whole(`${text} `)];
  const variants = [
    { name: 'the record text', texts: twoOf(record), key: STORE_KEY },
    { name: 'non-ASCII escaped', texts: twoOf(escaped), key: STORE_KEY },
    { name: 'one byte, same length', texts: twoOf(whole(record.replace(/[^\0-\x7f]/g, '?'))), key: PROBE_KEY },
    { name: 'the stored value again', texts: [record, record], key: STORE_KEY },
    { name: 'into an empty key', texts: twoOf(record), key: PROBE_KEY, emptied: true },
  ];
  for (const v of variants) v.means = [];
  for (let r = 0; r < runs; r++) {
    for (const v of variants) {
      if (v.texts[0] === v.texts[1]) localStorage.setItem(v.key, v.texts[0]);
      // Timed whole (WebKit's clock counts whole milliseconds); writes into an empty key one by
      // one, their removal left out, which averages out over the batches.
      let spent = 0;
      const t0 = performance.now();
      for (let i = 0; i < calls; i++) {
        if (!v.emptied) {
          localStorage.setItem(v.key, v.texts[i % 2]);
          continue;
        }
        const t1 = performance.now();
        localStorage.setItem(v.key, v.texts[i % 2]);
        spent += performance.now() - t1;
        localStorage.removeItem(v.key);
      }
      v.means.push((v.emptied ? spent : performance.now() - t0) / calls);
      localStorage.removeItem(PROBE_KEY);
    }
    await new Promise((ok) => setTimeout(ok, 30));
  }
  localStorage.setItem(STORE_KEY, record);
  const escaping = [];
  for (let r = 0; r < runs; r++) {
    const t0 = performance.now();
    whole(escapedJson(`${record} `));
    escaping.push(performance.now() - t0);
  }
  let nonAscii = 0;
  for (let i = 0; i < record.length; i++) if (record.charCodeAt(i) > 0x7f) nonAscii += 1;
  return {
    chars: { record: record.length, escaped: escaped.length, nonAscii },
    sameValue: JSON.stringify(JSON.parse(escaped)) === record,
    variants: variants.map(({ name, texts, means }) => ({ name, chars: texts[0].length, means })),
    escaping,
  };
}
