// The stored record's JSON text, the same as JSON.stringify(record) gives, built part by part.
// The classes, the history, the rounds and the pick counts are most of the record and change an
// item at a time, so each class, history entry, round and class's counts keeps the text of the
// save that first wrote it. The item is frozen then: a change must put a new object in its place,
// which gets a text of its own, so an old text can never stand in for a changed item.
//
// A save also reuses the last record's own text: entries of a list or map that stand as they stood
// there (the same kept items in the same order, after the same names) are cut from that text as
// one piece. After local storage has taken it, that text is one flat string, so the new record is
// a few long pieces that the engine copies at memory speed, instead of thousands of short ones it
// walks and a lookup per item.
const itemTexts = new WeakMap();
const ITEM_LISTS = new Set(['classes', 'history']);
const ITEM_MAPS = new Set(['pickCountsByClass', 'drawnByClass']);

// Stands in the last layout for an entry whose text is not kept: it never matches a value.
const NOT_KEPT = Object.freeze({});

// The last text returned, and for each of its lists and maps where every entry ended in it.
let last = { text: '', layouts: new Map() };

function deepFreeze(value) {
  if (value === null || typeof value !== 'object' || Object.isFrozen(value)) return;
  Object.freeze(value);
  for (const inner of Object.values(value)) deepFreeze(inner);
}

function itemText(item) {
  // What JSON.stringify writes for a list member that is not an object: null for undefined.
  if (item === null || typeof item !== 'object') return JSON.stringify(item) ?? 'null';
  // Only plain data is kept: freezing cannot stop a Date or the like from changing.
  const proto = Object.getPrototypeOf(item);
  if (proto !== Object.prototype && proto !== Array.prototype) return JSON.stringify(item) ?? 'null';
  let text = itemTexts.get(item);
  if (text === undefined) {
    text = JSON.stringify(item) ?? 'null';
    deepFreeze(item);
    itemTexts.set(item, text);
  }
  return text;
}

const isPlain = (value) => value !== null && typeof value === 'object' && Object.getPrototypeOf(value) === Object.prototype;
// Members JSON.stringify leaves out of an object.
const isLeftOut = (value) => value === undefined || typeof value === 'function' || typeof value === 'symbol';

/** Where the entry `value` (after the name `name`, in a map) stood in the last layout, or -1. */
function placeInLast(before, name, value, next) {
  const named = (j) => before.names === null || before.names[j] === name;
  if (next < before.items.length && before.items[next] === value && named(next)) return next;
  // An item never written has no place there; that is every new entry, found without a search.
  if (!itemTexts.has(value)) return -1;
  if (before.index === null) {
    before.index = new Map();
    before.items.forEach((item, j) => { if (item !== NOT_KEPT) before.index.set(item, j); });
  }
  const j = before.index.get(value);
  return j !== undefined && named(j) ? j : -1;
}

/**
 * The text of a list's items or a map's members (`names` null for a list) standing at `at` in
 * the record's text; lays out where each entry ends in `layouts` under `key`. Texts are put
 * together with `+`, never join(): the engines then keep the whole as a tree of the parts,
 * copied once where local storage takes it.
 */
function entriesText(key, names, values, at, layouts) {
  const [open, close] = names === null ? ['[', ']'] : ['{', '}'];
  const before = last.layouts.get(key);
  const count = values.length;
  const layout = { names, items: new Array(count), ends: new Array(count), first: at + 1, index: null };
  let text = open;
  let next = 0;
  for (let i = 0; i < count;) {
    if (i) text += ',';
    const name = names === null ? null : names[i];
    const j = before ? placeInLast(before, name, values[i], next) : -1;
    if (j < 0) {
      const value = values[i];
      text += (names === null ? '' : `${JSON.stringify(name)}:`) + itemText(value);
      layout.items[i] = itemTexts.has(value) ? value : NOT_KEPT;
      layout.ends[i] = at + text.length;
      i += 1;
      continue;
    }
    const standsAsBefore = (k) => before.items[j + k] === values[i + k] && (names === null || before.names[j + k] === names[i + k]);
    let run = 1;
    while (i + run < count && j + run < before.items.length && standsAsBefore(run)) run += 1;
    const from = j ? before.ends[j - 1] + 1 : before.first;
    const shift = at + text.length - from;
    text += last.text.slice(from, before.ends[j + run - 1]);
    for (let k = 0; k < run; k++) {
      layout.items[i + k] = before.items[j + k];
      layout.ends[i + k] = before.ends[j + k] + shift;
    }
    i += run;
    next = j + run;
  }
  layouts.set(key, layout);
  return text + close;
}

function partText(key, value, at, layouts) {
  if (ITEM_LISTS.has(key) && Array.isArray(value)) return entriesText(key, null, value, at, layouts);
  if (ITEM_MAPS.has(key) && isPlain(value) && !('toJSON' in value)) {
    const names = Object.keys(value).filter((name) => !isLeftOut(value[name]));
    return entriesText(key, names, names.map((name) => value[name]), at, layouts);
  }
  return JSON.stringify(value);
}

export function recordText(record) {
  const layouts = new Map();
  let text = '';
  for (const key of Object.keys(record)) {
    const head = `${text ? ',' : ''}${JSON.stringify(key)}:`;
    const part = partText(key, record[key], 1 + text.length + head.length, layouts);
    if (part !== undefined) text += head + part;
  }
  text = `{${text}}`;
  last = { text, layouts };
  return text;
}
