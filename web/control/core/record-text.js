// The stored record's JSON text, the same as JSON.stringify(record) gives, built part by part.
// The classes and the history are most of the record and change an item at a time, so each
// class and each history entry keeps the text of the save that first wrote it. The item is
// frozen then: a change must put a new object in its place, which gets a text of its own, so
// an old text can never stand in for a changed item.
const itemTexts = new WeakMap();
const ITEM_LISTS = new Set(['classes', 'history']);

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

export function recordText(record) {
  const parts = [];
  for (const key of Object.keys(record)) {
    const value = record[key];
    const text = ITEM_LISTS.has(key) && Array.isArray(value) ? `[${value.map(itemText).join(',')}]` : JSON.stringify(value);
    if (text !== undefined) parts.push(`${JSON.stringify(key)}:${text}`);
  }
  return `{${parts.join(',')}}`;
}
